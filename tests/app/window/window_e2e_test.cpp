// The window build end to end: the real SDL event loop (offscreen video driver) fed mouse events
// through SDL's own queue, as a player's mouse would send them. Five levels are played, the first
// with a stroke that stops too early and is tried again; Next is pressed after each win, the
// window loses and regains focus (the record is saved and the game holds still), the settings
// group is opened and closed, the window is closed, and the saved record is read back. On the way
// the day's gift is claimed on the daily track, and on level 3 the skin it unlocks is claimed from
// its banner, chosen in the eraser collection and erased with.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/game_app.h"
#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/render/image.h"
#include "platform/render/render_scene.h"
#include "platform/services/window.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "tools/autoplay.h"
#include "tools/level_solution.h"
#include "tools/solution_replayer.h"
#include "erasing/eraser_brush.h"
#include "erasing/erasing_controller.h"
#include "progress/eraser_catalogue.h"
#include "ui/canvas_controller.h"
#include "ui/daily_reward_view.h"
#include "ui/erasers_view.h"
#include "ui/popup_unlock_eraser.h"
#include "mouse_script.h"

namespace qv {
namespace {

constexpr double kFrame = test::MouseScript::kFrame;

// Plays the game through the window's event queue, one decision per frame once the scheduled
// events of earlier decisions have gone out.
class Player : public test::MouseScript {
 public:
  Player(int levels, std::filesystem::path data)
      : MouseScript(60 * 240, "the run took more than four minutes of game time"), levels_(levels), data_(std::move(data)) {}

  int won = 0;
  bool failedStrokeKeptTheLevel = false;
  int declined = 0;
  int bannersClaimed = 0;
  int hintsBefore = -1, hintsAfter = -1;
  std::string hintBadge;
  std::string chosenSkin;
  bool stampChanged = false;
  bool savedOnPause = false;
  bool heldStillWhilePaused = false;
  bool settingsOpened = false;
  bool settingsClosed = false;
 private:
  enum class Phase {
    WaitLevel, Stroke, CheckFailedStroke, AfterStroke, LoseFocus, CheckPaused,
    OpenSettings, CloseSettings, CheckClosed, PressNext, Close,
    OpenDaily, ClaimDaily, CloseDaily, OpenCollection, ChooseSkin, CloseCollection
  };

  static SDL_Event Focus(Uint8 what) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    return e;
  }
  // The record as the preferences file on disk holds it; 0 when it is not there.
  int SavedLevel() const {
    std::ifstream in(data_ / "prefs.json");
    if (!in) return 0;
    const Json prefs = Json::parse(in, nullptr, false);
    if (!prefs.is_object() || !prefs.contains("user_data")) return 0;
    return Json::parse(prefs["user_data"].get<std::string>()).value("level", 0);
  }

  // The brush stamp the stroke controller erases with.
  static SpritePtr BrushStamp() {
    GameController* gc = GameController::Current();
    EraseBrushController* brush = gc && gc->erasingController ? gc->erasingController->brushController.get() : nullptr;
    return brush && brush->spriteRenderer ? brush->spriteRenderer->sprite : nullptr;
  }

