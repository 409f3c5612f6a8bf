// The main screen's small behaviours: press feedback through real taps, the eraser pulse and the
// safe-area fit.
#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"
#include "support/process_fixture.h"
#include "ui/screen_fitting.h"
#include "ui/small_behaviours.h"

namespace qv {
namespace {

// Steps small UI components through engine frames at a fixed 60 per second and checks the scales
// and sizes they leave behind. Presses go in as queued pointer events and reach the button during
// the next step, as real taps would. Components that read their fields on waking are added while
// waking is suspended, filled in, and then resumed. Screen size, safe area and the unsafe-area
// ratio are shared by the process, so tests that change them put them back.
constexpr double kFrame = 1.0 / 60;

// A canvas with one 200 x 200 button that counts its clicks. The closing step in SetUp lets the
// new objects go through a frame before the first pointer event arrives.
struct PressFixture : qv::test::ProcessFixture {
  Engine engine;
  // Declared after the engine because it is built from it; members are made in this order and
  // destroyed in reverse.
  InputSystem input{engine};
  GameObject* buttonGo = nullptr;
  int clicks = 0;

  void SetUp() override {
    FrameRenderer::Get().SetSize(1080, 1920);
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<CanvasScaler>();
    canvas->AddComponent<Canvas>();
    buttonGo = engine.CreateGameObject("Button", &canvas->transform());
    auto* rt = buttonGo->AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(200, 200);
    buttonGo->AddComponent<Image>();
    buttonGo->AddComponent<Button>()->onClick.AddListener([this] { ++clicks; });
    buttonGo->AddComponent<ScaleButtonAnimation>();
    engine.Step(kFrame);
  }
  float Scale() const { return buttonGo->transform().localScale.x; }
  void Steps(double seconds) {
    // The small slack stops rounding in the summed time from adding a frame: 0.1 s is 6 frames and
    // 0.3 s is 18.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  static constexpr Vec2 kCentre{540, 960};
};

TEST_F(PressFixture, AHeldPressShrinksToNineTenthsAndTheReleaseGrowsBack) {
  input.QueueDown(0, kCentre);
  Steps(0.3);
  EXPECT_NEAR(Scale(), 0.9f, 1e-4);
  EXPECT_TRUE(buttonGo->GetComponent<Button>()->isPressed()) << "the tint shows the press too";
  input.QueueUp(0, kCentre);
  // Six frames into the release the scale is still on its way; the nine that follow bring it back
  // to full size.
  Steps(0.1);
  EXPECT_GT(Scale(), 0.9f);
  EXPECT_LT(Scale(), 1.0f);
  Steps(0.15);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
  EXPECT_EQ(clicks, 1);
}

TEST_F(PressFixture, AShortPressGrowsBackFromWhereTheShrinkStopped) {
  input.QueueDown(0, kCentre);
  Steps(0.1);
  const float reached = Scale();
  EXPECT_GT(reached, 0.9f);
  EXPECT_LT(reached, 1.0f);
  input.QueueUp(0, kCentre);
  engine.Step(kFrame);
  const float afterRelease = Scale();
  // One frame after the release the scale may hold or grow but not fall, which would mean the
  // shrink was still running. The slack covers float rounding.
  EXPECT_GE(afterRelease, reached - 1e-4f) << "the shrink does not go on after the release";
  Steps(0.2);
  EXPECT_NEAR(Scale(), 1.0f, 1e-4);
}

TEST_F(PressFixture, AControlHiddenByItsOwnPressComesBackAtFullSize) {
  // The next button hides itself when pressed; at the next win it must not show shrunk.
  buttonGo->GetComponent<Button>()->onClick.AddListener([this] { buttonGo->SetActive(false); });
  input.QueueDown(0, kCentre);
  Steps(0.3);
  input.QueueUp(0, kCentre);
  // The release is what clicks, so the button hides itself within this step, while it is still
  // shrunk.
  engine.Step(kFrame);
  ASSERT_FALSE(buttonGo->activeSelf());
  buttonGo->SetActive(true);
  // Read before another step, so full size must already be there on showing and cannot come from
  // an animation. The steps after it make sure that no leftover tween moves the scale again.
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  Steps(0.3);
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
}

TEST(EraserButtonAnimTest, PulsesAfterItsDelayAndRepeats) {
  Engine engine;
  GameObject* go = engine.CreateGameObject("Eraser");
  // Awake is held back until the fields are set; otherwise the component would wake with its
  // default delay and curve.
  engine.SuspendAwake();
  auto* anim = go->AddComponent<EraserButtonAnim>();
  anim->curve = AnimationCurve({{0, 0}, {0.5f, 1}, {1, 0}});  // out and back
  anim->targetScale = Vec2(1.2f, 1.2f);
  anim->duration = 0.6f;
  anim->loopInterval = 1.0f;
  anim->delayTime = 0.5f;
  engine.ResumeAwake(go);
  // Steps forward to time t and reads the scale. The clock is carried between calls and never runs
  // back, so the times asked for must rise.
  auto scaleAt = [&](double t, double& clock) {
    while (clock < t - 1e-9) {
      engine.Step(kFrame);
      clock += kFrame;
    }
    return go->transform().localScale.x;
  };
  double clock = 0;
  EXPECT_FLOAT_EQ(scaleAt(0.4, clock), 1.0f) << "still waiting";
  // The delay ends at 0.5 s and the curve peaks halfway through the 0.6 s pulse, at 0.8 s. The
  // pulse ends at 1.1 s and the 1 s rest at 2.1 s, so 1.5 s is at rest and the next peak falls at
  // 2.4 s.
  EXPECT_NEAR(scaleAt(0.8, clock), 1.2f, 0.02f) << "the top of the first pulse";
  EXPECT_NEAR(scaleAt(1.5, clock), 1.0f, 0.02f) << "resting";
  EXPECT_NEAR(scaleAt(2.4, clock), 1.2f, 0.02f) << "the second pulse, 1.6 s after the first";
  EXPECT_FLOAT_EQ(go->transform().localScale.z, 1.0f);
}

struct SafeAreaCase {
  const char* what;
  Rect safe;        // pixels, y from the bottom
  bool size, position;
  // The unsafe share of the screen's height times the canvas height: 90 of 2400 pixels is 0.0375,
  // and 0.0375 x 1920 gives 72.
  float growth;     // canvas units added to the height
  float drop;       // canvas units moved down
  // gtest prints a failing parameter through this; without it the struct would appear as raw
  // bytes.
  friend void PrintTo(const SafeAreaCase& c, std::ostream* os) { *os << c.what; }
};

class SafeAreaTest : public ::testing::TestWithParam<SafeAreaCase> {};

TEST_P(SafeAreaTest, TargetMakesRoomForTheTopBand) {
  const SafeAreaCase& c = GetParam();
  Engine engine;
  FrameRenderer::Get().SetSize(1080, 2400);
  Screen::SetSafeArea(c.safe);
  // Static, so it outlives a test. Resetting it here and at the end keeps one case from using the
  // ratio of another.
  AvoidSafeArea::unsafeAreaRatio = -1;
  GameObject* canvas = engine.CreateGameObject("Canvas");
  auto* canvasRect = canvas->AddComponent<RectTransform>();
  canvasRect->sizeDelta = Vec2(1080, 1920);
  GameObject* bars[2] = {};
  for (GameObject*& bar : bars) {
    bar = engine.CreateGameObject("Bar", &canvas->transform());
    auto* rt = bar->AddComponent<RectTransform>();
    rt->sizeDelta = Vec2(1080, 300);
    rt->anchoredPosition = Vec2(0, -150);
  }
  // The bars wake one after the other, so the second meets a ratio that the first has already
  // worked out and must still get the same result.
  for (GameObject* bar : bars) {
    engine.SuspendAwake();
    auto* fit = bar->AddComponent<AvoidSafeArea>();
    fit->rectTransformCanvas = canvasRect;
    fit->rectTransformTarget = bar->GetComponent<RectTransform>();
    fit->updateSize = c.size;
    fit->updatePosition = c.position;
    engine.ResumeAwake(bar);
  }
  for (GameObject* bar : bars) {  // both use the one ratio
    auto* rt = bar->GetComponent<RectTransform>();
    EXPECT_NEAR(rt->sizeDelta.y, 300 + c.growth, 1e-3) << c.what;
    EXPECT_NEAR(rt->anchoredPosition.y, -150 - c.drop, 1e-3) << c.what;
    EXPECT_FLOAT_EQ(rt->sizeDelta.x, 1080) << c.what;
  }
  Screen::ResetSafeArea();
  AvoidSafeArea::unsafeAreaRatio = -1;
  FrameRenderer::Get().SetSize(1080, 1920);
}

// The top band is what remains above y + height. In the last row 120 + 2280 reaches 2400, so
// nothing is cut off at the top although the bottom is.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeAreaTest,
    ::testing::Values(SafeAreaCase{"no cut-out", {0, 0, 1080, 2400}, true, true, 0, 0},
                      SafeAreaCase{"a 90 px notch grows the bar", {0, 0, 1080, 2310}, true, false, 72, 0},
                      SafeAreaCase{"and moves it with both set", {0, 0, 1080, 2310}, true, true, 72, 72},
                      SafeAreaCase{"a bottom bar is not the top band", {0, 120, 1080, 2280}, true, false, 0, 0}));

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(CanvasAspectFitTest, TallScreensMatchTheWidthOthersTheHeight) {
  struct Case {
    int w, h;
    float match;
    float canvasWidth;  // canvas units across the screen after the fit
  };
  // A match of 0 scales by width, 1 by height. 540 x 1200 at 0 gives 540 / 1080 = 0.5 pixels per
  // unit and a canvas 1080 wide; 720 x 960 at 1 gives 960 / 1920 = 0.5 and a canvas 1440 wide.
  for (Case c : {Case{540, 960, 1, 1080}, {1080, 1920, 1, 1080}, {540, 1200, 0, 1080}, {1080, 2400, 0, 1080},
                 {720, 960, 1, 1440}}) {
    Engine engine;
    FrameRenderer::Get().SetSize(c.w, c.h);
    GameObject* go = engine.CreateGameObject("Canvas");
    engine.SuspendAwake();
    go->AddComponent<RectTransform>();
    auto* scaler = go->AddComponent<CanvasScaler>();
    // Starts at 1, so the rows that expect 0 prove that the component changed it.
    scaler->matchWidthOrHeight = 1;
    go->AddComponent<Canvas>();
    go->AddComponent<CanvasAspectFit>();
    engine.ResumeAwake(go);
    EXPECT_FLOAT_EQ(scaler->matchWidthOrHeight, c.match) << c.w << "x" << c.h;
    const float k = scaler->ScaleFactorFor(Vec2(c.w, c.h));
    EXPECT_NEAR(c.w / k, c.canvasWidth, 0.5f) << c.w << "x" << c.h;
  }
  FrameRenderer::Get().SetSize(1080, 1920);
}

}  // namespace
}  // namespace qv

