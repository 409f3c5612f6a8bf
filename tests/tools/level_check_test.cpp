// The level check over a tiny content folder: the sound fixture passes, and each broken
// variant fails with a line naming the level, the stage and the rule.
#include <gtest/gtest.h>

#include <functional>

#include "level_fixture.h"
#include "tools/level_check.h"

namespace qv::test {
namespace {

using namespace level_rules;

// Checks the level checker by running it over a tiny content folder that each test may first
// damage. A test edits the fixture's Json members in memory; Check then writes them to disk, moves
// the content root there and runs CheckLevels, so an edit made after Check has no effect on the
// report. The table of broken cases feeds one parameterised test that looks for the expected
// finding. The remaining tests cover the written pictures, a few shipped levels and the daily
// reward track.
class LevelCheckTest : public LevelContentFixture {
 protected:
  LevelCheckReport Check(std::vector<int> levels = {1}) {
    // Must come before CheckLevels: the paths below are relative to the content root, which Write
    // moves to the fixture's folder, and Write also drops assets cached from an earlier run.
    Write();
    LevelCheckSettings s;
    s.indexPath = "levels/index.json";
    s.levels = std::move(levels);
    return CheckLevels(s);
  }
  static std::string Lines(const LevelCheckReport& r) {
    std::string out;
    for (auto& f : r.findings) out += f.Line() + "\n";
    return out;
  }
};

TEST_F(LevelCheckTest, SoundFixturePassesEveryLevel) {
  // The braces pass an empty list, not the default {1}, and an empty list means the whole table.
  // All 21 index entries lead to the same subscene and template, hence 21 passes from one level
  // file.
  const LevelCheckReport r = Check({});
  EXPECT_TRUE(r.ok()) << Lines(r);
  EXPECT_EQ(r.passed, 21);
  EXPECT_EQ(r.failed, 0);
}

// One way to damage the fixture and the finding it must cause. `what` also becomes the test's
// name, so two cases must still differ after their punctuation and spaces turn into underscores.
struct BrokenCase {
  const char* what;
  std::function<void(LevelContentFixture&)> breakIt;
  int level;  // 0: the table
  // Counted from 1, while f.Stage(k) and f.Solution(k) count from 0: the case that edits
  // f.Stage(1) expects stage 2.
  int stage;  // 0: the level as a whole
  const char* rule;
};

// Takes WithParamInterface instead of TestWithParam because the fixture already brings in the
// gtest Test base, and a second one would make it ambiguous.
class BrokenFixture : public LevelCheckTest, public ::testing::WithParamInterface<BrokenCase> {};

TEST_P(BrokenFixture, FailsWithALineNamingTheRule) {
  const BrokenCase& c = GetParam();
  c.breakIt(*this);
  const LevelCheckReport r = Check();
  EXPECT_FALSE(r.ok());
  // Rendering the expected finding through Line() itself keeps the test free of the wording used
  // for levels and stages.
  LevelCheckFinding want{c.level, c.stage, c.rule, ""};
  std::string prefix = want.Line();
  prefix.resize(prefix.size() - 1);  // without the empty message
  bool found = false;
  // rfind with position 0 is a starts-with test. One matching line is enough, since a single edit
  // may break further rules as well.
  for (auto& f : r.findings) found = found || f.Line().rfind(prefix, 0) == 0;
  EXPECT_TRUE(found) << "wanted a line starting '" << prefix << "', got:\n" << Lines(r);
  // A table finding belongs to no level, so the counts are left open for it. For the others Check
  // ran level 1 alone, which counts as one failure however many findings it has.
  if (c.level != 0) {
    EXPECT_EQ(r.failed, 1);
    EXPECT_EQ(r.passed, 0);
  }
}

Json Ids(std::initializer_list<const char*> ids) {
  // Starting from an explicit array keeps the result a list even when no ids are given.
  Json j = Json::array();
  for (const char* i : ids) j.push_back(i);
  return j;
}

// The edits by position rely on the fixture's layout: the root's components are the controller (0)
// and the solution (1), and its children are the cover (0), Stage1_Enabled (1) and Stage1_Valid
// (2). Reordering the fixture's Json would make these cases break something else.
const BrokenCase kCases[] = {
    {"table lengths differ", [](auto& f) { f.index["subIndices"].erase(f.index["subIndices"].size() - 1); }, 0, 0, kTableLengths},
    {"twenty levels are too few",
     [](auto& f) {
       // Shortening all three lists together leaves them equal at 20 entries, so the count is at
       // fault here and not a mismatch between lists.
       for (const char* k : {"subsceneIndices", "subIndices", "levelIconIndices_Config_1"}) f.index[k].erase(0);
     },
     0, 0, kTableLengths},
    {"subscene not in the build", [](auto& f) { f.index["subsceneIndices"][0] = 7; }, 1, 0, kSubscene},
    {"two active pool controllers", [](auto& f) { f.subscene["objects"].push_back(f.subscene["objects"][0]); }, 1, 0, kPoolController},
    {"only an inactive pool controller", [](auto& f) { f.subscene["objects"][0]["active"] = false; }, 1, 0, kPoolController},
    {"pool too short for the index", [](auto& f) { f.index["subIndices"][0] = 1; }, 1, 0, kPoolSize},
    {"template does not load", [](auto& f) { f.level["components"].push_back(Json{{"type", "NoSuchComponent"}}); }, 1, 0, kTemplateLoad},
    {"root without a level controller", [](auto& f) { f.level["components"].erase(0); }, 1, 0, kLevelController},
    {"controller without stages", [](auto& f) { f.level["components"][0]["stages"] = Json::array(); }, 1, 0, kLevelController},
    {"hint layer not erasable in its stage", [](auto& f) { f.Stage(1)["hintMasks"] = Ids({"cover"}); }, 1, 2, kHintNotErasable},
    {"hint layer listed twice", [](auto& f) { f.Stage(0)["hintMasks"] = Ids({"cover", "cover"}); }, 1, 1, kHintTwice},
    {"later stage's points active from the start", [](auto& f) { f.Child("Stage1_Enabled")["active"] = true; }, 1, 2, kLatePoints},
    {"later stage's points under the root",
     [](auto& f) {
       // The point moves from the lid, which sits at (0, -3), to the root, so its local (0, 0)
       // becomes (0, -3) and its place in the world stays the same. What changes is that it no
       // longer waits for Stage1_Enabled.
       Json& lid = f.Child("Stage1_Enabled")["children"][0];
       lid["children"] = Json::array();
       f.level["children"].push_back(Json::parse(R"({"name": "S2", "components": [{"type": "PointCollection", "points": [[0, -3]]}]})"));
     },
     1, 2, kLatePoints},
    {"mask without its renderer",
     [](auto& f) { f.Child("cover")["components"].erase(0); }, 1, 1, kMaskVariant},
    {"erasable material without a mask",
     [](auto& f) {
       f.level["children"].push_back(Json::parse(R"({"name": "stray", "components": [
         {"type": "SpriteRenderer", "sprite": "levels/cover.png", "material": "materials/SpriteErasable.json"}]})"));
     },
     1, 0, kMaskVariant},
    {"material that ignores the mask", [](auto& f) { f.Child("cover")["components"][0]["material"] = "levels/plain.json"; }, 1, 1, kMaskMaterial},
    {"no material", [](auto& f) { f.Child("cover")["components"][0].erase("material"); }, 1, 1, kMaskMaterial},
    {"no solution component", [](auto& f) { f.level["components"].erase(1); }, 1, 1, kNoSolution},
    {"solution misses the points", [](auto& f) { f.Solution(0)["points"] = Json::parse("[[3, 5], [4, 5]]"); }, 1, 1, kSolutionFails},
    {"solution scratches an invalid point",
     [](auto& f) {
       // The solution's stroke runs from (-0.8, 0) to (0.8, 0), straight over (0.2, 0).
       f.level["children"].push_back(Json::parse(R"({"name": "keep", "components": [
         {"type": "PointCollection", "valid": false, "points": [[0.2, 0]]}]})"));
     },
     1, 1, kSolutionFails},
    {"no valid points in the first stage", [](auto& f) { f.level["children"].erase(2); }, 1, 1, kSolvedWithoutStroke},
    {"only invalid points",
     [](auto& f) { f.level["children"][2]["components"][0]["valid"] = false; }, 1, 1, kSolvedWithoutStroke},
    {"valid point off every hint layer",
     [](auto& f) {
       // The cover ends at x = 1, so 1.5 lies outside it. The stroke is lengthened to 1.7 to keep
       // passing both points; otherwise the solution would fail too.
       f.level["children"][2]["components"][0]["points"] = Json::parse("[[-0.5, 0], [1.5, 0]]");
       f.Solution(0)["points"] = Json::parse("[[-0.8, 0], [1.7, 0]]");
     },
     1, 1, kMisleadingHint},
    {"stage without hint layers", [](auto& f) { f.Stage(0)["hintMasks"] = Json::array(); }, 1, 1, kMisleadingHint},
    {"valid point beyond the cover, where rubbing the cover away never reaches",
     [](auto& f) {
       f.level["children"][2]["components"][0]["points"] = Json::parse("[[-0.5, 0], [1.7, 0]]");
       f.Solution(0)["points"] = Json::parse("[[-0.8, 0], [1.8, 0]]");
     },
     1, 1, kFairSweep},
    {"a brush judged larger than its stamp clears",
     [](auto& f) {
       // UseRigSkin writes files instead of changing a Json member: a copy of the play rig naming
       // this skin replaces the link in the temporary folder. Write touches neither file, so the
       // edit survives until the check.
       f.UseRigSkin(Json::parse(R"({"type": "EraserProperty", "id": "eraser_fat",
         "unlock": {"unlockType": "Ads", "quantity": 0}, "spriteDisplay": "erasers/art/eraser_0_display.json",
         "spriteMask": "erasers/art/stamp_round.png", "scale": 0.8, "detectPointRadius": 0.8})"));
     },
     1, 1, kCoveredSpotSolves},
};