  void Decide() override {
    GameController* gc = GameController::Current();
    CanvasController* cc = CanvasController::current();
    if (!gc || !cc) return Fail("the game scene has no game controller or main screen");
    if (auto* banner = dynamic_cast<PopupUnlockEraser*>(cc->popupUnlockEraser.get());
        banner && banner->gameObject()->activeSelf()) {
      // A skin unlocked at a level start: its banner covers the level until it is claimed.
      if (banner->btnClaim && banner->btnClaim->gameObject()->activeInHierarchy() &&
          banner->canvasGroup->interactable && Click(banner->btnClaim.get())) {
        ++bannersClaimed;
        Wait(30);
      }
      return;
    }
    if (cc->DeclineDialogs() > 0) {  // the rating offer after a listed level, as a player says later
      ++declined;
      Wait(20);
      return;
    }
    switch (phase_) {
      case Phase::WaitLevel:
        if (LevelReadyForPlay() && BannerUp()) {
          Wait(30);
          // On level 1 the day's gift is claimed; on level 3, with its skin just unlocked, the
          // collection is opened and that skin chosen.
          phase_ = won == 0 && !dailyTried_ ? Phase::OpenDaily : won == 2 && !skinTried_ ? Phase::OpenCollection
                                                                                       : Phase::Stroke;
        }
        return;
      case Phase::OpenDaily:
        dailyTried_ = true;
        hintsBefore = UserData::current ? UserData::current->itemHint : -1;
        if (!Click(cc->btnDailyReward.get())) return Fail("no daily reward button to press");
        Wait(45);
        phase_ = Phase::ClaimDaily;
        return;
      case Phase::ClaimDaily: {
        auto* daily = dynamic_cast<DailyRewardView*>(cc->dailyRewardView.get());
        if (!daily || !daily->gameObject()->activeSelf()) return Fail("the daily reward screen did not open");
        if (!Click(daily->itemsDailyReward[0]->btnItem.get())) return Fail("day 1 of the daily track is not there");
        Wait(20);
        phase_ = Phase::CloseDaily;
        return;
      }
      case Phase::CloseDaily: {
        auto* daily = dynamic_cast<DailyRewardView*>(cc->dailyRewardView.get());
        hintsAfter = UserData::current ? UserData::current->itemHint : -1;
        hintBadge = cc->txtHint && cc->notiHint->activeSelf() ? cc->txtHint->text : "";
        if (!Click(daily->btnBack.get())) return Fail("the daily screen has no back button");
        Wait(45);
        phase_ = Phase::WaitLevel;
        return;
      }
      case Phase::OpenCollection:
        skinTried_ = true;
        stampBefore_ = BrushStamp();
        if (!Click(cc->btnEraser.get())) return Fail("no eraser button to press");
        Wait(45);
        phase_ = Phase::ChooseSkin;
        return;
      case Phase::ChooseSkin: {
        auto* view = dynamic_cast<ErasersView*>(cc->eraserView.get());
        if (!view || !view->gameObject()->activeSelf()) return Fail("the eraser collection did not open");
        ButtonEraser* chosen = nullptr;
        for (const auto& b : view->listErasers)
          if (b && b->isUnlocked && !b->isCurrent) chosen = b.get();
        if (!chosen || !Click(chosen->thisButton.get())) return Fail("no other unlocked skin to choose");
        chosenSkin = chosen->eraser->id;
        Wait(10);
        phase_ = Phase::CloseCollection;
        return;
      }
      case Phase::CloseCollection: {
        auto* view = dynamic_cast<ErasersView*>(cc->eraserView.get());
        if (!Click(view->btnBack.get())) return Fail("the collection has no back button");
        Wait(45);
        stampChanged = BrushStamp() != stampBefore_ && BrushStamp() == EraserPropertyPool::Shipped()->Get(chosenSkin)->spriteMask;
        phase_ = Phase::WaitLevel;
        return;
      }
      case Phase::Stroke: {
        const auto* solution = gc->levelController->gameObject()->GetComponent<LevelSolution>();
        const SolutionStroke* stroke = solution ? solution->Stage(gc->levelStageIndex) : nullptr;
        if (!stroke || stroke->points.size() < 4) return Fail("a level without a solution stroke");
        stageBefore_ = gc->levelStageIndex;
        if (won == 0 && !triedShortStroke_) {
          // Lifting the finger a third of the way along leaves check points covered.
          triedShortStroke_ = true;
          Drag({stroke->points.begin(), stroke->points.begin() + stroke->points.size() / 3});
          phase_ = Phase::CheckFailedStroke;
        } else {
          Drag(stroke->points);
          phase_ = Phase::AfterStroke;
        }
        return;
      }
      case Phase::CheckFailedStroke:
        failedStrokeKeptTheLevel = gc->IsPlayingStage() && gc->levelStageIndex == stageBefore_ &&
                                   UserData::current && UserData::current->level == 1;
        if (!failedStrokeKeptTheLevel) return Fail("the short stroke did not leave the level in play");
        phase_ = Phase::Stroke;
        return;
      case Phase::AfterStroke:
        if (gc->IsWon()) {
          ++won;
          phase_ = won == levels_ ? Phase::Close : won == 1 ? Phase::LoseFocus : Phase::PressNext;
          Wait(40);
        } else if (gc->IsPlayingStage() && gc->levelStageIndex > stageBefore_) {
          Wait(20);
          phase_ = Phase::Stroke;
        } else {
          Fail("the solution stroke did not solve stage " + std::to_string(gc->levelStageIndex + 1) + " of level " +
               std::to_string(UserData::current ? UserData::current->level : 0));
        }
        return;
      case Phase::LoseFocus:
        framesAtPause_ = Time::frameCount();
        timeline_.push_back({Focus(SDL_WINDOWEVENT_FOCUS_LOST)});
        Wait(3);
        phase_ = Phase::CheckPaused;
        return;
      case Phase::CheckPaused:
        savedOnPause = SavedLevel() == 2;
        heldStillWhilePaused = Time::frameCount() == framesAtPause_ + 1;  // only the frame of the focus loss ran
        timeline_.push_back({Focus(SDL_WINDOWEVENT_FOCUS_GAINED)});
        Wait(2);
        phase_ = Phase::OpenSettings;
        return;
      case Phase::OpenSettings:
        if (!Click(cc->settingButton.get())) return Fail("no settings button to press");
        Wait(40);
        phase_ = Phase::CloseSettings;
        return;
      case Phase::CloseSettings:
        settingsOpened = cc->settingActive && cc->sfxParent && cc->sfxParent->activeInHierarchy();
        if (!Click(cc->settingButton.get())) return Fail("no settings button to press");
        Wait(40);
        phase_ = Phase::CheckClosed;
        return;
      case Phase::CheckClosed:
        settingsClosed = !cc->settingActive;
        phase_ = Phase::PressNext;
        return;
      case Phase::PressNext:
        if (!cc->canPressNext) return;  // the button comes up after the win's animation
        if (!Click(cc->buttonNext.get())) return Fail("no next button to press after a win");
        Wait(20);
        phase_ = Phase::WaitLevel;
        return;
      case Phase::Close:
        return Quit();
    }
  }

