// The shaders materials refer to by name: plain sprites, the brush, the erasable layers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/core/log.h"
#include "platform/render/render.h"
#include "platform/render/render_raster.h"

namespace qv {
namespace {

// Shades the pixels of a mesh draw in two ways: coloured, alpha-blended layers that a mask may
// hide, and brush stamps that keep the maximum. The sprite and skeleton shaders differ in name and
// in whether they pass the mask on to the shared DrawColoured. Each draw takes its inputs from the
// DrawCall by property id, then hands the rasterizer a function that runs per pixel.
const int kMainTex = Shader::PropertyToID("_MainTex");
const int kMaskTex = Shader::PropertyToID("_MaskTex");
const int kColor = Shader::PropertyToID("_Color");
const int kVPMatrix = Shader::PropertyToID("_VPMatrix");
const int kEraseEdge = Shader::PropertyToID("_EraseEdge");

// Needs lo < hi. With 0 and 1, x = 0.25 gives 0.0625 * 2.5, about 0.156.
inline float Smoothstep(float lo, float hi, float x) {
  const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// "_MainTex" x vertex colour x renderer colour x "_Color", alpha blended; optionally hidden
// where the mask is high.
void DrawColoured(const DrawCall& c, bool masked) {
  // These shared pointers keep the textures alive while the raw pointers below are in use.
  const TexturePtr tex = c.Texture(kMainTex);
  const TexturePtr mask = masked ? c.Texture(kMaskTex) : nullptr;
  // A missing, released or zero-width texture draws as plain white; a mask in that state hides
  // nothing.
  const Texture* texP = tex && tex->IsCreated() && tex->width() ? tex.get() : nullptr;
  const Texture* maskP = mask && mask->IsCreated() && mask->width() ? mask.get() : nullptr;
  const Color tint = c.tint * c.ColorOf(kColor, colors::White);
  // The lower limit keeps lo below hi, so Smoothstep never divides by zero. An edge of 0.2 fades
  // between mask values 0.4 and 0.6; the default of 1 fades over the whole range.
  const float edge = std::clamp(c.Float(kEraseEdge, 1.0f), 0.002f, 1.0f);
  const float lo = 0.5f - edge * 0.5f, hi = 0.5f + edge * 0.5f;
  // The fast path returns false for a draw it does not take, which then falls through to the
  // per-pixel loop. ReferencePaths() forces that loop.
  if (!raster::ReferencePaths() && raster::DrawSpriteFast(c, texP, maskP, tint, lo, hi)) return;
  const TextureFormat fmt = c.target->format();
  raster::RasterizeMesh(c, c.viewProjection * c.model, [&](int, int, const raster::Varyings& v, uint8_t* px) {
    Color s = texP ? texP->Sample({v.u, v.v}) : colors::White;
    s *= Color(v.r, v.g, v.b, v.a) * tint;
    // Mask values up to lo leave alpha alone, 0.5 halves it, and from hi upward the pixel
    // vanishes.
    if (maskP) s.a *= 1.0f - Smoothstep(lo, hi, maskP->Sample({v.u, v.v}).r);
    raster::BlendAlpha(fmt, px, s);
  });
}

class SpriteDefaultShader : public Shader {
 public:
  SpriteDefaultShader() : Shader(shader_names::kSpriteDefault) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, false); }
};

class SkeletonDefaultShader : public Shader {
 public:
  SkeletonDefaultShader() : Shader(shader_names::kSkeletonDefault) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, false); }
};

class SpriteErasableShader : public Shader {
 public:
  SpriteErasableShader() : Shader(shader_names::kSpriteErasable) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, true); }
};

class SkeletonErasableShader : public Shader {
 public:
  SkeletonErasableShader() : Shader(shader_names::kSkeletonErasable) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, true); }
};

// Skinning happens on the CPU before the draw, so the skinned layer shades like a sprite.
class SpriteSkinErasableShader : public Shader {
 public:
  SpriteSkinErasableShader() : Shader(shader_names::kSpriteSkinErasable) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, true); }
};

// Stamps: value = the stamp image's opacity, the target keeps the maximum so overlapping
// stamps never add up past full.
class BrushShader : public Shader {
 public:
  BrushShader() : Shader(shader_names::kBrush) {}
  void Draw(const DrawCall& c) const override {
    const TexturePtr tex = c.Texture(kMainTex);
    const Texture* texP = tex && tex->IsCreated() && tex->width() ? tex.get() : nullptr;
    const Mat4* vp = c.Matrix(kVPMatrix);
    // A "_VPMatrix" on the material takes the place of the draw's own view-projection.
    const Mat4 mvp = (vp ? *vp : c.viewProjection) * c.model;
    const TextureFormat fmt = c.target->format();
    // RGB24 samples always have alpha 1, which would stamp the full rectangle, so red serves as
    // the opacity there.
    const bool rgb = texP && texP->format() == TextureFormat::RGB24;
    raster::RasterizeMesh(c, mvp, [&](int, int, const raster::Varyings& v, uint8_t* px) {
      // Without a texture the whole mesh stamps at full strength.
      float value = 1.0f;
      if (texP) {
        const Color s = texP->Sample({v.u, v.v});
        value = rgb ? s.r : s.a;
      }
      // Zero cannot raise a maximum, so those pixels are skipped.
      if (value > 0) raster::BlendMax(fmt, px, value);
    });
  }
};

}  // namespace

QV_REGISTER_SHADER(SpriteDefaultShader)
QV_REGISTER_SHADER(SkeletonDefaultShader)
QV_REGISTER_SHADER(SpriteErasableShader)
QV_REGISTER_SHADER(SkeletonErasableShader)
QV_REGISTER_SHADER(SpriteSkinErasableShader)
QV_REGISTER_SHADER(BrushShader)

}  // namespace qv
