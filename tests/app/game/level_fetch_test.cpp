// A level subscene whose files are not in place yet (the browser fetches them when a level
// first needs them): the loading screen shows the bytes arriving and then the level plays; a
// failed fetch is said on the loading screen and tried again, and the record keeps its level.
// The content source is the scripted double, its files arriving after chosen frames.
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>

#include "foundation/localize.h"
#include "level/game_controller.h"
#include "level/level_content.h"
#include "platform/core/content_source.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "tools/autoplay.h"
#include "ui/download_progress.h"

namespace qv {
namespace {

constexpr double kFrame = 1.0 / 60;
// Level 31 is the first of subscene 4; the start screen takes about two seconds, so a fetch
// of ten seconds is still under way when the level load begins.
constexpr int kLevel = 31;
const std::string kSubscene4 = "scenes/LevelSubscene_4.json";
const std::string kSubscene5 = "scenes/LevelSubscene_5.json";
constexpr int kFetchFrames = 600;
constexpr std::uint64_t kBytes = 2'000'000;

struct LevelFetchTest : qv::test::ProcessFixture {
  Engine engine;
  InputSystem input{engine};
  FakeContentSource* fake = nullptr;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    FrameRenderer::Get().SetSize(540, 960);
  }
  void TearDown() override { UserData::Unload(); }

  void UseFake() {
    fake = &ContentSourceSlot().Install<FakeContentSource>();
    fake->SetAway(kSubscene4, kBytes, kFetchFrames);
    fake->SetAway(kSubscene5, kBytes, kFetchFrames);
  }
  void Launch() {
    Prefs().SetString(UserData::kPrefsKey, R"({"level":)" + std::to_string(kLevel) + "}");
    engine.LoadScene("Game");
    ASSERT_NE(GameController::Current(), nullptr);
  }
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    return done();
  }
  DownloadProgress& Progress() {
    auto all = FindObjectsOfType<DownloadProgress>();
    EXPECT_EQ(all.size(), 1u);
    return *all.front();
  }
  bool PanelShown() { return Progress().panel->activeInHierarchy(); }
  float Fill() { return Progress().bar->fillAmount; }
  const std::string& LabelKey() { return Progress().label->key; }
  std::string LabelText() { return Progress().label->GetComponent<Text>()->text; }
  int StoredLevel() { return Json::parse(Prefs().GetString(UserData::kPrefsKey, "{}")).value("level", 0); }
  static bool Awaiting() { return GameController::Current()->IsAwaitingContent(); }
};

TEST_F(LevelFetchTest, FromDiskTheLevelLoadsWithoutTheDownloadBar) {
  Launch();
  bool shown = false;
  ASSERT_TRUE(StepUntil([&] { return (shown = shown || PanelShown()), LevelReadyForPlay(); }, 8.0));
  EXPECT_FALSE(shown);
  EXPECT_EQ(GameController::Current()->levelController->designId, 1031);
}

TEST_F(LevelFetchTest, TheBarFollowsTheBytesUntilTheSubsceneIsInThenTheLevelPlaysAndTheNextIsAskedFor) {
  UseFake();
  Launch();
  EXPECT_EQ(fake->RequestCount(kSubscene4), 1) << "asked for at start, while the start screen plays";
  ASSERT_TRUE(StepUntil(Awaiting, 8.0)) << "the level load waits for its subscene";
  EXPECT_FALSE(LevelReadyForPlay());
  EXPECT_EQ(fake->RequestCount(kSubscene5), 0) << "the next subscene waits for this one";

  // Frame by frame the bar shows received / total, never going back, and the line its percentage.
  float last = 0;
  int steps = 0;
  while (Awaiting()) {
    engine.Step(kFrame);
    if (!Awaiting()) break;
    ASSERT_TRUE(PanelShown());
    const ContentFetch fetch = Contents().Status(kSubscene4);
    ASSERT_EQ(fetch.state, ContentFetch::State::Fetching);
    EXPECT_FLOAT_EQ(Fill(), fetch.fraction());
    EXPECT_GE(Fill(), last);
    steps += Fill() > last;
    last = Fill();
    EXPECT_EQ(LabelKey(), DownloadProgress::kFetchingKey);
    const std::string percent = " " + std::to_string(static_cast<int>(fetch.fraction() * 100)) + "%";
    EXPECT_EQ(LabelText().substr(LabelText().size() - percent.size()), percent) << LabelText();
    ASSERT_LT(steps, kFetchFrames + 1);
  }
  EXPECT_GT(steps, 100) << "the bar moved in many steps";
  EXPECT_GT(last, 0.5f);

  ASSERT_TRUE(StepUntil(LevelReadyForPlay, 3.0));
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(GameController::Current()->levelController->designId, 1031);
  EXPECT_EQ(fake->RequestCount(kSubscene4), 1);
  EXPECT_EQ(fake->RequestCount(kSubscene5), 1) << "levels 41-50 are fetched in the background";
  EXPECT_EQ(UserData::current->level, kLevel);
}

