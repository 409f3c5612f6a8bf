#include <random>

#include "erasing_fixture.h"

namespace qv::test {
namespace {

class EraserBrushTest : public ErasingScene {};

TEST_F(EraserBrushTest, OnePositionBuildsOneQuad) {
  brush->UpdateMesh({Vec2(1, 2)});
  const Mesh& m = *brush->brushMesh;
  const Vec2 h = brush->haflSize;
  EXPECT_NEAR(h.x, 0.32f, 1e-6f);  // 64 pixels at 100 per unit, halved
  ASSERT_EQ(m.vertices.size(), 4u);
  EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3}));
  EXPECT_EQ(m.vertices[0], Vec3(1 - h.x, 2 - h.y, 0));
  EXPECT_EQ(m.vertices[1], Vec3(1 - h.x, 2 + h.y, 0));
  EXPECT_EQ(m.vertices[2], Vec3(1 + h.x, 2 - h.y, 0));
  EXPECT_EQ(m.vertices[3], Vec3(1 + h.x, 2 + h.y, 0));
  EXPECT_EQ(m.uv, (std::vector<Vec2>{{0, 0}, {0, 1}, {1, 0}, {1, 1}}));
  EXPECT_TRUE(m.isDynamic());
  EXPECT_NEAR(m.bounds().extents.x, h.x, 1e-6f);
  // Kept buffers: a longer strip and then a shorter one build exactly that many quads.
  brush->UpdateMesh({Vec2(0), Vec2(1), Vec2(2)});
  brush->UpdateMesh({Vec2(5, 5), Vec2(6, 6)});
  ASSERT_EQ(m.vertices.size(), 8u);
  EXPECT_EQ(m.triangles, (std::vector<uint32_t>{0, 1, 2, 2, 1, 3, 4, 5, 6, 6, 5, 7}));
  EXPECT_EQ(m.vertices[7], Vec3(6 + h.x, 6 + h.y, 0));
}

TEST_F(EraserBrushTest, SkinScaleSizesTheStampAndEveryApplyRaisesTheEvent) {
  int applied = 0;
  brush->ApplyPropertyEvent = [&] { ++applied; };
  const Vec2 one = brush->haflSize;
  auto big = Skin("eraser_big", 64, 2.0f, 0.5f);
  brush->SetProperty(big);
  EXPECT_NEAR(brush->haflSize.x, one.x * 2, 1e-6f);
  EXPECT_NEAR(brush->haflSize.y, one.y * 2, 1e-6f);
  EXPECT_EQ(brush->detectPointRadius, 0.5f);
  EXPECT_EQ(brush->transform().localScale, Vec3(2));
  EXPECT_EQ(brush->GetSprite(), big->spriteMask);
  EXPECT_EQ(brush->transform().GetChild(0)->gameObject()->GetComponent<SpriteRenderer>()->sprite, big->spriteDisplay);
  brush->SetProperty(big);
  EXPECT_EQ(applied, 2);
  brush->eraserProperty = nullptr;
  brush->ApplyProperty();
  EXPECT_EQ(applied, 2) << "no skin: nothing changes";
  // Hidden by its renderers only: bounds, and so the stamp size, stay valid.
  brush->SetVisible(false);
  EXPECT_TRUE(brush->gameObject()->activeSelf());
  brush->Initialize();
  EXPECT_NEAR(brush->haflSize.x, one.x * 2, 1e-6f);
}