INSTANTIATE_TEST_SUITE_P(Rules, BrokenFixture, ::testing::ValuesIn(kCases), [](const auto& info) {
  std::string n;
  // gtest accepts only letters, digits and underscores in these names: "no material" becomes
  // "no_material". The cast is needed because isalnum is undefined for negative char values.
  for (const char* p = info.param.what; *p; ++p) n += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
  return n;
});

TEST_F(LevelCheckTest, ShotsWriteEveryStageAndTheSheet) {
  Write();
  LevelCheckSettings s;
  s.indexPath = "levels/index.json";
  s.levels = {1};
  s.shotsDir = (dir_ / "shots").string();
  const LevelCheckReport r = CheckLevels(s);
  ASSERT_TRUE(r.ok()) << Lines(r);
  EXPECT_EQ(r.written.size(), 5u);  // two stages, before and after, and the sheet
  auto before = LoadPng((dir_ / "shots" / "level_01_stage_1_before.png").string());
  auto after = LoadPng((dir_ / "shots" / "level_01_stage_1_after.png").string());
  ASSERT_TRUE(before && after);
  // The cover's centre is red before and rubbed away after.
  const Color b = before->GetPixel(540, 960), a = after->GetPixel(540, 960);
  // Pixel (540, 960) is the middle of a 1080 x 1920 picture, where the cover (red 0.9) lies and
  // the first stage's stroke passes.
  EXPECT_GT(b.r, 0.8f);
  EXPECT_LT(a.r, 0.5f);
  EXPECT_TRUE(std::filesystem::exists(dir_ / "shots" / "contact_sheet.png"));
}

