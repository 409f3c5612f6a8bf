/*
 * Tests of the layer masks get their brush content from here without a stroke controller: discs
 * are written straight into the brush texture. A test starts a stage on a mask, paints, and calls
 * the mask's update, which reads the brush through the shared material. The brush keeps its
 * content between updates until it is cleared, so separate strokes need a clear in between.
 */
#pragma once
// A game camera, a brush target covering its view and helpers to paint discs into it.
#include <gtest/gtest.h>

#include <cmath>

#include "erasing/render_texture_cache.h"
#include "erasing/renderer_mask.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"
#include "platform/render/skeletal.h"
#include "support/process_fixture.h"

namespace qv::test {

class MaskFixture : public qv::test::ProcessFixture {
 protected:
  void SetUp() override {
    log::SetConsole(false);
    GameObject* camGo = engine.CreateGameObject("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().localPosition = Vec3(0, 0, -10);
    camera = camGo->AddComponent<Camera>();
    camera->backgroundColor = Color(0.05f, 0.05f, 0.1f, 1);
    // A static value shared by all masks. It is taken once, so a test that moves or resizes the
    // camera has to set it again.
    RendererMask::projectionViewMatrix = camera->viewProjectionMatrix();
    brush = RenderTexture::Create(1024, 1024, 0, TextureFormat::R8);
    maskMaterial = Material::Create(shader_names::kUVSpaceMask);
    maskMaterial->SetTexture("_MainTex", brush);
  }
  void TearDown() override { RenderTexture::SetActive(nullptr); }

  // World point of a brush texel centre.
  Vec2 BrushTexelWorld(int i, int j) const {
    const float hw = camera->orthographicSize * camera->aspect(), hh = camera->orthographicSize;
    // Row 0 is the top of the view, so world y falls as j grows.
    return Vec2(-hw + (i + 0.5f) * 2 * hw / brush->width(), hh - (j + 0.5f) * 2 * hh / brush->height());
  }
  // World size of one brush texel (x, y).
  Vec2 BrushTexelSize() const {
    return Vec2(2 * camera->orthographicSize * camera->aspect() / brush->width(),
                2 * camera->orthographicSize / brush->height());
  }

  // Sets every brush texel whose centre lies in the world disc; marks what it wrote.
  void PaintDisc(Vec2 centre, float radius) {
    uint8_t* px = brush->RawData();
    // Starts inverted, as an empty rectangle, so that the first union leaves just the first texel
    // written.
    IntRect touched{brush->width(), brush->height(), 0, 0};
    const Vec2 ts = BrushTexelSize();
    const float hw = camera->orthographicSize * camera->aspect(), hh = camera->orthographicSize;
    // The range is one texel wider on both sides because the cast truncates; the distance test
    // below makes the real choice. Clamping keeps the writes inside the target when the disc hangs
    // over the view's edge.
    const int i0 = std::max(0, int((centre.x - radius + hw) / ts.x) - 1);
    const int i1 = std::min(brush->width() - 1, int((centre.x + radius + hw) / ts.x) + 1);
    const int j0 = std::max(0, int((hh - centre.y - radius) / ts.y) - 1);
    const int j1 = std::min(brush->height() - 1, int((hh - centre.y + radius) / ts.y) + 1);
    for (int j = j0; j <= j1; ++j)
      for (int i = i0; i <= i1; ++i)
        if (glm::length(BrushTexelWorld(i, j) - centre) <= radius) {
          px[j * brush->width() + i] = 255;
          touched = touched.Union({i, j, i + 1, j + 1});
        }
    // Writing through the raw pointer bypasses drawing, so the changed area has to be reported by
    // hand for passes that look only at the dirty rectangle.
    brush->MarkDirty(touched);
  }
  void ClearBrush() {
    RenderTexture::SetActive(brush);
    Graphics::Clear(false, true, colors::Clear);
    RenderTexture::SetActive(nullptr);
  }

  // A square sprite layer of `pixels` texels, one colour, optionally with a stripe.
  SpritePtr SolidSprite(int pixels, Color c) {
    auto t = std::make_shared<Texture>(pixels, pixels, TextureFormat::RGBA32);
    t->Fill(c);
    t->name = "solid";
    return Sprite::Create(t, Rect{0, 0, float(pixels), float(pixels)});
  }

  template <class Mask>
  Mask* StartStage(Mask* m) {
    // The matrix is taken at this moment, so a layer moved later is still erased where it stood
    // unless its transformChangedOvertime flag is set.
    m->UpdateMatrix();
    m->Initialize();
    m->ResetMask();
    m->uvSpaceMaskMaterial = maskMaterial;
    return m;
  }

  static int CountAbove(const Texture& t, int threshold) {
    // Counts strictly above the threshold: 0 finds texels erased at all, 254 only those at full
    // 255.
    int n = 0;
    for (int y = 0; y < t.height(); ++y)
      for (int x = 0; x < t.width(); ++x) n += t.data()[y * t.stride() + x * t.bytesPerPixel()] > threshold;
    return n;
  }

  Engine engine;
  Camera* camera = nullptr;
  RenderTexturePtr brush;
  MaterialPtr maskMaterial;
};

}  // namespace qv::test