// On the brush target: a skin's scale sizes the stamp drawn, not just the quad.
TEST_F(EraserBrushTest, SkinScaleSizesTheStampOnTheBrushTarget) {
  struct Lit {
    int width = 0, height = 0, count = 0;
  };
  auto press = [&](float scale) {
    brush->SetProperty(Skin("eraser_s", 64, scale, 0.2f));
    controller->StartStage({});  // no points: each lift completes, so each press a new stage
    inject.Down(Screen({0.3f, -0.4f}));
    Frame();
    const RenderTexture& t = *controller->brushRenderTexture;
    int x0 = t.width(), x1 = -1, y0 = t.height(), y1 = -1;
    Lit lit;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x)
        if (t.data()[y * t.stride() + x]) {
          x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
          ++lit.count;
        }
    lit.width = x1 - x0 + 1;
    lit.height = y1 - y0 + 1;
    inject.Up(Screen({0.3f, -0.4f}));
    Frame();
    return lit;
  };
  const Lit one = press(1), two = press(2), back = press(1);
  // 64 skin pixels at 100 per unit, on a 1024-pixel target over the 5.4-unit view: 121 pixels.
  EXPECT_NEAR(one.width, 0.64 * 1024 / 5.4, 3);
  EXPECT_NEAR(two.width, 2 * one.width, 3);
  EXPECT_NEAR(two.height, 2 * one.height, 3);
  EXPECT_NEAR(double(two.count) / one.count, 4, 0.15);
  EXPECT_EQ(back.count, one.count) << "the smaller skin again: the larger stamp is cleared away";
}

TEST_F(EraserBrushTest, ShownOnlyWhileAFingerIsDown) {
  auto* display = brush->transform().GetChild(0)->gameObject()->GetComponent<SpriteRenderer>();
  EXPECT_FALSE(display->enabled());
  inject.Down(Screen({1, 1}));
  Frame();
  EXPECT_TRUE(display->enabled());
  EXPECT_FALSE(brush->spriteRenderer->enabled()) << "the stamp renderer stays as authored (off)";
  auto drawn = FrameRenderer::CollectRenderers();
  EXPECT_NE(std::find(drawn.begin(), drawn.end(), display), drawn.end());
  inject.Up(Screen({1, 1}));
  Frame();
  EXPECT_FALSE(display->enabled());
}

// A soft blob off the centre, with a ramp: symmetric along neither axis, or (evenX) along x only.
TexturePtr Lopsided(int size, bool evenX) {
  auto t = std::make_shared<Texture>(size, size, TextureFormat::R8);
  uint8_t* px = t->MutableData();
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const double u = (x + 0.5) / size, v = (y + 0.5) / size;
      const double d = std::hypot(u - (evenX ? 0.5 : 0.4), v - 0.6) / 0.35;
      const double k = std::clamp((1 - d) / 0.5, 0.0, 1.0) * (evenX ? 1.0 : 0.7 + 0.3 * u);
      px[y * size + x] = static_cast<uint8_t>(std::lround(k * 255));
    }
  return t;
}

// Stamps at random sub-pixel places for each brush and size, compared with exact bilinear
// sampling: round brushes (whose mirrored phases share tables), lopsided ones (which share
// none, or only along one axis), on targets whose rows are and are not whole 32-byte chunks.
// The same stamps into a target with padded rows give the same pixels and leave the padding.
// (The strip goes a few stamps at a time, planned and fetched together.)
TEST(BrushStampKernel, WithinOneLevelOfTheExactStamp) {
  std::mt19937 rng(7);
  std::uniform_real_distribution<double> pos(-20, 100);
  const std::pair<const char*, TexturePtr> images[] = {{"disc 64", SoftDisc(64)},
                                                       {"disc 128", SoftDisc(128)},
                                                       {"lopsided 96", Lopsided(96, false)},
                                                       {"even along x 80", Lopsided(80, true)}};
  for (const auto& [what, image] : images)
    for (double size : {16.0, 23.7, 64.0, 128.0})
      for (int W : {160, 150}) {
        const BrushImage plane = BrushImage::From(*image);
        BrushStampKernel k;
        k.Prepare(*image, size, size * 0.75);
        const int H = 140, padded = W + 45;
        std::vector<uint8_t> got(W * H, 0), wide(padded * H, 0);
        std::vector<double> want(W * H, 0);
        std::vector<Vec2> corners;
        IntRect all;
        // Corners on pixel centres (the first covered centre is the edge itself), then at random.
        const Vec2 onCentres[] = {{10.5f, 20.5f}, {-3.5f, 0.5f}, {0.5f, -7.5f}};
        for (int s = 0; s < 43; ++s) {
          const Vec2 c = s < 3 ? onCentres[s] : Vec2(static_cast<float>(pos(rng)), static_cast<float>(pos(rng)));
          corners.push_back(c);
          all = all.Union(k.Stamp(got.data(), W, H, W, c.x, c.y));
          for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
              want[y * W + x] = std::max(want[y * W + x], plane.StampValue(c.x, c.y, size, size * 0.75, x, y));
        }
        // The strip at once (each stamp planned while the one before is written), into padded rows.
        EXPECT_EQ(k.StampMany(wide.data(), W, H, padded, corners), all);
        double worst = 0;
        for (int i = 0; i < W * H; ++i) worst = std::max(worst, std::abs(got[i] / 255.0 - want[i]));
        EXPECT_LE(worst, 1.0 / 255 + 1e-9) << what << " size " << size << " width " << W << " phases " << k.phases();
        int differ = 0, padding = 0;
        for (int y = 0; y < H; ++y)
          for (int x = 0; x < padded; ++x) (x < W ? differ : padding) += wide[y * padded + x] != (x < W ? got[y * W + x] : 0);
        EXPECT_EQ(differ, 0) << what << " size " << size << ": padded rows hold other pixels";
        EXPECT_EQ(padding, 0) << what << " size " << size << ": written past the row";
      }
}

