#pragma once
// A tiny content folder for the level tools: one two-stage level, its subscene, pool and a
// 21-entry index table, beside links to the shipped materials, erasers, sounds and play rig.
//
// The level: "cover" (2 x 2 units at the origin, erasable) hides stage 1's two valid points;
// solving it shows "Stage1_Enabled", whose "lid" (erasable, at (0, -3)) carries stage 2's point.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "support/process_fixture.h"

namespace qv::test {

class LevelContentFixture : public qv::test::ProcessFixture {
 public:
  void SetUp() override {
    log::SetConsole(false);
    previousRoot_ = Assets::Root();
    const std::filesystem::path repo = std::filesystem::absolute(previousRoot_);
    dir_ = std::filesystem::temp_directory_path() /
           ("quorvel_levels_" + std::to_string(::getpid()) + "_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    std::filesystem::remove_all(dir_);
    std::filesystem::create_directories(dir_ / "levels");
    std::filesystem::create_directories(dir_ / "scenes");
    for (const char* d : {"materials", "erasers", "sounds"}) std::filesystem::create_directory_symlink(repo / d, dir_ / d);
    std::filesystem::create_symlink(repo / "scenes" / "PlayRig.json", dir_ / "scenes" / "PlayRig.json");
    Picture("levels/cover.png", 200, 200, Color(0.9f, 0.2f, 0.2f, 1));
    Picture("levels/lid.png", 200, 100, Color(0.2f, 0.3f, 0.9f, 1));
    WriteJson("levels/plain.json", Json{{"shader", "Sprites/Default"}});

    index = Json::parse(R"({"type": "LevelIndexData", "subsceneIndices": [], "subIndices": [], "levelIconIndices_Config_1": []})");
    for (int i = 0; i < 21; ++i) {
      index["subsceneIndices"].push_back(1);
      index["subIndices"].push_back(0);
      index["levelIconIndices_Config_1"].push_back(i);
    }
    subscene = Json::parse(R"({"objects": [{"name": "Pool", "components": [
      {"type": "SubLevelPoolController", "subLevelPool": "levels/pool.json"}]}]})");
    pool = Json::parse(R"({"type": "SubLevelPool", "levelPrefabs_1": ["levels/level.json"]})");
    level = Json::parse(R"({
      "name": "fixture level", "id": "root",
      "components": [
        {"type": "LevelController", "description": "Rub the cover away", "designId": 9001, "stages": [
          {"rendererMasks": ["cover"], "hintMasks": ["cover"], "objectDisabled": null, "objectEnabled": "stage1"},
          {"rendererMasks": ["lid"], "hintMasks": ["lid"], "objectDisabled": null, "objectEnabled": null}]},
        {"type": "LevelSolution", "stages": [
          {"points": [[-0.8, 0], [0.8, 0]]},
          {"points": [[-0.5, -3], [0.5, -3]]}]}],
      "children": [
        {"name": "cover", "id": "cover", "components": [
          {"type": "SpriteRenderer", "sprite": "levels/cover.png", "material": "materials/SpriteErasable.json", "sortingOrder": 10},
          {"type": "SpriteRendererMask"}]},
        {"name": "Stage1_Enabled", "id": "stage1", "active": false, "children": [
          {"name": "lid", "id": "lid", "position": [0, -3, 0], "components": [
            {"type": "SpriteRenderer", "sprite": "levels/lid.png", "material": "materials/SpriteErasable.json", "sortingOrder": 11},
            {"type": "SpriteRendererMask"}],
           "children": [
            {"name": "Stage2_Valid", "components": [{"type": "PointCollection", "points": [[0, 0]]}]}]}]},
        {"name": "Stage1_Valid", "components": [{"type": "PointCollection", "points": [[-0.5, 0], [0.5, 0]]}]}]
    })");
  }

  void TearDown() override {
    Assets::SetRoot(previousRoot_);
    Assets::ClearCache();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
  }

  // Writes the fixture (after the test changed it) and points the content folder at it.
  void Write() {
    WriteJson("levels/index.json", index);
    WriteJson("scenes/LevelSubscene_1.json", subscene);
    WriteJson("levels/pool.json", pool);
    WriteJson("levels/level.json", level);
    Assets::ClearCache();
    Assets::SetRoot(dir_.string());
  }

  void WriteJson(const std::string& rel, const Json& j) {
    std::ofstream(dir_ / rel) << j.dump(1);
  }
  void Picture(const std::string& rel, int w, int h, Color c) {
    Texture t(w, h, TextureFormat::RGBA32);
    t.Fill(c);
    ASSERT_TRUE(WritePng((dir_ / rel).string(), t));
  }

  // The play rig's brush gets `skin` (an EraserProperty) instead of the shipped starter skin.
  void UseRigSkin(const Json& skin) {
    const std::filesystem::path rig = dir_ / "scenes" / "PlayRig.json";
    std::ifstream in(std::filesystem::absolute(previousRoot_) / "scenes" / "PlayRig.json");
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string from = "erasers/eraser_0.json", to = "levels/rig_skin.json";
    text.replace(text.find(from), from.size(), to);
    std::filesystem::remove(rig);  // a link to the shipped scene: never written through
    std::ofstream(rig) << text;
    WriteJson("levels/rig_skin.json", skin);
  }

  // The template's children and components by name, for the cases to change.
  Json& Child(const std::string& name) {
    for (Json& c : level["children"])
      if (c["name"] == name) return c;
    throw std::runtime_error("no child " + name);
  }
  Json& Stage(int k) { return level["components"][0]["stages"][k]; }
  Json& Solution(int k) { return level["components"][1]["stages"][k]; }

  Json index, subscene, pool, level;
  std::filesystem::path dir_;
  std::string previousRoot_;
};

}  // namespace qv::test
