/*
 * Checks the measurement that turns a stamp sprite's opacity into the circle it clears completely
 * and the furthest distance it touches, both in world units. Drawn shapes with known geometry test
 * the measurement itself, and a faint stamp tests its opacity limit. The shipped skins are then
 * measured the same way, and the radius stored in each is compared with the result, so the circle
 * used for judging points agrees with the picture the player sees.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "erasing/eraser_property.h"
#include "erasing/stamp_reach.h"
#include "platform/core/content.h"

namespace qv {
namespace {

// A stamp of w x h texels (y down from the top row), opaque inside the test, transparent outside.
template <class Inside>
SpritePtr Stamp(int w, int h, Inside inside) {
  // Each texel is tested at its centre, hence the added 0.5; a shape's edge is therefore only
  // accurate to about a texel, which the tolerances below allow for.
  auto t = std::make_shared<Texture>(w, h, TextureFormat::RGBA32);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) t->SetPixel(x, y, inside(x + 0.5f, y + 0.5f) ? colors::White : colors::Clear);
  return Sprite::Create(t, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
}

TEST(StampReachTest, MeasuresTheClearedCircleAndTheReachOfKnownShapes) {
  struct Row {
    const char* what;
    SpritePtr stamp;
    float scale;
    float radius, reach;  // world units, expected within a few texels
    Vec2 centre;
  };
  // The radius is captured by value because the returned function outlives the call that received
  // it.
  auto disc = [](float r) { return [r](float x, float y) { return std::hypot(x - 50, y - 50) < r; }; };
  // The square has a half side of 30 texels, so its corners lie 30 * sqrt(2) = 42.4 texels out.
  // The offset disc's centre is 25 texels right and 25 up, 35.4 from the middle, and its radius of
  // 20 brings the reach to about 55.4. Rows run downwards, so row 25 becomes a positive y.
  const Row rows[] = {
      {"a disc of radius 40 texels at 100 per unit", Stamp(100, 100, disc(40)), 1.0f, 0.40f, 0.40f, {0, 0}},
      {"the same disc at scale 0.5 is half as large", Stamp(100, 100, disc(40)), 0.5f, 0.20f, 0.20f, {0, 0}},
      {"a square 60 texels wide: the inscribed circle, the corners reach", Stamp(100, 100,
          [](float x, float y) { return std::abs(x - 50) < 30 && std::abs(y - 50) < 30; }), 1.0f, 0.30f, 0.424f, {0, 0}},
      {"a disc off the finger, in the top-right: its own circle and centre",
       Stamp(100, 100, [](float x, float y) { return std::hypot(x - 75, y - 25) < 20; }), 1.0f, 0.20f, 0.555f,
       {0.25f, 0.25f}},
      {"nothing opaque clears nothing", Stamp(100, 100, [](float, float) { return false; }), 1.0f, 0.0f, 0.0f, {0, 0}},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.what);
    const StampReach m = MeasureStamp(*r.stamp, r.scale);
    const float texel = r.scale / 100;
    EXPECT_NEAR(m.clearedRadius, r.radius, 2.5f * texel + 1e-4f);
    // Unlike the check above, this one has no tolerance: an estimate may fall short but must not
    // exceed the true radius.
    EXPECT_LE(m.clearedRadius, r.radius) << "never judged larger than what is cleared";
    EXPECT_NEAR(m.reach, r.reach, 2.0f * texel + 1e-4f);
    EXPECT_NEAR(m.clearedCentre.x, r.centre.x, 1.5f * texel);
    EXPECT_NEAR(m.clearedCentre.y, r.centre.y, 1.5f * texel);
  }
}

TEST(StampReachTest, AFaintStampClearsNothingCompletely) {
  auto t = std::make_shared<Texture>(64, 64, TextureFormat::RGBA32);
  t->Fill(Color(1, 1, 1, 0.9f));  // hides 90 %: the cover still shows through
  const StampReach m = MeasureStamp(*Sprite::Create(t, Rect{0, 0, 64, 64}), 1.0f);
  EXPECT_EQ(m.clearedRadius, 0.0f);
  // The faint stamp still has a reach: its half width alone is 32 texels, or 0.32 units.
  EXPECT_GT(m.reach, 0.3f);
}

// Every shipped skin: the judged circle in its file is the one its stamp clears, neither larger
// (a point judged uncovered under visible cover) nor clearly smaller (cleared but not judged).
TEST(StampReachTest, EveryShippedSkinJudgesTheCircleItsStampClears) {
  Engine engine;
  int skins = 0;
  for (const auto& entry : std::filesystem::directory_iterator(Assets::Root() + "/erasers")) {
    const std::string file = entry.path().filename().string();
    if (file.rfind("eraser_", 0) != 0 || file == "eraser_pool.json") continue;
    SCOPED_TRACE(file);
    const auto skin = Assets::Load<EraserProperty>("erasers/" + file);
    ASSERT_TRUE(skin->spriteMask);
    const StampReach m = MeasureStamp(*skin->spriteMask, skin->scale);
    // World size of one texel of this skin, used as the slack for the lower bound.
    const float texel = skin->scale / skin->spriteMask->pixelsPerUnit();
    EXPECT_GT(skin->detectPointRadius, 0.1f) << "a skin must clear a usable circle";
    EXPECT_GE(skin->detectPointRadius, m.clearedRadius - texel) << "judged clearly smaller than what is cleared";
    // The upper bound is measured round the skin's own offset, since a circle of the right size in
    // the wrong place would also cover points that are still hidden.
    EXPECT_LE(skin->detectPointRadius,
              ClearedRadiusAround(*skin->spriteMask, skin->scale, skin->detectPointOffset) + 0.002f)
        << "judged beyond what the stamp clears round (" << skin->detectPointOffset.x << ", "
        << skin->detectPointOffset.y << ")";
    EXPECT_LT(skin->detectPointRadius, m.reach);
    ++skins;
  }
  // Without a minimum count, a directory with no matching files would pass with nothing checked.
  EXPECT_GE(skins, 12);
}

}  // namespace
}  // namespace qv
