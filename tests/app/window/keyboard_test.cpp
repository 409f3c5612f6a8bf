// The game window's keyboard, end to end through SDL's queue: a level number typed into the
// level field and Go load that level; a space typed there is text, not the game's space key;
// Escape opens the quit question and Yes ends the run with the record saved.
#include <SDL.h>
#include <gtest/gtest.h>

#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

#include "app/game_app.h"
#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "platform/core/input.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/dialogs.h"

namespace qv {
namespace {

SDL_Event Key(SDL_Keycode sym, bool down) {
  SDL_Event e{};
  e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  e.key.keysym.sym = sym;
  return e;
}

SDL_Event Typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  SDL_strlcpy(e.text.text, text, sizeof e.text.text);
  return e;
}

TEST(WindowKeyboard, TypedLevelLoadsAndEscapeThenYesQuitsWithTheRecordSaved) {
  const auto data = std::filesystem::temp_directory_path() / ("quorvel_keys_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);
  UserData::Unload();  // process-wide: each run of the game loads its own
  GameOptions options;
  options.window = true;
  options.data = data.string();

  // One step a frame once its condition holds; each may push events for the next frame.
  struct Step {
    std::function<bool()> ready;
    std::function<void()> act;
  };
  CanvasController* cc = nullptr;
  QuitGameController* quit = nullptr;
  bool fieldKeptSpace = false, loadedTyped = false, asked = false;
  std::string typed;
  std::deque<Step> steps = {
      {[&] {
         cc = CanvasController::current();
         GameController* gc = GameController::Current();
         return cc && gc && gc->IsPlayingStage() && !cc->IsStartLoadingRunning() && !cc->IsTransitionRunning();
       },
       [&] { cc->inputField->ActivateInputField(); }},
      {[] { return true; },
       [] {
         for (SDL_Event e : {Typed("1"), Typed(" "), Key(SDLK_SPACE, true), Key(SDLK_SPACE, false), Typed("2")})
           SDL_PushEvent(&e);
       }},
      {[] { return true; },
       [&] {
         fieldKeptSpace = cc->inputField->text == "1 2";
         for (SDL_Event e : {Key(SDLK_BACKSPACE, true), Key(SDLK_BACKSPACE, false), Key(SDLK_BACKSPACE, true),
                             Typed("3")})
           SDL_PushEvent(&e);
       }},
      {[] { return true; },
       [&] {
         typed = cc->inputField->text;
         cc->GoToLevel();
       }},
      {[&] {
         GameController* gc = GameController::Current();
         return gc && gc->IsPlayingStage() && !cc->IsTransitionRunning();
       },
       [&] {
         loadedTyped = UserData::current && UserData::current->level == 13;
         // The first Escape ends the editing of the field, still focused after Go.
         for (SDL_Event e : {Key(SDLK_ESCAPE, true), Key(SDLK_ESCAPE, false)}) SDL_PushEvent(&e);
       }},
      {[&] { return !cc->inputField->isFocused(); },
       [&] {
         SDL_Event esc = Key(SDLK_ESCAPE, true);
         SDL_PushEvent(&esc);
       }},
      {[&] {
         quit = Engine::Get().FindObjectOfType<QuitGameController>();
         return quit && quit->canvasGroup->interactable;
       },
       [&] {
         asked = true;
         quit->YesButtonPress();
       }},
  };
  int frames = 0;
  WindowLoopHooks hooks;
  hooks.fixedFrameTime = 1.0 / 60;
  hooks.stopRequested = [&] { return ++frames > 60 * 60; };
  hooks.beforeFrame = [&](Engine&, Window&) {
    if (!steps.empty() && steps.front().ready()) {
      steps.front().act();
      steps.pop_front();
    }
  };
  ASSERT_EQ(RunGame(options, hooks), 0);
  EXPECT_LT(frames, 60 * 60) << "the run ended by Yes, not by the time limit";
  EXPECT_TRUE(steps.empty()) << steps.size() << " steps left";
  EXPECT_TRUE(fieldKeptSpace) << "the typed space is text in the field";
  EXPECT_EQ(typed, "13");
  EXPECT_TRUE(loadedTyped) << "the typed level 13 was loaded";
  EXPECT_TRUE(asked);
  std::ifstream in(data / "prefs.json");
  ASSERT_TRUE(in) << "Yes wrote no preferences file";
  const Json record = Json::parse(Json::parse(in)["user_data"].get<std::string>());
  EXPECT_EQ(record.value("level", 0), 13);
  UserData::Unload();
  AppTempData::level_event_summer = false;
  RemoteConfigControl::ResetStatics();
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace qv
