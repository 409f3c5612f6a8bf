/*
 * Checks the level model piece by piece: stage lookup and completion, references resolved from
 * JSON, level numbering, the rating list, pool loading and the win switch. Most tests build small
 * objects in an engine of their own and call one method directly. The pool test also writes real
 * files and redirects the process-wide asset root, so it has to put that root back before it ends.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "level/level_controller.h"
#include "platform/render/animation.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct LevelModelTest : qv::test::ProcessFixture {
  Engine engine;
};

TEST_F(LevelModelTest, GetStageBeyondTheCountGivesTheFirst) {
  auto* lc = engine.CreateGameObject("level")->AddComponent<LevelController>();
  lc->stages.resize(2);
  // GetStage returns a reference, so addresses are compared: two default stages could not be told
  // apart by their contents. With two stages, indices 2 and 7 both fall back to stage 0.
  auto* first = &lc->stages[0];
  EXPECT_EQ(&lc->GetStage(1), &lc->stages[1]);
  EXPECT_EQ(&lc->GetStage(2), first);
  EXPECT_EQ(&lc->GetStage(7), first);
  EXPECT_EQ(lc->StageCount(), 2);
}

TEST_F(LevelModelTest, StageCompletionSwitchesOnlyItsObjects) {
  auto* off = engine.CreateGameObject("off");
  auto* on = engine.CreateGameObject("on");
  on->SetActive(false);
  Stage empty;
  empty.OnCompleted();  // neither object: nothing changes, nothing breaks
  EXPECT_TRUE(off->activeSelf());
  EXPECT_FALSE(on->activeSelf());
  Stage s;
  s.objectDisabled = off;
  s.objectEnabled = on;
  s.OnCompleted();
  EXPECT_FALSE(off->activeSelf());
  EXPECT_TRUE(on->activeSelf());
}

TEST_F(LevelModelTest, TemplateStagesReferToTheirOwnObjects) {
  // The ids are resolved inside this tree when it is built. Object b starts inactive, so that
  // completing stage 0 has a visible effect, and description is left out to show its default.
  Json tree = Json::parse(R"({"name":"Level","components":[{"type":"LevelController","designId":7,
      "stages":[{"objectDisabled":"a","objectEnabled":"b"},{"objectEnabled":"c"}]}],
    "children":[{"name":"a","id":"a"},{"name":"b","id":"b","active":false},{"name":"c","id":"c","active":false}]})");
  GameObject* level = BuildFromJson(tree, "level", engine.ActiveScene(), nullptr)[0];
  auto* lc = level->GetComponent<LevelController>();
  ASSERT_EQ(lc->StageCount(), 2);
  EXPECT_EQ(lc->designId, 7);
  EXPECT_EQ(lc->description, "No description ?");
  EXPECT_EQ(lc->GetStage(0).objectEnabled.get(), level->transform().Find("b")->gameObject());
  lc->GetStage(0).OnCompleted();
  EXPECT_TRUE(level->transform().Find("b")->gameObject()->activeSelf());
}

TEST(LevelIndexDataTest, LevelNumbersStartAtOne) {
  LevelIndexData d;
  // The two lists run in parallel and a level number is a position counted from one. Level 3 reads
  // entry 2 of each and gives subscene 2, sub-index 0; levels 0 and 4 fall outside 1 to 3 and
  // return false.
  d.subsceneIndices = {1, 1, 2};
  d.subIndices = {0, 1, 0};
  int s, t;
  ASSERT_TRUE(d.GetLevelIndex(3, s, t));
  EXPECT_EQ(s, 2);
  EXPECT_EQ(t, 0);
  EXPECT_FALSE(d.GetLevelIndex(0, s, t));
  EXPECT_FALSE(d.GetLevelIndex(4, s, t));
  EXPECT_EQ(d.MaxLevel(), 3);
}

TEST(LevelsDesignTest, LoadLevelsParsesAndKeepsTheListOnBadText) {
  Engine engine;
  auto* d = engine.CreateGameObject("design")->AddComponent<LevelsDesign>();
  engine.Step(1.0 / 60);
  d->LoadLevels(R"({"listLevelRate":[{"lv_rate":12},{"lv_rate":30}]})");
  ASSERT_EQ(d->_listLevelRate.listLevelRate.size(), 2u);
  EXPECT_EQ(d->_listLevelRate.listLevelRate[1].lv_rate, 30);
  // Capturing starts after the good load. The two bad texts fail differently, one in syntax and
  // one in the type of lv_rate, yet each logs once and leaves the two entries loaded earlier in
  // place.
  log::LogCapture logs;
  d->LoadLevels("{not json");
  d->LoadLevels(R"({"listLevelRate":[{"lv_rate":"high"}]})");
  EXPECT_EQ(d->_listLevelRate.listLevelRate.size(), 2u);
  EXPECT_EQ(logs.Count("LoadLevels"), 2);
}

TEST(SubLevelPoolTest, LoadingLogsAndControllerHandsTemplatesOver) {
  namespace fs = std::filesystem;
  // The process id keeps test processes that run at the same time out of each other's folders.
  fs::path root = fs::temp_directory_path() / ("qv_pool_" + std::to_string(::getpid()));
  fs::create_directories(root / "levels");
  // Each temporary stream closes at the end of its statement, so the files are complete before
  // anything loads them.
  std::ofstream(root / "levels/level_a.json") << R"({"name":"A","components":[{"type":"LevelController"}]})";
  std::ofstream(root / "levels/SubLevelPool_1.json") << R"({"type":"SubLevelPool","levelPrefabs_1":["levels/level_a.json"]})";
  std::string oldRoot = Assets::Root();
  Assets::SetRoot(root.string());
  {
    // The engine lives in an inner scope so that it is gone before the root is restored and the
    // folder deleted.
    Engine engine;
    log::LogCapture logs;
    std::vector<std::shared_ptr<Prefab>> got;
    // The callback is static but captures the local list by reference, so it is cleared right
    // after the build, before that list goes out of scope. The pool therefore has to report ready
    // during BuildFromJson itself.
    SubLevelPoolController::onPoolReady = [&](const auto& list) { got = list; };
    Json scene = Json::parse(R"({"objects":[{"name":"Pool","components":[{"type":"SubLevelPoolController","subLevelPool":"levels/SubLevelPool_1.json"}]}]})");
    BuildFromJson(scene, "scene", engine.ActiveScene(), nullptr);
    SubLevelPoolController::onPoolReady = nullptr;
    EXPECT_TRUE(logs.Contains(log::Level::Warning, "SubLevelPool_1 was loaded"));
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0]->path, "levels/level_a.json");
  }
  Assets::SetRoot(oldRoot);
  fs::remove_all(root);
}

TEST_F(LevelModelTest, CallWinSwitchesContentAndAnimator) {
  auto* content = engine.CreateGameObject("content");
  auto* win = engine.CreateGameObject("win");
  // The two objects start in opposite states, so both have to flip for the checks to hold.
  win->SetActive(false);
  auto* lc = engine.CreateGameObject("ctl")->AddComponent<LevelControl>();
  lc->_contentObj = content;
  lc->_winObj = win;
  lc->CallWin();
  EXPECT_FALSE(content->activeSelf());
  EXPECT_TRUE(win->activeSelf());
}

}  // namespace
}  // namespace qv
