// The level select of the shipped game scene, opened from the level ribbon.
#include <gtest/gtest.h>

#include <filesystem>

#include "game_scene_fixture.h"
#include "foundation/audio_manager.h"
#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "progress/level_progress.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "ui/canvas_controller.h"
#include "ui/level_view.h"

namespace qv {
namespace {

// Loads the shipped game scene over an in-memory prefs store and works its level select with
// button presses and wheel input, stepping the engine frame by frame. Open goes through the
// ribbon's button and returns once the screen takes input. Cases that need another player state
// write it to UserData::current before they open the screen, and the checks then read the view,
// its buttons, the audio pool and the record. Prefs, device, remote config and the summer flag are
// process-wide, so the fixture sets or resets them around each scene case.
constexpr double kFrame = 1.0 / 60;

// The count is levels divided by columns, rounded up: 30 levels in 4 columns fill 7 rows and leave
// 2, so 8 rows. 8 and 9 sit on either side of a full row, and 0 levels must give 0 rows, not 1.
TEST(LevelViewGridTest, RowsCountWholeRowsAndOneMoreForARemainder) {
  struct Case {
    int levels, rows;
  };
  for (Case c : {Case{0, 0}, {1, 1}, {4, 1}, {5, 2}, {8, 2}, {9, 3}, {30, 8}, {500, 125}})
    EXPECT_EQ(LevelViewController::RowsFor(c.levels, 4), c.rows) << c.levels;
}

struct LevelViewTest : test::GameScene {
  // Borrowed from the canvas controller, so it is valid only while the loaded scene lives.
  LevelViewController* view = nullptr;