// The shader stamps the controller's strip through the kernel and agrees with the generic
// brush shader; a strip it cannot take (a rotated camera) still draws, through the generic one.
// Both draw the same pixels into a target with padded rows (as the brush target has).
TEST_F(EraserBrushTest, StampShaderMatchesTheGenericBrush) {
  brush->UpdateMesh({Vec2(0.013f, 0.021f), Vec2(-1.337f, 2.1f), Vec2(2.5f, -4.0f)});
  auto generic = Material::Create(shader_names::kBrush);
  generic->SetTexture("_MainTex", brush->GetSprite()->texture());
  generic->SetMatrix("_VPMatrix", camera->viewProjectionMatrix());
  auto stamp = Material::Create(shader_names::kBrushStamp);
  stamp->SetTexture("_MainTex", brush->GetSprite()->texture());
  auto draw = [&](Material& m, const Mat4& vp, int stride = 0) {
    m.SetMatrix("_VPMatrix", vp);
    auto t = RenderTexture::Create(1024, 1024, 0, TextureFormat::R8, stride);
    Graphics::DrawMesh(*t, *brush->brushMesh, Mat4(1), m);
    return t;
  };
  const int padded = PaddedStride(1024, TextureFormat::R8);
  ASSERT_GT(padded, 1024);
  const Mat4 vp = camera->viewProjectionMatrix();
  const Mat4 rotated = vp * glm::rotate(Mat4(1), 0.3f, Vec3(0, 0, 1));
  for (const Mat4& m : {vp, rotated}) {
    auto a = draw(*generic, m), b = draw(*stamp, m);
    int worst = 0, lit = 0;
    for (int i = 0; i < 1024 * 1024; ++i) {
      worst = std::max(worst, std::abs(int(a->data()[i]) - int(b->data()[i])));
      lit += b->data()[i] > 0;
    }
    EXPECT_GT(lit, 3 * 1000);
    EXPECT_LE(worst, 2) << "generic float sampling and the kernel differ by rounding only";
    EXPECT_EQ(a->dirtyRect().Intersect(b->dirtyRect()), b->dirtyRect());
    for (Material* mat : {generic.get(), stamp.get()}) {
      auto wide = draw(*mat, m, padded);
      EXPECT_EQ(wide->stride(), padded);
      EXPECT_EQ(PackedPixels(*wide), PackedPixels(mat == stamp.get() ? *b : *a)) << mat->shader()->name();
      EXPECT_EQ(wide->dirtyRect(), (mat == stamp.get() ? b : a)->dirtyRect());
    }
  }
}

}  // namespace
}  // namespace qv::test
