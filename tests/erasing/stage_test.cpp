// A whole stage played by injected strokes: two overlapping sprite layers, a valid group on
// the stroke's line, an invalid group above it and a valid point on a bird that flies back and
// forth along the line. A stroke that touches the invalid group fails and restores the picture;
// the next one, along the line, solves the stage, and the rendered frame shows the background
// through the stroke's path on both layers.
#include <cstdlib>
#include <filesystem>

#include "erasing_fixture.h"
#include "platform/render/image.h"

namespace qv::test {
namespace {

class Flyer : public Component {
  QV_COMPONENT(Flyer)
 public:
  void Update() override {
    t += Time::deltaTime();
    transform().localPosition.x = 1.5f * std::sin(2.0f * t);
  }
  float t = 0;
};

class StageTest : public ErasingScene {
 protected:
  const Color kBackground{0.1f, 0.2f, 0.8f, 1};
  const Color kGreen{0.2f, 0.8f, 0.3f, 1};
  const Color kRed{0.9f, 0.2f, 0.2f, 1};

  void Build() {
    camera->backgroundColor = kBackground;
    bottom = Layer("meadow", {0, 0}, 4, kGreen, 0);
    top = Layer("cloud", {0, 0}, 2, kRed, 1);
    Points({{-1, 0}, {0, 0}, {1, 0}}, true);
    Points({{0, 1.6f}}, false);
    GameObject* bird = engine.CreateGameObject("bird");
    bird->AddComponent<Flyer>();
    Points({{0, 0}}, true, false, &bird->transform());
    controller->StartStage({Ref<RendererMask>(bottom), Ref<RendererMask>(top)});
  }
  // Pixel of the rendered frame at a world point.
  Color At(const Texture& frame, Vec2 world) const {
    const Vec2 s = Screen(world);
    return frame.GetPixel(static_cast<int>(s.x), static_cast<int>(s.y));
  }
  static float Diff(Color a, Color b) {
    return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  }

  SpriteRendererMask* bottom = nullptr;
  SpriteRendererMask* top = nullptr;
};

TEST_F(StageTest, FailedStrokeRestoresThenALineStrokeSolvesAndShowsTheBackground) {
  Build();
  // Across the invalid point: the picture comes back whole.
  std::vector<Vec2> wrong;
  for (int i = 0; i <= 30; ++i) wrong.push_back(Vec2(-1.5f + i * 0.05f, i * 1.6f / 30));
  for (int i = 0; i < 10; ++i) wrong.push_back(wrong.back());
  std::vector<Vec2> screen;
  for (Vec2 w : wrong) screen.push_back(Screen(w));
  inject.Stroke(engine, screen, 1.0 / 60);
  EXPECT_EQ(Playing(failClip), 1);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(NonZero(*bottom->maskTexture()) + NonZero(*top->maskTexture()), 0);

  // Along the line, through the bird's path, lingering at the far end.
  screen.clear();
  for (int i = 0; i <= 40; ++i) screen.push_back(Screen({-1.8f + i * 0.09f, 0}));
  for (int i = 0; i < 15; ++i) screen.push_back(screen.back());
  inject.Stroke(engine, screen, 1.0 / 60);
  ASSERT_EQ(completed, 1);
  EXPECT_EQ(Playing(successClip), 1);

  FrameRenderer& fr = FrameRenderer::Get();
  fr.SetSize(kW, kH);
  fr.Render(camera);
  const Texture& frame = *fr.frame();
  // The path shows the background through both layers; off the path each layer is intact.
  for (float x : {-1.5f, -0.9f, -0.2f, 0.0f, 0.5f, 1.0f, 1.5f})
    for (float y : {-0.1f, 0.0f, 0.1f}) EXPECT_LT(Diff(At(frame, {x, y}), kBackground), 2.5f / 255) << x << "," << y;
  EXPECT_LT(Diff(At(frame, {0, 0.7f}), kRed), 2.5f / 255);
  EXPECT_LT(Diff(At(frame, {-0.5f, -0.7f}), kRed), 2.5f / 255);
  EXPECT_LT(Diff(At(frame, {-1.6f, 1.5f}), kGreen), 2.5f / 255);
  EXPECT_LT(Diff(At(frame, {1.7f, -1.2f}), kGreen), 2.5f / 255);
  EXPECT_LT(Diff(At(frame, {0, 2.5f}), kBackground), 2.5f / 255) << "outside the layers";

  // And the whole frame against the stored golden image, within a small tolerance.
  const std::string golden = "tests/erasing/golden/stage_after_stroke.png";
  const char* out = std::getenv("QV_WRITE_GOLDEN");
  if (out) {
    std::filesystem::create_directories(std::filesystem::path(golden).parent_path());
    ASSERT_TRUE(WritePng(golden, frame));
  }
  TexturePtr want = LoadPng(golden);
  ASSERT_TRUE(want) << "missing " << golden << " (QV_WRITE_GOLDEN=1 writes it)";
  ASSERT_EQ(want->width(), frame.width());
  ASSERT_EQ(want->height(), frame.height());
  int off = 0;
  for (int y = 0; y < frame.height(); ++y)
    for (int x = 0; x < frame.width(); ++x) off += Diff(frame.GetPixel(x, y), want->GetPixel(x, y)) > 6.0f / 255;
  EXPECT_LE(off, frame.width() * frame.height() / 1000) << "pixels differing from the golden image";
}

}  // namespace
}  // namespace qv::test
