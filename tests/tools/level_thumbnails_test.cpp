// The level authors' preview tools: the icon table check as written, the preview routine over a
// range of the shipped templates, and a write that fails naming its path.
#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>

#include "level/level_controller.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "tools/level_authoring.h"
#include "tools/level_thumbnails.h"

namespace qv {
namespace {

// Runs the level authors' tools for real and reads back what they log, report or write to disk.
// The preview tests share a fixture that owns an output folder, while the description and
// screenshot tests each make and remove a path of their own. Several expectations rest on the
// shipped level table, whose length is read at run time so that added levels do not break them.
TEST(IconTableFindTest, RepeatsLogTheValueAndItsPlaceAmongTheDistinctValues) {
  struct Case {
    std::vector<int> icons;
    // Each line is "value-place", the place counting from 0 among the distinct values in order of
    // first appearance. For {4, 8, 9, 9, 8} the distinct values are 4, 8, 9, so the second 9 logs
    // "9-2" and then the second 8 logs "8-1".
    std::vector<std::string> lines;
  } cases[] = {
      {{3, 5, 3, 3}, {"3-0", "3-0"}},
      {{5, 5, 7, 7}, {"5-0", "7-1"}},
      {{1, 2, 3}, {}},
      {{}, {}},
      {{4, 8, 9, 9, 8}, {"9-2", "8-1"}},
  };
  for (const Case& c : cases) {
    LevelIndexData table;
    table.levelIconIndices_Config_1 = c.icons;
    // A new capture for each case, made before Find runs, so lines do not carry over from the case
    // before.
    log::LogCapture logs;
    EXPECT_EQ(table.Find(), static_cast<int>(c.lines.size()));
    std::vector<std::string> got;
    for (const log::Line& l : logs.Lines()) got.push_back(l.text);
    EXPECT_EQ(got, c.lines);
  }
}

// The process id in the folder's name keeps test processes running side by side apart. Tests
// within one process share the path, so it is cleared both before and after each.
struct ThumbnailTest : ::testing::Test {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("qv_thumbs_" + std::to_string(::getpid()));
  void SetUp() override { std::filesystem::remove_all(dir); }
  void TearDown() override { std::filesystem::remove_all(dir); }
  static std::vector<std::string> Names(const ThumbnailReport& r) {
    std::vector<std::string> out;
    for (const auto& p : r.written) out.push_back(p.filename().string());
    return out;
  }
};

TEST_F(ThumbnailTest, ARangePastTheTemplatesStopsAtTheLastAndOneStartingPastThemWritesNothing) {
  ThumbnailSettings s;
  s.outDir = dir / "a" / "b";  // made by the tool
  s.width = 54;
  s.height = 96;
  // The shipped levels end with a contiguous run whose design ids are 1000 + their number.
  const int last = Assets::Load<LevelIndexData>("levels/LevelIndexData.json")->MaxLevel();
  // Guards the arithmetic below: last - 2 has to be a real level within the run whose design ids
  // follow the level numbers.
  ASSERT_GT(last, 20);
  s.from = last - 2;
  // Far past the table, so the range has to be cut at the last level. With 30 levels the files
  // would be 1028.png, 1029.png and 1030.png.
  s.to = 300;
  const ThumbnailReport tail = RunThumbnails(s);
  EXPECT_TRUE(tail.ok());
  const auto png = [](int level) { return std::to_string(1000 + level) + ".png"; };
  EXPECT_EQ(Names(tail), (std::vector<std::string>{png(last - 2), png(last - 1), png(last)}));
  TexturePtr preview = LoadPng((s.outDir / png(last)).string());
  ASSERT_TRUE(preview);
  EXPECT_EQ(preview->width(), 54);
  EXPECT_EQ(preview->height(), 96);
  EXPECT_GT(preview->GetPixel(27, 48).a, 0.99f) << "the level is drawn, opaque";

  // `to` is still 300, so the whole range now lies past the templates. The report is checked and
  // not the folder, which still holds the three earlier previews.
  s.from = last + 1;
  const ThumbnailReport none = RunThumbnails(s);
  EXPECT_TRUE(none.ok());
  EXPECT_TRUE(none.written.empty());
}

TEST_F(ThumbnailTest, EachPreviewIsTheAverageOfTheCameraPictureTwiceItsSize) {
  ThumbnailSettings s;
  s.outDir = dir;
  s.width = 27;
  s.height = 48;
  s.from = s.to = 1;
  ASSERT_EQ(RunThumbnails(s).written.size(), 1u);
  // Both runs name their file 1001.png, so the larger one needs its own folder or it would replace
  // the smaller.
  s.outDir = dir / "big";
  s.width = 54;
  s.height = 96;
  ASSERT_EQ(RunThumbnails(s).written.size(), 1u);
  TexturePtr small = LoadPng((dir / "1001.png").string());
  TexturePtr big = LoadPng((dir / "big" / "1001.png").string());
  ASSERT_TRUE(small && big);
  // A large flat area (the sky) reads the same at both sizes: a mean, not a pick of one pixel.
  const Color a = small->GetPixel(3, 3), b = big->GetPixel(7, 7);
  // At half the size, small pixel (3, 3) covers big pixels 6 to 7 on both axes, so (7, 7) shows
  // the same spot. Alpha is left out.
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 0.03f) << "channel " << i;
}

TEST_F(ThumbnailTest, AWriteThatFailsIsReportedWithItsPath) {
  std::filesystem::create_directories(dir);
  { std::ofstream(dir / "file") << "not a folder"; }
  ThumbnailSettings s;
  // "file" is a regular file, so no folder can be made beneath it and the write fails whatever the
  // user's permissions.
  s.outDir = dir / "file" / "previews";
  s.width = 27;
  s.height = 48;
  s.from = 1;
  s.to = 2;
  log::LogCapture logs;
  const ThumbnailReport r = RunThumbnails(s);
  EXPECT_FALSE(r.ok());
  ASSERT_EQ(r.failures.size(), 2u) << "the routine goes on after a failed write";
  EXPECT_NE(r.failures[0].find((s.outDir / "1001.png").string()), std::string::npos) << r.failures[0];
  EXPECT_TRUE(logs.Contains(log::Level::Error, (s.outDir / "1001.png").string()));
}

TEST(LevelDescriptionsTest, OneEntryPerLevelInPlayOrderWithItsDesignAndTask) {
  const auto out = std::filesystem::temp_directory_path() / ("qv_desc_" + std::to_string(::getpid()) + ".json");
  ASSERT_TRUE(WriteLevelDescriptions(out));
  const Json j = Json::parse(std::ifstream(out));
  const int last = Assets::Load<LevelIndexData>("levels/LevelIndexData.json")->MaxLevel();
  ASSERT_GT(last, 20);
  // The size is asserted first because the checks below index the list: entry 0 is level 1 and
  // entry last - 1 is level `last`.
  ASSERT_EQ(j["datas"].size(), static_cast<size_t>(last));
  EXPECT_EQ(j["datas"][0]["levelGame"], 1);
  EXPECT_EQ(j["datas"][0]["levelDesign"], 1001);
  EXPECT_EQ(j["datas"][0]["text"], "Find the sun!");
  EXPECT_EQ(j["datas"][last - 1]["levelGame"], last);
  std::filesystem::remove(out);
}

TEST(SaveRenderTextureTest, TheSpaceKeyWritesWhatTheMainCameraSeesAsRgb) {
  const auto out = std::filesystem::temp_directory_path() / ("qv_saved_" + std::to_string(::getpid())) / "shot.png";
  // The output folder is removed too, so the component has to create it before it can write.
  std::filesystem::remove_all(out.parent_path());
  Engine engine;
  FrameRenderer::Get().SetSize(90, 160);
  InputSystem input(engine);
  GameObject* cam = engine.CreateGameObject("Main Camera");
  cam->tag = "MainCamera";
  // Nothing else is in the scene, so the picture is the plain red background, which the centre
  // pixel checks below.
  cam->AddComponent<Camera>()->backgroundColor = Color(1, 0, 0, 1);
  auto* saver = engine.CreateGameObject("Saver")->AddComponent<SaveRenderTexture>();
  saver->path = out.string();
  engine.Step(1.0 / 60);
  EXPECT_FALSE(std::filesystem::exists(out)) << "nothing until the key";
  // A queued key takes effect in the next Step, so each press is followed by one frame before the
  // file is looked for.
  input.QueueKey(KeyCode::Return, true);
  engine.Step(1.0 / 60);
  EXPECT_FALSE(std::filesystem::exists(out)) << "only the space key";
  input.QueueKey(KeyCode::Space, true);
  engine.Step(1.0 / 60);
  TexturePtr shot = LoadPng(out.string());
  ASSERT_TRUE(shot);
  EXPECT_EQ(shot->format(), TextureFormat::RGB24);
  EXPECT_EQ(shot->width(), 90);
  EXPECT_NEAR(shot->GetPixel(45, 80).r, 1, 1e-3);
  EXPECT_FALSE(cam->GetComponent<Camera>()->targetTexture) << "the camera's own output is given back";
  // The frame size is shared by the whole process; later tests expect 1080 x 1920.
  FrameRenderer::Get().SetSize(1080, 1920);
  std::filesystem::remove_all(out.parent_path());
}

}  // namespace
}  // namespace qv