// The shipped rigged levels (skinned jelly, skeletal ghost) and a two-stage one pass.
TEST(ShippedLevels, RiggedAndMultiStageLevelsPass) {
  // There is no fixture here, so the console is silenced by hand, and the index path keeps its
  // default to read the shipped table.
  log::SetConsole(false);
  LevelCheckSettings s;
  s.levels = {5, 13, 14};
  const LevelCheckReport r = CheckLevels(s);
  std::string lines;
  for (auto& f : r.findings) lines += f.Line() + "\n";
  EXPECT_TRUE(r.ok()) << lines;
  EXPECT_EQ(r.passed, 3);
}

TEST_F(LevelCheckTest, ADailyGiftOfASkinTheCatalogueLacksIsRejected) {
  const struct {
    const char* eraser;
    bool ok;
  } rows[] = {{"eraser_9", true}, {"eraser_99", false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(r.eraser);
    Json track = Json::parse(R"({"type": "DailyRewardData", "ListReward": [
      {"rewardType": "ItemHint", "quantity": 1, "icon": "levels/cover.png"},
      {"rewardType": "Eraser", "eraser_id": "", "icon": "levels/cover.png"}]})");
    track["ListReward"][1]["eraser_id"] = r.eraser;
    // The second row overwrites this file. Write clears the asset cache afterwards, so the check
    // reads the new track and not the first row's.
    WriteJson("levels/daily.json", track);
    Write();
    LevelCheckSettings s;
    s.indexPath = "levels/index.json";
    s.levels = {1};
    s.dailyTrackPath = "levels/daily.json";
    // Reached through the fixture's link to the shipped erasers, so eraser_9 has to stay in that
    // catalogue for the first row to pass.
    s.cataloguePath = "erasers/eraser_pool.json";
    const LevelCheckReport report = CheckLevels(s);
    EXPECT_EQ(report.ok(), r.ok) << Lines(report);
    if (!r.ok) {
      ASSERT_EQ(report.findings.size(), 1u);
      EXPECT_EQ(report.findings[0].Line().rfind("daily track: daily-track: ", 0), 0u) << report.findings[0].Line();
      EXPECT_NE(report.findings[0].message.find("eraser_99"), std::string::npos);
    }
  }
}

}  // namespace
}  // namespace qv::test
