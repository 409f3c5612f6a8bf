// Images stretched far past the frame: only what the frame shows is stretched, with the same
// pixels a whole stretch gives there, so an absurd size costs no absurd memory.
#include "ui_support.h"

namespace qv::uitest {
namespace {

using ImageStretch = UiFixture;

// A small sprite with a different colour in every texel, so any shift or resampling slip shows.
SpritePtr Gradient(int n) {
  auto tex = std::make_shared<Texture>(n, n, TextureFormat::RGBA32);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x)
      tex->SetPixel(x, y, Color(x / float(n - 1), y / float(n - 1), ((x * 7 + y * 3) % n) / float(n - 1),
                                0.5f + 0.5f * ((x + y) % 2)));
  return Sprite::Create(tex, Rect{0, 0, float(n), float(n)});
}

TEST_F(ImageStretch, AnImageLargerThanTheFrameDrawsAsTheWholeStretchWould) {
  scaler->uiScaleMode = CanvasScaler::ScaleMode::ConstantPixelSize;
  struct Case {
    const char* what;
    Image::Type type;
  };
  const Case cases[] = {{"simple", Image::Type::Simple}, {"nine-sliced", Image::Type::Sliced}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // 2100 x 2100 is more than twice a 1080 x 1920 frame (only its middle is made) but not
    // more than twice a 2200 x 2200 one (made whole).
    auto* image = Box("Huge", nullptr, {37, -23}, {2100, 2100})->gameObject()->AddComponent<Image>();
    image->sprite = Gradient(24);
    image->type = c.type;
    image->border = Vec4(5, 6, 7, 4);
    RenderTexture small(1080, 1920, 0, TextureFormat::RGBA32), big(2200, 2200, 0, TextureFormat::RGBA32);
    small.Fill(colors::Black);
    big.Fill(colors::Black);
    canvas->Render(small);
    canvas->Render(big);
    const int dx = (2200 - 1080) / 2, dy = (2200 - 1920) / 2;
    int differing = 0;
    for (int y = 0; y < 1920; y += 3)
      for (int x = 0; x < 1080; x += 3) differing += !(small.GetPixel(x, y) == big.GetPixel(x + dx, y + dy));
    EXPECT_EQ(differing, 0);
    engine.DestroyImmediate(image->gameObject());
  }
}

TEST_F(ImageStretch, AnAbsurdlyLargeImageDrawsItsVisiblePart) {
  // Stretched whole, 99999 x 99999 pixels would be 40 GB: the draw would fail to allocate.
  auto* image = Box("Absurd", nullptr, {0, 0}, {99999, 99999})->gameObject()->AddComponent<Image>();
  image->sprite = Gradient(4);
  RenderTexture frame(1080, 1920, 0, TextureFormat::RGBA32);
  frame.Fill(colors::Black);
  canvas->Render(frame);
  // The frame sees a sliver of the sprite's middle, drawn to every corner.
  for (auto [x, y] : {std::pair{540, 960}, {0, 0}, {1079, 0}, {0, 1919}, {1079, 1919}}) {
    const Color c = frame.GetPixel(x, y);
    EXPECT_GT(c.r + c.g + c.b, 0.1f) << x << "," << y;
  }
}

}  // namespace
}  // namespace qv::uitest
