// A level whose content is broken is played with level 1's content in its place; the record
// keeps its level. With level 1 broken too, the game stops with the reason.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>

#include "level/game_controller.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"
#include "tools/autoplay.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

constexpr double kFrame = 1.0 / 60;

// Runs the game on a throwaway copy of the content tree, so that a test can damage files without
// touching the originals. Preferences are held in memory, and the shared record is unloaded before
// and after each test.
struct BrokenLevelTest : ::testing::Test {
  Engine engine;
  InputSystem input{engine};
  fs::path root;
  std::string previousRoot;

  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    FrameRenderer::Get().SetSize(540, 960);
    previousRoot = Assets::Root();
    // The process id keeps test processes running side by side out of each other's copy; the
    // removal below clears what an earlier run with the same id left behind.
    root = fs::temp_directory_path() / ("qv_broken_level_" + std::to_string(::getpid()));
    fs::remove_all(root);
    fs::copy(previousRoot, root, fs::copy_options::recursive);
    Assets::SetRoot(root.string());
  }
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
    Assets::SetRoot(previousRoot);
    fs::remove_all(root);
  }
  std::string Read(const std::string& rel) {
    std::ifstream in(root / rel);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  void Truncate(const std::string& rel) {
    // The text has to be read before the stream is opened, because opening with trunc empties the
    // file. Half of a JSON object is malformed, which is the point.
    const std::string text = Read(rel);
    std::ofstream(root / rel, std::ios::trunc) << text.substr(0, text.size() / 2);
  }
  void Launch(int level) {
    // Only the level is stored, so the other members keep their new-record values. It has to be
    // written before the scene starts, or the record would load without it.
    Prefs().SetString(UserData::kPrefsKey, R"({"level":)" + std::to_string(level) + "}");
    engine.LoadScene("Game");
  }
  bool StepUntil(const std::function<bool()>& done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    // Checked once more so that a condition met by the last step still counts.
    return done();
  }
  // Reads the stored text rather than the record in memory, so changes show only after
  // UserData::Save. A text without a level gives 0.
  int StoredLevel() { return Json::parse(Prefs().GetString(UserData::kPrefsKey, "{}")).value("level", 0); }
};

struct Breakage {
  const char* what;
  std::function<void(BrokenLevelTest&)> breakIt;
};
const Breakage kBreakages[] = {
    {"truncated template", [](BrokenLevelTest& t) { t.Truncate("levels/templates/level_07.json"); }},
    {"missing template", [](BrokenLevelTest& t) { fs::remove(t.root / "levels/templates/level_07.json"); }},
    {"template naming an unknown component",
     [](BrokenLevelTest& t) {
       std::ofstream(t.root / "levels/templates/level_07.json", std::ios::trunc)
           << R"({"name": "L7", "components": [{"type": "NoSuchThing"}]})";
     }},
    {"a subscene that does not exist",
     [](BrokenLevelTest& t) {
       Json index = Json::parse(t.Read("levels/LevelIndexData.json"));
       // Entry 6 belongs to level 7, since levels count from 1 and the array from 0.
       index["subsceneIndices"][6] = static_cast<int>(index["subsceneIndices"].size()) + 1;  // past every pool
       std::ofstream(t.root / "levels/LevelIndexData.json", std::ios::trunc) << index.dump();
     }},
};

struct BrokenLevel7 : BrokenLevelTest, ::testing::WithParamInterface<size_t> {};

TEST_P(BrokenLevel7, PlaysLevelOnesContentAndTheRecordKeepsItsLevel) {
  const Breakage& c = kBreakages[GetParam()];
  SCOPED_TRACE(c.what);
  // The content must be damaged before Launch, while nothing of this scene has been loaded.
  c.breakIt(*this);
  Launch(7);
  ASSERT_TRUE(StepUntil(LevelReadyForPlay, 8.0)) << "the loading screen waits for ever";
  GameController* gc = GameController::Current();
  EXPECT_EQ(gc->levelController->designId, 1001) << "level 1's content stands in";
  // Without this save, StoredLevel would read back the text that Launch wrote and the check would
  // prove nothing.
  UserData::Save();
  EXPECT_EQ(StoredLevel(), 7) << "the fallback neither lowers nor advances the record";
  EXPECT_TRUE(engine.stopReason().empty());
  // A win on the stand-in advances the record as any win does.
  std::FILE* sink = std::fopen("/dev/null", "w");
  EXPECT_EQ(RunAutoplay(engine, AutoplaySettings{}, sink).passed, 1);
  std::fclose(sink);
  EXPECT_EQ(UserData::current->level, 8);
}

// The parameter is an index into kBreakages, so a new row there becomes a test case without a
// change here.
INSTANTIATE_TEST_SUITE_P(EachBreakage, BrokenLevel7, ::testing::Range<size_t>(0, std::size(kBreakages)));

TEST_F(BrokenLevelTest, WithLevelOneBrokenTooTheGameStopsWithTheReasonInsteadOfWaiting) {
  Truncate("levels/templates/level_07.json");
  Truncate("levels/templates/level_01.json");
  Launch(7);
  ASSERT_TRUE(StepUntil([&] { return !engine.stopReason().empty(); }, 8.0));
  EXPECT_NE(engine.stopReason().find("Cannot start: level 1: levels/templates/level_01.json: malformed JSON"),
            std::string::npos)
      << engine.stopReason();
  ASSERT_NE(GameController::Current(), nullptr);
  EXPECT_TRUE(GameController::Current()->gameState->levelLoadingFinished) << "nothing is left to wait for";
  UserData::Save();
  EXPECT_EQ(StoredLevel(), 7);
}

}  // namespace
}  // namespace qv
