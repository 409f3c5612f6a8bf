/*
 * Plays the level flow from start to win, skip, hint and next level against content written to a
 * temporary folder. The fixture writes the levels, pools and subscenes and points the asset root
 * at them; Launch then stores a player level, wires the controller to a fake screen and releases
 * the loading screen. Tests drive the controller directly and step frames so that loads can
 * finish. Much of the state is static (player record, remote values, ads), so it is reset around
 * the tests.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level/game_controller.h"
#include "monetisation/ads_manager.h"
#include "platform/services/ad_mediation.h"
#include "monetisation/remote_config_control.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// Records what the level flow asks of the main screen.
class FakeScreen : public Component, public MainScreen {
  QV_COMPONENT(FakeScreen)
 public:
  std::vector<int> starts;  // design ids of OnLevelStart
  int wins = 0;
  int hintHidden = 0;
  // Keeps the callback instead of running it, so that Launch decides when the loading screen is
  // done.
  void PlayLoadStartAnimation(std::function<void()> complete) override { startAction = std::move(complete); }
  void OnLevelStart(int level, int id, const std::string&) override {
    starts.push_back(id);
    lastLevel = level;
  }
  void OnLevelWin() override { ++wins; }
  void HideHintButton() override { ++hintHidden; }
  std::function<void()> startAction;
  int lastLevel = 0;
};
QV_REGISTER_COMPONENT(FakeScreen)

// Content: 22 levels, ten per subscene; level 3 has two stages.
struct Fixture {
  // The process id in the name keeps test processes that run side by side out of each other's
  // content.
  fs::path root = fs::temp_directory_path() / ("qv_gc_" + std::to_string(::getpid()));
  std::string oldRoot = Assets::Root();
  Fixture() {
    fs::create_directories(root / "scenes");
    fs::create_directories(root / "levels");
    Json table{{"type", "LevelIndexData"}, {"subsceneIndices", Json::array()}, {"subIndices", Json::array()}};
    for (int n = 1; n <= 22; ++n) {
      // Subscenes count from 1 and places within them from 0: level 10 is subscene 1, index 9, and
      // level 11 is subscene 2, index 0.
      int sub = (n - 1) / 10 + 1, idx = (n - 1) % 10;
      table["subsceneIndices"].push_back(sub);
      table["subIndices"].push_back(idx);
      // Level 3's first stage names the child "s2", which starts inactive; the other levels have a
      // single empty stage.
      Json stages = n == 3 ? Json::parse(R"([{"objectEnabled":"s2"},{}])") : Json::parse("[{}]");
      Json level{{"name", "Level" + std::to_string(n)},
                 {"components", {{{"type", "LevelController"}, {"designId", 100 + n}, {"stages", stages}}}},
                 {"children", {{{"name", "s2"}, {"id", "s2"}, {"active", false}}}}};
      std::ofstream(root / ("levels/level_" + std::to_string(n) + ".json")) << level.dump();
    }
    std::ofstream(root / "levels/index.json") << table.dump();
    for (int sub = 1; sub <= 3; ++sub) {
      Json pool{{"type", "SubLevelPool"}, {"levelPrefabs_1", Json::array()}};
      // The second condition cuts the last pool short: subscene 3 holds only levels 21 and 22.
      for (int i = 0; i < 10 && (sub - 1) * 10 + i < 22; ++i)
        pool["levelPrefabs_1"].push_back("levels/level_" + std::to_string((sub - 1) * 10 + i + 1) + ".json");
      std::ofstream(root / ("levels/pool_" + std::to_string(sub) + ".json")) << pool.dump();
      Json scene{{"objects",
                  {{{"name", "Pool"},
                    {"components",
                     {{{"type", "SubLevelPoolController"}, {"subLevelPool", "levels/pool_" + std::to_string(sub) + ".json"}}}}}}}};
      std::ofstream(root / ("scenes/LevelSubscene_" + std::to_string(sub) + ".json")) << scene.dump();
    }
    Assets::SetRoot(root.string());
  }
  ~Fixture() {
    Assets::SetRoot(oldRoot);
    fs::remove_all(root);
  }
};

struct GameControllerTest : qv::test::ProcessFixture {
  // Declared before the engine so that it is destroyed after it: the files and asset root outlast
  // the objects loaded from them.
  Fixture content;
  Engine engine;
  log::LogCapture logs;
  FakeScreen* screen = nullptr;
  GameController* gc = nullptr;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    // A static flag that the event test turns on; cleared here so that it cannot carry over into a
    // later test.
    AppTempData::level_event_summer = false;
    RemoteConfigControl::ResetStatics();
  }
  void TearDown() override { UserData::Unload(); }

  // Builds the game controller; `level` is the player's stored level.
  void Launch(int level = 1) {
    UserData::Load();
    UserData::current->level = level;
    screen = engine.CreateGameObject("Canvas")->AddComponent<FakeScreen>();
    GameObject* go = engine.CreateGameObject("GameController");
    // Awake is held back until the level table and the screen are assigned, so the controller
    // finds both when it wakes.
    engine.SuspendAwake();
    gc = go->AddComponent<GameController>();
    gc->levelIndexData = Assets::Load<LevelIndexData>("levels/index.json");
    gc->canvasController = Ref<Component>(screen);
    engine.ResumeAwake(go);
    ASSERT_TRUE(screen->startAction);
    screen->startAction();  // the loading screen is done
    Frames(3);
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(1.0 / 60);
  }
  // Completes stages until the index reaches the stage count. A level that is already won is left
  // alone.
  void Win() {
    while (!gc->levelController || gc->levelStageIndex < gc->levelController->StageCount()) {
      gc->OnStageCompleted();
      if (gc->levelStageIndex >= gc->levelController->StageCount()) break;
    }
  }
};

TEST(FoldLevelTest, CyclesThroughTheLaterLevels) {
  struct Case {
    int authored, level, plays;
  };
  // Up to the authored count a level plays as itself. Beyond it the cases fit 20 + (level - 20) %
  // (authored - 20): with 500 authored, 501 gives 20 + 481 % 480 = 21, and 980 gives 20 + 960 %
  // 480 = 20. Level 0 is raised to 1.
  for (Case c : {Case{500, 500, 500}, {500, 501, 21}, {500, 979, 499}, {500, 980, 20}, {500, 981, 21},
                 {30, 30, 30}, {30, 31, 21}, {30, 39, 29}, {30, 40, 20}, {30, 41, 21}, {30, 0, 1}})
    EXPECT_EQ(GameController::FoldLevel(c.level, c.authored), c.plays) << c.authored << " / " << c.level;
}

TEST_F(GameControllerTest, LevelsLoadFromTheirSubsceneOnce) {
  Launch(1);
  ASSERT_TRUE(gc->levelController);
  EXPECT_EQ(gc->levelController->designId, 101);
  EXPECT_TRUE(gc->tutorial);
  EXPECT_EQ(logs.Count("Load LevelSubscene_1"), 1);
  Win();
  EXPECT_EQ(UserData::current->level, 2);
  gc->NextLevel(true);
  Frames(1);  // the level from the same subscene is in place without waiting for a load
  ASSERT_TRUE(gc->levelController);
  EXPECT_EQ(gc->levelController->designId, 102);
  EXPECT_EQ(logs.Count("Load LevelSubscene_1"), 1);
  // Level 11 is in the next subscene: the old one is unloaded.
  UserData::current->level = 11;
  gc->ReloadLevel();
  Frames(4);
  EXPECT_EQ(gc->levelController->designId, 111);
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "Unload LevelSubscene_1"));
  EXPECT_FALSE(engine.GetScene("LevelSubscene_1"));
  EXPECT_FALSE(gc->tutorial);
}

TEST_F(GameControllerTest, TwoStageLevelStartsTwiceAndWinsOnce) {
  Launch(3);
  ASSERT_EQ(gc->levelController->StageCount(), 2);
  gc->OnStageCompleted();
  EXPECT_TRUE(gc->levelController->transform().Find("s2")->gameObject()->activeSelf());
  EXPECT_EQ(screen->wins, 0);
  gc->OnStageCompleted();
  // The same design id twice: one start is reported at launch and one for the second stage.
  EXPECT_EQ(screen->starts, (std::vector<int>{103, 103}));
  EXPECT_EQ(screen->wins, 1);
  EXPECT_EQ(UserData::current->level, 4);
  EXPECT_EQ(UserData::current->maxLevel, std::max(4, UserData::kMinMaxLevel));
}

TEST_F(GameControllerTest, RatingLevelsHoldBackTheInterstitial) {
  RemoteConfigControl::lockAdsAtRateLevel = true;
  RemoteConfigControl::rateLevels = {10};
  RemoteConfigControl::forceAds_LevelStart = 1;
  Launch(9);
  // The position of the last interstitial request tells whether one was asked for.
  AdsManager::ResetStatics();
  // Neither the move into rating level 10 nor the one out of it into 11 may ask for an
  // interstitial; 12 is the first that does. The reset above clears any position left by Launch.
  for (int next : {10, 11}) {
    UserData::current->level = next;
    gc->NextLevel(true);
    EXPECT_EQ(AdsManager::forceAdsPosition, "") << next;
    Frames(4);
  }
  UserData::current->level = 12;
  gc->NextLevel(true);
  EXPECT_EQ(AdsManager::forceAdsPosition, "Next_Level");
  AdsManager::ResetStatics();
}

TEST_F(GameControllerTest, SkipNeedsAStageInPlayAndPaysWithItems) {
  Launch(5);
  // No items and no advertisement ready: nothing changes.
  gc->SkipLevel();
  Frames(3);
  EXPECT_EQ(UserData::current->level, 5);
  EXPECT_EQ(gc->levelController->designId, 105);
  UserData::current->itemSkip = 2;
  // Winning already moves the player from 5 to 6, so a skip that still worked here would show as
  // level 7 and one item fewer.
  Win();
  gc->SkipLevel();  // on the win screen: no second advance
  EXPECT_EQ(UserData::current->level, 6);
  EXPECT_EQ(UserData::current->itemSkip, 2);
  gc->NextLevel(false);
  Frames(3);
  // Level 6 is in play again, so this skip costs one item (2 to 1) and leads to 7. The next call
  // must neither pay nor advance.
  gc->SkipLevel();
  gc->SkipLevel();  // while the skip's load runs
  Frames(3);
  EXPECT_EQ(UserData::current->level, 7);
  EXPECT_EQ(UserData::current->itemSkip, 1);
  EXPECT_EQ(gc->levelController->designId, 107);
  // A single controller shows that the skipped level was removed and that the ignored skip did not
  // load another.
  EXPECT_EQ(engine.FindObjectsOfType<LevelController>().size(), 1u);
}

// A skip paid by a rewarded ad advances once, a quarter second after the grant; a second grant
// for the same show (a buggy network) must not skip a second level.
TEST_F(GameControllerTest, ASkipPaidByARewardedAdAdvancesOnceEvenWhenGrantedTwice) {
  auto& mediation = AdMediationSlot().Install<FakeAdMediation>();
  Launch(5);
  AdsManager* ads = AdsManager::Instance();
  ads->InitMax();
  mediation.FireInitialized();
  mediation.rewardedReady = true;
  UserData::current->itemSkip = 0;
  // With no items left, the skip has to go through a rewarded ad, which the fake network only
  // records as a show.
  gc->SkipLevel();
  ASSERT_EQ(mediation.Count("show", MediationFormat::Rewarded), 1);
  mediation.FireDisplayed(MediationFormat::Rewarded);
  mediation.FireRewardReceived();
  // 10 frames are about 0.167 s, short of the 0.25 s wait; the next 10 bring it to about 0.333 s,
  // and 3 more let the load finish.
  Frames(10);
  EXPECT_EQ(UserData::current->level, 5) << "not before the quarter second";
  Frames(10);
  Frames(3);
  EXPECT_EQ(UserData::current->level, 6);
  mediation.FireRewardReceived();
  // Half a second, twice the wait, so a second skip started by the repeated grant would have shown
  // by now.
  Frames(30);
  EXPECT_EQ(UserData::current->level, 6);
  EXPECT_EQ(gc->levelController->designId, 106);
  // The slot is shared by the process, so the fake is taken out before the next test.
  AdMediationSlot().Set(nullptr);
  AdsManager::ResetStatics();
}

TEST_F(GameControllerTest, FifthHintSendsItsEventAndHidesTheButton) {
  Launch(4);
  UserData::current->itemHint = 3;
  // Four hints already counted make the single press below the fifth.
  UserData::current->tempData.useHintCount = 4;
  gc->HintButton();
  EXPECT_TRUE(gc->isHint);
  EXPECT_EQ(screen->hintHidden, 1);
  EXPECT_EQ(UserData::current->itemHint, 2);
  EXPECT_EQ(UserData::current->tempData.useHintCount, 5);
  gc->HintButton();  // already showing: nothing more is spent
  EXPECT_EQ(UserData::current->itemHint, 2);
}

TEST_F(GameControllerTest, EventTrackAdvancesTheEventCounter) {
  Launch(6);
  // With the event on, a win raises levelEvent and leaves the ordinary level at 6.
  AppTempData::level_event_summer = true;
  UserData::current->levelEvent = 3;
  Win();
  EXPECT_EQ(UserData::current->levelEvent, 4);
  EXPECT_EQ(UserData::current->level, 6);
}

TEST_F(GameControllerTest, TeardownTriesEveryStepAndTheNextLevelLoads) {
  Launch(7);
  Win();
  gc->NextLevel(false);
  Frames(3);
  ASSERT_TRUE(gc->levelController);
  // The win moved the player from 7 to 8, and the old level's controller must be gone once 8 is in
  // place.
  EXPECT_EQ(gc->levelController->designId, 108);
  EXPECT_EQ(engine.FindObjectsOfType<LevelController>().size(), 1u);
}

}  // namespace
}  // namespace qv