  // The empty store and the unloaded record come before LoadGame, so the scene starts from a new
  // player and not from what an earlier test left.
  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    LoadGame();
    view = dynamic_cast<LevelViewController*>(cc->levelViewController.get());
    ASSERT_NE(view, nullptr);
    // The wait is bounded and its result is not looked at; the assertion below is what fails when
    // no level comes up within 10 s.
    StepUntil([&] { return FirstLevelUp(); }, 10.0);
    ASSERT_TRUE(gc->IsPlayingStage());
  }
  // Runs after a failed assertion too. These statics outlive the test, so they are reset even for
  // the cases that never touch the device, the rating levels or the event flag.
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
    DeviceSlot().Set(nullptr);
    RemoteConfigControl::ResetStatics();
    AppTempData::level_event_summer = false;
  }
  // Runs the frames needed to cover the time, rounded up: 0.12 s is 8 frames, or 0.133 s. The
  // small slack stops rounding in the running sum from adding a frame when the time is a whole
  // number of them.
  void Steps(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  // The number of levels the shipped level table lists.
  static int ShippedLevels() { return Assets::Load<LevelIndexData>("levels/LevelIndexData.json")->MaxLevel(); }
  // Searches by the level a button carries, not by its place in the list. Gives null when no
  // button has that level.
  LevelViewButton* Button(int level) {
    for (const Ref<LevelViewButton>& b : view->levelViewButtons)
      if (b && b->level == level) return b.get();
    return nullptr;
  }
  void Open() {
    // Through the ribbon's own authored button.
    GameObject* ribbon = cc->textLevel->transform().parent()->gameObject();
    // The qualifier is needed: inside this fixture the plain name Button finds the lookup method
    // above.
    qv::Button* press = ribbon->GetComponent<qv::Button>();
    ASSERT_NE(press, nullptr) << "the level ribbon opens the level select";
    press->Click();
    // 15 frames for the opening fade; the group must be interactable by then, or presses made by
    // the cases would come too early.
    Steps(0.25);
    ASSERT_TRUE(view->gameObject()->activeSelf());
    ASSERT_TRUE(view->canvasGroup->interactable);
  }
};

TEST_F(LevelViewTest, TheGridIsSizedForEveryLevelOfTheTable) {
  Open();
  const int levels = ShippedLevels();
  const int rows = (levels + 3) / 4;
  ASSERT_GT(levels, 20);
  EXPECT_EQ(view->levelCount, levels);
  EXPECT_EQ(view->levelViewButtons.size(), static_cast<size_t>(levels)) << "one authored button per level";
  EXPECT_EQ(view->rowCount, rows);
  // The scene's boxes hold a preview: 216 x 366, 36 across and 44 down between them.
  EXPECT_FLOAT_EQ(view->pad_h_edge, (1080 - 4 * 216 - 3 * 36) / 2);
  // 44 above and below the grid, 366 for each row, 44 between rows and a fixed 175 more. For 8
  // rows that is 88 + 2928 + 308 + 175 = 3499.
  EXPECT_FLOAT_EQ(view->contentHeight, 2 * 44 + 366 * rows + 44 * (rows - 1) + 175);
  EXPECT_FLOAT_EQ(view->contentRectTransform->sizeDelta.y, view->contentHeight);
  for (int n = 1; n <= levels; ++n) {
    LevelViewButton* b = Button(n);
    ASSERT_NE(b, nullptr) << n;
    EXPECT_EQ(b->text->text, std::to_string(n));
    // Each level's preview ships with the content (scripts/make_content.sh makes them).
    EXPECT_TRUE(std::filesystem::is_regular_file(Assets::FullPath(b->thumbnail))) << b->thumbnail;
    // The box stays inside its column: the grid as the screen computes it.
    const int column = (n - 1) % 4;
    // Measured from the centre of the 1080 wide grid to the centre of the box. With an edge of 54,
    // column 0 lies at 54 + 108 - 540 = -378 and column 3 at +378, so the grid is symmetric.
    EXPECT_FLOAT_EQ(b->rectTransform->anchoredPosition.x, view->pad_h_edge + column * (216 + 36) + 108 - 540) << n;
  }
  EXPECT_EQ(Button(1)->thumbnail, "levels/thumbs/1001.png") << "named by the level's design number";
}

TEST_F(LevelViewTest, PreviewsLoadAsTheirRowsNearTheViewAndAreLetGoFarFromIt) {
  // With level still 1, this gives one button of each kind: 1 is current, 2 is open and 3 is
  // locked.
  UserData::current->maxLevel = 2;
  Open();
  const int levels = ShippedLevels(), rows = (levels + 3) / 4;
  // Rows must remain beyond the five that load at first, or the checks for unloaded previews and
  // for the scroll would have nothing to look at.
  ASSERT_GT(rows, 6);
  // The view shows rows 0 to 3; one more row below is read ahead, four a frame.
  int first = -1, last = -1;
  ASSERT_TRUE(view->RowsInView(first, last));
  EXPECT_EQ(first, 0);
  EXPECT_EQ(last, 3);
  auto loaded = [&](int level) { return Button(level)->image->sprite != nullptr; };
  // 12 frames at four previews each could load 48, more than the 20 wanted, so what stays empty is
  // held back by distance and not by time.
  Steps(0.2);
  for (int n = 1; n <= 20; ++n) EXPECT_TRUE(loaded(n)) << n;
  for (int n = 21; n <= levels; ++n) EXPECT_FALSE(loaded(n)) << n << " is two rows past the view";
  EXPECT_EQ(Button(1)->image->color, Color(1, 1, 1, 1)) << "the current level's preview at full colour";
  EXPECT_EQ(Button(2)->image->color, view->aheadColor) << "open, not won yet: dimmed";
  EXPECT_EQ(Button(3)->image->color, view->lockTint) << "not reached yet";

  // The wheel takes the view to the bottom: the last rows come in, the first ones go.
  ScrollRect* scroll = view->contentRectTransform->transform().parent()->gameObject()->GetComponent<ScrollRect>();
  RectTransform* viewport = scroll->GetComponent<RectTransform>();
  const Rect r = viewport->rect();
  // The rectangle is in the viewport's own coordinates, while the wheel event needs a screen point
  // that lies over the viewport.
  const Vec2 middle = viewport->LocalToScreen().Apply(Vec2(r.x + r.width / 2, r.y + r.height / 2));
  InputSystem input(engine);
  input.QueueWheel(middle, Vec2(0, -100));
  // Exactly one frame, so that the previews counted below are those of a single frame's allowance.
  engine.Step(kFrame);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3);
  ASSERT_TRUE(view->RowsInView(first, last));
  EXPECT_EQ(last, rows - 1);
  // Four previews in that frame, all of the row nearest the view's middle.
  const int middleRow = (first + last + 1) / 2;
  int fresh = 0;
  // Levels 1 to 20 were loaded before the scroll, so only those from 21 on can be new.
  for (int n = 21; n <= levels; ++n)
    if (loaded(n)) {
      ++fresh;
      EXPECT_EQ((n - 1) / 4, middleRow) << n;
    }
  EXPECT_EQ(fresh, 4);
  Steps(0.2);
  // Starts at the first level of the row above the view: if the view begins at row 6, that is 4 *
  // 5 + 1 = 21.
  for (int n = 4 * (first - 1) + 1; n <= levels; ++n) EXPECT_TRUE(loaded(n)) << n;
  for (int n = 1; n <= 4 * (first - view->keepRows); ++n) EXPECT_FALSE(loaded(n)) << n << " is far above the view now";
  // Makes sure the loop above had at least one row to check.
  EXPECT_GT(first - view->keepRows, 0);
}