  int levels_;
  std::filesystem::path data_;
  std::uint64_t framesAtPause_ = 0;
  Phase phase_ = Phase::WaitLevel;
  int stageBefore_ = 0;
  bool triedShortStroke_ = false;
  bool dailyTried_ = false;
  bool skinTried_ = false;
  SpritePtr stampBefore_;
};

TEST(WindowEndToEnd, FiveLevelsWithTheMouseThenTheRecordIsSavedOnClose) {
  const auto data = std::filesystem::temp_directory_path() / ("quorvel_window_e2e_" + std::to_string(::getpid()));
  std::filesystem::remove_all(data);

  GameOptions options;
  options.window = true;
  options.data = data.string();
  Player player(5, data);
  WindowLoopHooks hooks;
  hooks.fixedFrameTime = kFrame;
  hooks.beforeFrame = [&](Engine& e, Window& w) { player.Frame(e, w); };

  ASSERT_EQ(RunGame(options, hooks), 0);
  EXPECT_EQ(player.error, "");
  EXPECT_TRUE(player.failedStrokeKeptTheLevel);
  EXPECT_EQ(player.won, 5);
  EXPECT_TRUE(player.savedOnPause) << "losing focus saves the record";
  EXPECT_TRUE(player.heldStillWhilePaused) << "no frame runs while the window is out of focus";
  EXPECT_TRUE(player.settingsOpened);
  EXPECT_TRUE(player.settingsClosed);
  EXPECT_EQ(player.hintsAfter, player.hintsBefore + 1) << "day 1 of the daily track gives a hint";
  EXPECT_EQ(player.hintBadge, std::to_string(player.hintsAfter));
  EXPECT_EQ(player.bannersClaimed, 1) << "level 3 unlocks its skin with a banner";
  EXPECT_FALSE(player.chosenSkin.empty());
  EXPECT_TRUE(player.stampChanged) << "the chosen skin's stamp is on the brush, and level 3 was solved with it";

  std::ifstream in(data / "prefs.json");
  ASSERT_TRUE(in) << "closing the window wrote no preferences file";
  const Json prefs = Json::parse(in);
  ASSERT_TRUE(prefs.contains("user_data")) << prefs.dump(2);
  const Json record = Json::parse(prefs["user_data"].get<std::string>());
  EXPECT_EQ(record.value("level", 0), 6) << "five levels won from level 1";
  std::filesystem::remove_all(data);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

struct ProcessState {
  static void Reset() {
    UserData::Unload();
    AppTempData::level_event_summer = false;
    RemoteConfigControl::ResetStatics();
    ClearMainThreadQueue();
  }
};

std::string ReadAll(const std::filesystem::path& p) {
  std::ifstream in(p);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A window session recorded with --record and played back headless with --replay ends on the
// same frame and with the same record.
TEST(WindowEndToEnd, ARecordedWindowSessionReplaysHeadlessToTheSameFrameAndRecord) {
  const auto root = std::filesystem::temp_directory_path() / ("quorvel_replay_e2e_" + std::to_string(::getpid()));
  std::filesystem::remove_all(root);
  const std::string recording = (root / "session.jsonl").string();
  std::filesystem::create_directories(root);
  ProcessState::Reset();

  GameOptions live;
  live.window = true;
  live.data = (root / "live").string();
  live.record = recording;
  Player player(2, root / "live");
  WindowLoopHooks hooks;
  hooks.fixedFrameTime = kFrame;
  hooks.beforeFrame = [&](Engine& e, Window& w) { player.Frame(e, w); };
  ASSERT_EQ(RunGame(live, hooks), 0);
  ASSERT_EQ(player.error, "");
  ASSERT_EQ(player.won, 2);
  ASSERT_TRUE(FrameRenderer::Get().frame());
  const RenderTexture& liveFrame = *FrameRenderer::Get().frame();
  ASSERT_TRUE(std::filesystem::exists(recording));

  // The replay runs as a player's bug report would be run: the executable, headless.
  const std::string shot = (root / "replay_last.png").string();
  const std::string command = std::string(QV_GAME_EXECUTABLE) + " --headless --data '" + (root / "replay").string() +
                              "' --replay '" + recording + "' --shot '" + shot + "' > '" + (root / "replay.log").string() + "' 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << ReadAll(root / "replay.log");
  const TexturePtr replayed = LoadPng(shot);
  ASSERT_TRUE(replayed) << shot;
  const Texture& replayFrame = *replayed;
  ASSERT_EQ(replayFrame.width(), liveFrame.width());
  ASSERT_EQ(replayFrame.height(), liveFrame.height());
  int differing = 0;
  for (int y = 0; y < liveFrame.height(); ++y)
    for (int x = 0; x < liveFrame.width(); ++x) {
      const Color a = liveFrame.GetPixel(x, y), b = replayFrame.GetPixel(x, y);
      differing += std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b) > 1e-3f;
    }
  EXPECT_EQ(differing, 0) << "pixels of the replay's last frame that differ from the session's";

  const Json a = Json::parse(ReadAll(root / "live" / "prefs.json"));
  const Json b = Json::parse(ReadAll(root / "replay" / "prefs.json"));
  EXPECT_EQ(a.value("user_data", ""), b.value("user_data", ""));
  EXPECT_EQ(Json::parse(b.value("user_data", "{}")).value("level", 0), 3);
  EXPECT_EQ(a.value("highest_level_won", 0), b.value("highest_level_won", 0));
  ProcessState::Reset();
  if (!HasFailure()) std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace qv