TEST_F(LevelFetchTest, AFailedFetchIsSaidAndTriedAgainAfterAPauseAndTheRecordKeepsItsLevel) {
  UseFake();
  fake->FailNext(kSubscene4, 2, "HTTP 404");
  Launch();
  ASSERT_TRUE(StepUntil(Awaiting, 8.0));
  for (int failure = 1; failure <= 2; ++failure) {
    SCOPED_TRACE("failure " + std::to_string(failure));
    ASSERT_TRUE(StepUntil([&] { return Contents().Status(kSubscene4).state == ContentFetch::State::Failed; }, 12.0));
    engine.Step(kFrame);
    EXPECT_TRUE(PanelShown());
    EXPECT_EQ(LabelKey(), DownloadProgress::kFailedKey);
    EXPECT_EQ(LabelText(), LocalizeManager::Existing()->GetText(DownloadProgress::kFailedKey).value_or("?"));
    EXPECT_EQ(fake->RequestCount(kSubscene4), failure);
    // Not at once: after the pause for this failure.
    const double pause = kContentRetrySeconds[failure - 1];
    for (double t = kFrame; t < pause - 2 * kFrame; t += kFrame) engine.Step(kFrame);
    EXPECT_EQ(fake->RequestCount(kSubscene4), failure);
    ASSERT_TRUE(StepUntil([&] { return fake->RequestCount(kSubscene4) == failure + 1; }, 4 * kFrame));
    EXPECT_FALSE(LevelReadyForPlay());
    UserData::Save();
    EXPECT_EQ(StoredLevel(), kLevel);
    EXPECT_TRUE(engine.stopReason().empty());
  }
  ASSERT_TRUE(StepUntil(LevelReadyForPlay, 15.0)) << "the third try brings the subscene";
  EXPECT_EQ(GameController::Current()->levelController->designId, 1031) << "no stand-in level for a fetch that failed";
  EXPECT_FALSE(PanelShown());
  UserData::Save();
  EXPECT_EQ(StoredLevel(), kLevel);
}

TEST_F(LevelFetchTest, ALevelLoadStartedAgainWhileWaitingLeavesNoBarBehind) {
  UseFake();
  Launch();
  ASSERT_TRUE(StepUntil(Awaiting, 8.0));
  // A level load in the wait's place: the first level, which is on disk.
  UserData::current->level = 1;
  GameController::Current()->LoadLevel();
  ASSERT_TRUE(StepUntil(LevelReadyForPlay, 8.0));
  EXPECT_FALSE(Awaiting());
  EXPECT_FALSE(PanelShown());
  EXPECT_EQ(GameController::Current()->levelController->designId, 1001);
}

TEST_F(LevelFetchTest, AutomatedPlayHandsBackWhileTheFilesArriveAndPlaysTheLevel) {
  UseFake();
  Launch();
  AutoplaySettings play;
  std::FILE* sink = std::fopen("/dev/null", "w");
  AutoplayRun run(engine, play, sink);
  int handedBack = 0;
  while (run.Advance()) {
    ++handedBack;
    ASSERT_TRUE(Awaiting());
    ASSERT_LT(handedBack, 10 * kFetchFrames);
  }
  std::fclose(sink);
  EXPECT_GT(handedBack, kFetchFrames / 2) << "once a frame while the subscene was on its way";
  EXPECT_EQ(run.result().passed, 1);
  EXPECT_EQ(UserData::current->level, kLevel + 1);
}

}  // namespace
}  // namespace qv