TEST_F(LevelViewTest, AMissingPreviewLeavesTheNumberAndIsAskedForOnce) {
  LevelViewButton* b = Button(2);
  b->thumbnail = "levels/thumbs/no_such_level.png";
  b->ReleaseThumbnail();
  // Must exist before the screen opens, since the warning is written while the previews load.
  log::LogCapture logs;
  Open();
  Steps(0.2);
  EXPECT_EQ(b->image->sprite, nullptr);
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "no preview for level 2")) ;
  EXPECT_TRUE(b->text->gameObject()->activeInHierarchy());
  EXPECT_FALSE(b->LoadThumbnail()) << "not read again";
  EXPECT_TRUE(Button(1)->image->sprite) << "the others still load";
}

TEST_F(LevelViewTest, TheHighestReachedLevelLoadsWithoutRatingAndOneMoreDoesNothing) {
  DeviceSlot().Install<FakeDevice>().reachable = true;
  // With the device reachable and the player not yet rated, level 6 is listed here so that a
  // hidden rating screen at the end is not explained by any of these settings.
  RemoteConfigControl::rateLevels = {5, 6, 7};
  UserData::current->rated = false;
  UserData::current->maxLevel = 6;
  AppTempData::level_event_summer = true;
  Open();
  // Calls the handler directly, so the refusal has to come from the handler and not from a
  // disabled button.
  Button(7)->ButtonPressed();
  Steps(0.3);
  EXPECT_TRUE(view->gameObject()->activeSelf()) << "level 7 is not reached yet";
  EXPECT_FALSE(cc->IsTransitionRunning());
  EXPECT_EQ(UserData::current->level, 1);
  EXPECT_TRUE(AppTempData::level_event_summer);

  Button(6)->GetComponent<qv::Button>()->Click();
  EXPECT_FALSE(AppTempData::level_event_summer) << "back on the main track";
  EXPECT_EQ(UserData::current->level, 6);
  EXPECT_TRUE(view->gameObject()->activeSelf()) << "closes once the cover is up";
  Steps(0.15);  // the cover is up: the screen has closed at once and fades away
  EXPECT_FLOAT_EQ(view->canvasGroup->alpha, 0);
  // A group at zero alpha can still swallow presses, so blocking is checked separately.
  EXPECT_FALSE(view->canvasGroup->EffectiveBlocksRaycasts());
  // At most 300 frames, or 5 s. Both conditions count: a stage in play and no transition left.
  for (int i = 0; i < 300 && !(gc->IsPlayingStage() && !cc->IsTransitionRunning()); ++i) engine.Step(kFrame);
  Steps(0.2);
  EXPECT_FALSE(view->gameObject()->activeSelf());
  ASSERT_TRUE(gc->levelController);
  EXPECT_EQ(gc->levelController->designId, 1006);
  EXPECT_EQ(UserData::current->level, 6);
  ASSERT_TRUE(cc->ratingController);
  EXPECT_FALSE(cc->ratingController->gameObject()->activeSelf());
}

