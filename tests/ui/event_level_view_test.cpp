// The event level select of the shipped game scene: what each button shows for a new player and
// after event wins, a press above the reached level ignored, and a choice that switches play to
// the event track so the next win advances the event level.
#include <gtest/gtest.h>

#include "game_scene_fixture.h"
#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/event_level_view.h"

namespace qv {
namespace {

// Works the event select as a player would, through the main screen's control and the level
// buttons, then compares sprites, tints, the user record and the state of play. Open brings the
// view up and waits until it takes input; ExpectButtons then checks the whole row against a
// reached and a current level. The record and the track flag are process-wide, so they are reset
// before the scene loads and again after each test. Levels count from 1, while the view's lists
// are indexed from 0.
constexpr double kFrame = 1.0 / 60;

struct EventLevelViewTest : test::GameScene {
  // Installed while the fixture is constructed, so it is in place before SetUp loads the scene.
  FakeAnalytics& analytics = AnalyticsSlot().Install<FakeAnalytics>();
  EventLevelViewController* view = nullptr;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    AppTempData::level_event_summer = false;
    LoadGame();
    view = dynamic_cast<EventLevelViewController*>(cc->eventLevelViewController.get());
    ASSERT_NE(view, nullptr) << "the main screen holds the event select";
    StepUntil([&] { return FirstLevelUp(); }, 10.0);
    ASSERT_TRUE(gc->IsPlayingStage());
    // There may be no tracker in the scene; when there is one, it is marked ready before a test
    // counts events.
    if (TrackerController* t = TrackerController::Instance()) t->trackerReady = true;
  }
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
    DeviceSlot().Set(nullptr);
    RemoteConfigControl::ResetStatics();
    AppTempData::level_event_summer = false;
  }
  void Steps(double seconds) {
    // The margin keeps rounding from adding a frame: 0.25 s is 15 steps and 0.3 s is 18.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  // Level 1 reads index 0. Level 0 would wrap to a huge index, which at() rejects with an
  // exception. The name hides the engine's button type inside this fixture, hence qv::Button
  // elsewhere.
  EventLevelViewButton* Button(int level) { return view->levelViewButtons.at(static_cast<size_t>(level - 1)).get(); }
  // Through the main screen's own authored control.
  void Open() {
    GameObject* control = engine.Find("EventButton");
    ASSERT_NE(control, nullptr);
    control->GetComponent<qv::Button>()->Click();
    Steps(0.25);
    ASSERT_TRUE(view->gameObject()->activeSelf());
    ASSERT_TRUE(view->canvasGroup->interactable);
  }
  // Each button's icon, frame and colour as the player sees them.
  void ExpectButtons(int reached, int current) {
    // The reached level decides the sprites and the current one only the tint: with 4 and 2,
    // buttons 1 to 4 show their icons, button 2 is coloured, and from 5 on they are unknown and
    // white.
    for (size_t i = 0; i < view->levelViewButtons.size(); ++i) {
      EventLevelViewButton* b = view->levelViewButtons[i].get();
      const int n = static_cast<int>(i) + 1;
      SCOPED_TRACE("event level " + std::to_string(n));
      EXPECT_EQ(b->level, n);
      EXPECT_EQ(b->text->text, std::to_string(n));
      EXPECT_EQ(b->levelViewController.get(), view);
      if (n <= reached) {
        EXPECT_EQ(b->image->sprite, view->iconSprites[i]);
        EXPECT_EQ(b->btnImage->sprite, view->spriteButtonLevelUnlocked);
      } else {
        EXPECT_EQ(b->image->sprite, view->spriteLevelUnknown);
        EXPECT_EQ(b->btnImage->sprite, view->spriteButtonLevelUnknown);
      }
      const Color want = n == current ? view->selectedColor : Color(1, 1, 1, 1);
      EXPECT_EQ(b->btnImage->color, want);
    }
  }
};

TEST_F(EventLevelViewTest, ANewPlayerSeesTheFirstIconSelectedAndTheRestUnknown) {
  ASSERT_GE(view->levelViewButtons.size(), 4u);
  ASSERT_EQ(view->iconSprites.size(), view->levelViewButtons.size()) << "an icon made for every event level";
  for (const SpritePtr& icon : view->iconSprites) EXPECT_TRUE(icon);
  Open();
  EXPECT_EQ(view->maxLevel, 1);
  EXPECT_EQ(view->currentLevel, 1);
  ExpectButtons(1, 1);

  // The lowest level above the reached one, so an off-by-one in the limit would let it through.
  Button(2)->GetComponent<qv::Button>()->Click();
  Steps(0.3);
  EXPECT_FALSE(cc->IsTransitionRunning()) << "a level not reached does nothing";
  EXPECT_FALSE(AppTempData::level_event_summer);
  EXPECT_EQ(UserData::current->levelEvent, 1);
  EXPECT_TRUE(view->canvasGroup->interactable);
}

TEST_F(EventLevelViewTest, AfterWinningEventLevelThreeFourIconsShowAndTheFourthIsSelected) {
  UserData::current->levelEvent = 4;
  UserData::current->maxLevelEvent = 4;
  Open();
  ExpectButtons(4, 4);
  // Closing and opening recomputes: a changed record shows at the next opening.
  view->Close();
  Steps(0.3);
  // Only the current level goes back; the reached level stays 4, so all four icons must remain
  // while the highlight moves.
  UserData::current->levelEvent = 2;
  Open();
  ExpectButtons(4, 2);
}

TEST_F(EventLevelViewTest, ChoosingAnEventLevelSwitchesTheTrackSoTheNextWinAdvancesTheEventLevel) {
  DeviceSlot().Install<FakeDevice>().reachable = true;
  // With these levels listed and the record unrated, an ordinary transition at level 3 would be
  // due an offer, which gives the check for none below its meaning.
  RemoteConfigControl::rateLevels = {1, 2, 3};
  UserData::current->rated = false;
  UserData::current->level = 3;
  UserData::current->maxLevel = 3;
  UserData::current->levelEvent = 4;
  UserData::current->maxLevelEvent = 4;
  Open();
  // Drops what start-up and opening reported, so the count covers the click alone.
  analytics.Clear();
  Button(2)->GetComponent<qv::Button>()->Click();
  EXPECT_TRUE(AppTempData::level_event_summer);
  EXPECT_EQ(UserData::current->levelEvent, 2);
  EXPECT_EQ(analytics.Count("select_level"), 1);
  Steps(0.15);
  EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 0) << "closed once the cover is up";
  for (int i = 0; i < 300 && !(gc->IsPlayingStage() && !cc->IsTransitionRunning()); ++i) engine.Step(kFrame);
  // Gives the view's closing fade time to end, since the object stays active until then.
  Steps(0.3);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  EXPECT_FALSE(cc->ratingController && cc->ratingController->gameObject()->activeSelf()) << "no rating offer";

  while (gc->IsPlayingStage()) gc->OnStageCompleted();
  // The win takes the chosen level from 2 to 3. That is below the 4 already reached, so the
  // maximum does not move.
  EXPECT_EQ(UserData::current->levelEvent, 3) << "the win advances the event track";
  EXPECT_EQ(UserData::current->maxLevelEvent, 4);
  EXPECT_EQ(UserData::current->level, 3) << "the main track stays";
}

}  // namespace
}  // namespace qv
