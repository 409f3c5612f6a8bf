// The game camera's size from the screen's aspect: the written interpolation and extrapolation,
// and the floor that keeps wide windows from a size of zero or less.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "ui/screen_fitting.h"

namespace qv {
namespace {

struct CameraSetupTest : ::testing::Test {
  Engine engine;
  void TearDown() override { FrameRenderer::Get().SetSize(1080, 1920); }

  // Wakes a camera with the default CameraSetup on a frame of w x h pixels.
  Camera* Fit(int w, int h) {
    FrameRenderer::Get().SetSize(w, h);
    GameObject* go = engine.CreateGameObject("Main Camera");
    auto* camera = go->AddComponent<Camera>();
    go->AddComponent<CameraSetup>();
    return camera;
  }
};

TEST_F(CameraSetupTest, SizesFollowTheAspectWithTheDefaults) {
  struct Case {
    int w, h;
    float size;
    const char* why;
  } cases[] = {
      {900, 2100, 35, "9:21, the tall end"},
      {1200, 1600, 25, "3:4, the wide end"},
      {1000, 1000, 17.222f, "square: below 25, extrapolated"},
      {900, 2200, 35.606f, "9:22: above 35, extrapolated"},
      {1080, 1920, 30.833f, "9:16 between the ends"},
  };
  for (const Case& c : cases) {
    log::LogCapture logs;
    Camera* camera = Fit(c.w, c.h);
    EXPECT_NEAR(camera->orthographicSize, c.size, 0.01f) << c.why;
    EXPECT_FALSE(logs.Contains(log::Level::Warning, "CameraSetup")) << c.why;
  }
}

TEST_F(CameraSetupTest, AWideWindowGetsTheFloorWithOneWarning) {
  log::LogCapture logs;
  Camera* camera = Fit(1920, 1080);
  auto* setup = camera->GetComponent<CameraSetup>();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 6.25f) << "a quarter of the wide end's 25";
  EXPECT_LT(setup->match, 0) << "t itself is left unclamped";
  EXPECT_EQ(logs.Count("floor"), 1);
  // Just past the point where the written rule reaches zero (about 1.55:1).
  Camera* wider = Fit(1600, 1000);
  EXPECT_FLOAT_EQ(wider->orthographicSize, 6.25f);
  setup->orthoSizeFloor = 3;
  setup->Execute();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 3) << "an authored floor holds";
}

TEST_F(CameraSetupTest, ExecuteWithValuesLeavesTheFieldsButSetsMatch) {
  Camera* camera = Fit(1080, 1920);
  auto* setup = camera->GetComponent<CameraSetup>();
  setup->Execute(Vec2(9, 21), 12.6f, Vec2(9, 16), 9.6f);
  EXPECT_NEAR(camera->orthographicSize, 9.6f, 1e-4);
  EXPECT_NEAR(setup->match, 0, 1e-5);
  EXPECT_FLOAT_EQ(setup->maxCameraOrthoSize, 35);
  EXPECT_EQ(setup->minCameraRatio, Vec2(9, 21));
}

TEST_F(CameraSetupTest, ACameraWithATargetTakesItsAspect) {
  FrameRenderer::Get().SetSize(1080, 1920);
  GameObject* go = engine.CreateGameObject("Preview Camera");
  auto* camera = go->AddComponent<Camera>();
  camera->targetTexture = RenderTexture::Create(1200, 1600, 16, TextureFormat::RGBA32);
  auto* setup = go->AddComponent<CameraSetup>();
  EXPECT_FLOAT_EQ(camera->orthographicSize, 25);
  EXPECT_FLOAT_EQ(setup->match, 0);
}

}  // namespace
}  // namespace qv