TEST_F(LevelViewTest, OpensScrolledToThePlayersLevel) {
  Open();
  ScrollRect* scroll = view->contentRectTransform->transform().parent()->gameObject()->GetComponent<ScrollRect>();
  ASSERT_NE(scroll, nullptr);
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 1, 1e-3) << "level 1: the top of the grid";
  view->Close();
  Steps(0.3);
  UserData::current->level = ShippedLevels();
  // Raised along with the level, so that the last level counts as reached.
  UserData::current->maxLevel = ShippedLevels();
  Open();
  EXPECT_NEAR(scroll->verticalNormalizedPosition(), 0, 1e-3) << "the last row: the bottom of the grid";
  view->Close();
  Steps(0.3);
  UserData::current->level = ShippedLevels() / 2;  // a row half way down
  Open();
  // The exact position depends on the size of the table; only the two ends are ruled out.
  const float v = scroll->verticalNormalizedPosition();
  EXPECT_GT(v, 0.05f);
  EXPECT_LT(v, 0.95f);
}

TEST_F(LevelViewTest, TheClickIsHeardWhenTheScreenClosesNotAtThePress) {
  AudioManager* audio = AudioManager::Instance();
  const AudioClipPtr click = audio->soundDictionary[SFXId::Button];
  auto clicking = [&] {
    // Pooled sources are shared between effects, so a playing source counts only if it holds the
    // button clip.
    for (const Ref<AudioSource>& m : audio->audioSourcePool)
      if (AudioSource* s = m.get(); s && s->gameObject()->activeSelf() && s->clip == click && s->isPlaying()) return true;
    return false;
  };
  UserData::current->maxLevel = 3;
  Open();
  // Opening the screen clicks as well; that sound has to end first.
  Steps(1.0);
  ASSERT_FALSE(clicking());
  Button(2)->ButtonPressed();
  EXPECT_FALSE(clicking()) << "the press itself is silent";
  Steps(0.12);  // the cover is up (0.1 s) and the screen has closed
  EXPECT_TRUE(clicking());
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST_F(LevelViewTest, TicksUpToTheHighestLevelWonDimsTheLevelsAheadAndShowsTheCurrentLarger) {
  UserData::current->level = 5;  // an older record: 1..4 won
  UserData::current->maxLevel = 312;
  // Ticks follow this value, not maxLevel: 7 is ticked and 8 is dimmed although the record reaches
  // 312. Level 5 lies below it but is current, so it is enlarged instead of ticked.
  Prefs().SetInt(LevelProgress::kKey, 7);  // won up to 7, then went back to 5 in the select
  Open();
  struct Row {
    int level;
    bool tick, dimmed, larger;
  };
  for (const Row& r : {Row{1, true, false, false}, Row{5, false, false, true}, Row{7, true, false, false},
                       Row{8, false, true, false}, Row{30, false, true, false}}) {
    SCOPED_TRACE(r.level);
    LevelViewButton* b = Button(r.level);
    ASSERT_TRUE(b && b->tick);
    EXPECT_EQ(b->tick->gameObject()->activeSelf(), r.tick);
    EXPECT_EQ(b->btnImage->color.a < 0.9f, r.dimmed);
    EXPECT_EQ(b->transform().localScale.x > 1.01f, r.larger);
  }
  Button(8)->ButtonPressed();
  EXPECT_EQ(UserData::current->level, 8) << "dimmed, but open as the record allows";
}

TEST_F(LevelViewTest, PastTheLastAuthoredLevelTheLabelKeepsCountingWithAReplayTagAndANoteOnce) {
  ASSERT_TRUE(cc->replayTag && cc->noteAllPuzzles);
  const int last = ShippedLevels();
  cc->OnLevelStart(last, 1000 + last, "");
  EXPECT_FALSE(cc->replayTag->activeSelf());
  EXPECT_FALSE(cc->noteAllPuzzles->activeSelf());
  // The level number runs past the table while the design number is one given by the caller, so
  // the label must follow the first and not the second.
  cc->OnLevelStart(last + 1, 1021, "");
  EXPECT_TRUE(cc->replayTag->activeSelf());
  EXPECT_NE(cc->textLevel->text.find(std::to_string(last + 1)), std::string::npos) << cc->textLevel->text;
  EXPECT_TRUE(cc->noteAllPuzzles->activeSelf());
  Steps(cc->noteSeconds + 0.1);
  EXPECT_FALSE(cc->noteAllPuzzles->activeSelf());
  cc->OnLevelStart(last + 2, 1022, "");
  EXPECT_TRUE(cc->replayTag->activeSelf());
  EXPECT_FALSE(cc->noteAllPuzzles->activeSelf()) << "the note is shown once";
}

}  // namespace
}  // namespace qv
