/*
 * Checks the arithmetic that turns anchors, pivots, offsets and the canvas scale into rectangles,
 * and how that layout stays in step with the object's transform. Sizes and screen rectangles can
 * be read straight after a field is changed, while the transform's position is written only by a
 * layout pass, which the tests trigger by rendering the canvas. Screen size and safe area are
 * process-wide, so they have to be put back after a test.
 */
#include <cmath>

#include "ui_support.h"

namespace qv::uitest {
namespace {

// The probe is declared in the shared header, but its registration stands in this one source file,
// so including the header elsewhere does not repeat it.
QV_REGISTER_COMPONENT(PlayAreaProbe)

using Layout = UiFixture;

TEST_F(Layout, AnchorsAndPivotPlaceFixedAndStretchedRectangles) {
  // A 1000 x 800 panel at the canvas centre; its rectangle is (-500, -400) .. (500, 400).
  auto* panel = Box("Panel", nullptr, {0, 0}, {1000, 800});
  struct Case {
    const char* name;
    Vec2 amin, amax, pos, size, pivot;
    Rect rect;            // own space
    Vec2 localPosition;   // pivot inside the panel
    Rect screen;          // pixels
  };
  // Size is the anchor span times the panel's size plus the size delta, and the own-space
  // rectangle starts at minus pivot times size. For "stretched" that is 1000 - 20 = 980 wide,
  // starting at -490. The local position is the anchor point plus the offset: for the top-right
  // corner, 500 - 10 = 490 and 400 - 10 = 390. Screen y names the upper edge, so the left column
  // starts at 960 + 400 - 700 = 660.
  const Case cases[] = {
      {"fixed", {0.5f, 0.5f}, {0.5f, 0.5f}, {10, 20}, {100, 50}, {0.5f, 0.5f}, {-50, -25, 100, 50}, {10, 20},
       {540 + 10 - 50, 960 - 20 - 25, 100, 50}},
      {"stretched", {0, 0}, {1, 1}, {0, 0}, {-20, -40}, {0.5f, 0.5f}, {-490, -380, 980, 760}, {0, 0},
       {540 - 490, 960 - 380, 980, 760}},
      {"top-right corner", {1, 1}, {1, 1}, {-10, -10}, {200, 100}, {1, 1}, {-200, -100, 200, 100}, {490, 390},
       {540 + 290, 960 - 390, 200, 100}},
      {"top band", {0, 1}, {1, 1}, {0, -5}, {0, 150}, {0.5f, 1}, {-500, -150, 1000, 150}, {0, 395},
       {40, 960 - 395, 1000, 150}},
      {"left column, pivot bottom-left", {0, 0}, {0, 1}, {30, 0}, {120, -100}, {0, 0}, {0, 0, 120, 700}, {-470, -400},
       {540 - 470, 960 + 400 - 700, 120, 700}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto* rt = Element(c.name, panel->gameObject(), c.amin, c.amax, c.pos, c.size, c.pivot);
    const Rect r = rt->rect();
    EXPECT_FLOAT_EQ(r.x, c.rect.x);
    EXPECT_FLOAT_EQ(r.y, c.rect.y);
    EXPECT_FLOAT_EQ(r.width, c.rect.width);
    EXPECT_FLOAT_EQ(r.height, c.rect.height);
    const Vec2 lp = rt->LayoutLocalPosition();
    EXPECT_FLOAT_EQ(lp.x, c.localPosition.x);
    EXPECT_FLOAT_EQ(lp.y, c.localPosition.y);
    const Rect s = rt->ScreenRect();
    EXPECT_NEAR(s.x, c.screen.x, 1e-3);
    EXPECT_NEAR(s.y, c.screen.y, 1e-3);
    EXPECT_NEAR(s.width, c.screen.width, 1e-3);
    EXPECT_NEAR(s.height, c.screen.height, 1e-3);
  }
}

TEST_F(Layout, StretchedRectangleFollowsItsParentsSize) {
  auto* panel = Box("Panel", nullptr, {0, 0}, {400, 300});
  auto* fill = Element("Fill", panel->gameObject(), {0, 0}, {1, 1}, {0, 0}, {-40, -40});
  EXPECT_FLOAT_EQ(fill->size().x, 360);
  panel->sizeDelta = {600, 500};
  EXPECT_FLOAT_EQ(fill->size().x, 560);
  EXPECT_FLOAT_EQ(fill->size().y, 460);
  // The requested size is reached through the delta alone: the parent is 500 high, so 100 needs a
  // delta of 100 - 500 = -400.
  fill->SetSizeWithCurrentAnchors(RectTransform::Axis::Vertical, 100);
  EXPECT_FLOAT_EQ(fill->size().y, 100);
  EXPECT_FLOAT_EQ(fill->sizeDelta.y, -400);
}

TEST_F(Layout, TransformMovesAndAnchoredPositionStayInStep) {
  auto* box = Box("Box", nullptr, {100, 50}, {80, 80});
  // The draw (or raycast) pass writes the layout into the transform.
  RenderTexture frame(1080, 1920, 0, TextureFormat::RGBA32);
  canvas->Render(frame);
  EXPECT_FLOAT_EQ(box->transform().localPosition.x, 100);
  EXPECT_FLOAT_EQ(box->transform().localPosition.y, 50);
  // A world-space move of the object (a tween of its transform) moves the element.
  box->transform().localPosition.x += 30;
  // The move of 30 counts at once in the effective position and the screen rectangle; the
  // anchoredPosition field itself takes it over only in the next render.
  EXPECT_FLOAT_EQ(box->EffectiveAnchoredPosition().x, 130);
  EXPECT_NEAR(box->ScreenRect().x, 540 + 130 - 40, 1e-3);
  canvas->Render(frame);
  EXPECT_FLOAT_EQ(box->anchoredPosition.x, 130);
  // And setting the anchored position moves the transform at the next layout.
  box->SetAnchoredPosition({-20, 0});
  canvas->Render(frame);
  EXPECT_FLOAT_EQ(box->transform().localPosition.x, -20);
}

TEST_F(Layout, CanvasScaleFollowsTheMatchBetweenWidthAndHeight) {
  struct Case {
    int w, h;
    float match;
    float scale;
  };
  // Scale blends the width ratio to 1080 and the height ratio to 1920 as powers weighted by match.
  // At 1080 x 2400 the ratios are 1 and 1.25, so match 0.5 gives sqrt(1.25), about 1.118, and 0 or
  // 1 picks one ratio. When both ratios agree, match has no effect.
  const Case cases[] = {
      {1080, 2400, 0.5f, std::sqrt(1.25f)},  // 1080 x 2400 with match 0.5
      {1080, 2400, 0.0f, 1.0f},
      {1080, 2400, 1.0f, 1.25f},
      {540, 960, 0.5f, 0.5f},
      {1080, 1920, 0.3f, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << " match " << c.match);
    FrameRenderer::Get().SetSize(c.w, c.h);
    scaler->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5);
    EXPECT_NEAR(canvas->size().x, c.w / c.scale, 1e-2);
    EXPECT_NEAR(canvas->size().y, c.h / c.scale, 1e-2);
    // A full-stretch element covers the screen whatever the scale.
    auto* full = Element("Full", nullptr, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    const Rect s = full->ScreenRect();
    EXPECT_NEAR(s.x, 0, 1e-2);
    EXPECT_NEAR(s.y, 0, 1e-2);
    EXPECT_NEAR(s.width, c.w, 1e-2);
    EXPECT_NEAR(s.height, c.h, 1e-2);
    engine.DestroyImmediate(full->gameObject());
  }
  // The canvas reports its height in canvas units through its size delta, as screens expect.
  FrameRenderer::Get().SetSize(1080, 2400);
  scaler->matchWidthOrHeight = 0.5f;
  RenderTexture frame(1080, 2400, 0, TextureFormat::RGBA32);
  canvas->Render(frame);
  EXPECT_NEAR(canvasGo->GetComponent<RectTransform>()->sizeDelta.y, 2400 / std::sqrt(1.25f), 1e-2);
}

// No fixture cleans up here, so the test itself resets the safe area and the screen size for
// whatever runs next.
TEST(SafeArea, DefaultsToTheWholeScreenAndCanBeSet) {
  FrameRenderer::Get().SetSize(1080, 2400);
  EXPECT_EQ(Screen::safeArea().height, 2400);
  Screen::SetSafeArea(Rect{0, 0, 1080, 2310});
  EXPECT_EQ(Screen::safeArea().height, 2310);
  Screen::ResetSafeArea();
  EXPECT_EQ(Screen::safeArea().width, 1080);
  FrameRenderer::Get().SetSize(1080, 1920);
}

}  // namespace
}  // namespace qv::uitest