namespace qv {
namespace {

TEST(ImageFitScreenTest, TheImageCoversTheCanvasWithoutStretching) {
  const Vec2 ref(1080, 1920);
  struct Case {
    Vec2 screen;
    float match;
    // The larger of canvas / image over the two axes, so the image leaves no gap on either. For
    // 720 x 960 the canvas is 1440 x 1920: 1440 / 1080 = 1.333 beats 1920 / 1920 = 1.
    float scale;
  };
  for (Case c : {Case{{1080, 1920}, 1, 1}, {{540, 960}, 1, 1},
                 {{1080, 2400}, 0.5f, std::sqrt(1.25f)},  // k = sqrt(1.25), canvas 966 x 2147
                 {{1080, 2400}, 0, 1.25f},               // canvas 1080 x 2400
                 {{720, 960}, 1, 1.3333334f}}) {         // canvas 1440 x 1920
    EXPECT_NEAR(ImageFitScreen::CoverScale(c.screen, ref, c.match, ref), c.scale, 1e-4)
        << c.screen.x << "x" << c.screen.y << " match " << c.match;
  }
  // Applied on first activation, to the image's own scale.
  Engine engine;
  FrameRenderer::Get().SetSize(720, 960);
  GameObject* canvasGo = engine.CreateGameObject("Canvas");
  canvasGo->AddComponent<RectTransform>();
  canvasGo->AddComponent<CanvasScaler>()->matchWidthOrHeight = 1;
  auto* canvas = canvasGo->AddComponent<Canvas>();
  GameObject* bg = engine.CreateGameObject("Background", &canvasGo->transform());
  bg->AddComponent<RectTransform>()->sizeDelta = ref;
  auto* img = bg->AddComponent<Image>();
  auto* fit = bg->AddComponent<ImageFitScreen>();
  // Filled in after AddComponent without suspending Awake, so the fit has to happen in the step
  // below, when both references are set.
  fit->canvas = canvas;
  fit->image = img;
  engine.Step(1.0 / 60);
  EXPECT_NEAR(bg->transform().localScale.x, 1.3333334f, 1e-4);
  // Equal to the x scale even though the height alone would need just 1: scaling one axis would
  // stretch the picture.
  EXPECT_NEAR(bg->transform().localScale.y, 1.3333334f, 1e-4);
  FrameRenderer::Get().SetSize(1080, 1920);
}

}  // namespace
}  // namespace qv
