// The shaders materials refer to by name: plain sprites, the brush, the erasable layers.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "platform/log.h"
#include "platform/render.h"
#include "platform/render_raster.h"

namespace qv {
namespace {

const int kMainTex = Shader::PropertyToID("_MainTex");
const int kMaskTex = Shader::PropertyToID("_MaskTex");
const int kColor = Shader::PropertyToID("_Color");
const int kVPMatrix = Shader::PropertyToID("_VPMatrix");
const int kEraseEdge = Shader::PropertyToID("_EraseEdge");

// Needs lo < hi, since it divides by their difference. With lo 0.25, hi 0.75 and x 0.375, t is
// 0.25 and the result is 0.0625 * 2.5 = 0.15625.
inline float Smoothstep(float lo, float hi, float x) {
  const float t = std::clamp((x - lo) / (hi - lo), 0.0f, 1.0f);
  return t * t * (3.0f - 2.0f * t);
}

// Bilinear fetch from an 8-bit texture at 16.16 texel coordinates (texel centres at .5
// already subtracted), clamped to the edge; channel by channel, 0..255.
struct FixedSampler {
  const uint8_t* px = nullptr;
  int w = 0, h = 0, bpp = 0, stride = 0;
  explicit FixedSampler(const Texture* t) {
    if (!t) return;
    px = t->data(), w = t->width(), h = t->height(), bpp = t->bytesPerPixel(), stride = t->stride();
  }
  // N must equal the texture's bytes per pixel: the inner path finds a right-hand neighbour N
  // bytes on, while the edge path steps by bpp.
  template <int N>
  inline void Fetch(int64_t U, int64_t V, int* out) const {
    const int64_t ix = U >> 16, iy = V >> 16;
    // Only the top 8 of the 16 fraction bits are kept: U = 0x18000 gives texel 1 with weight 128,
    // halfway to texel 2.
    const int fx = static_cast<int>((U >> 8) & 255), fy = static_cast<int>((V >> 8) & 255);
    // The limits are w - 1 and h - 1 because the right and lower neighbours are read too. Negative
    // coordinates shift down to negative indexes and so take the clamped path.
    if (ix >= 0 && iy >= 0 && ix < w - 1 && iy < h - 1) {
      const uint8_t* a = px + static_cast<size_t>(iy) * stride + static_cast<size_t>(ix) * N;
      const uint8_t* c = a + stride;
      for (int k = 0; k < N; ++k) {
        const int top = a[k] * (256 - fx) + a[k + N] * fx, bot = c[k] * (256 - fx) + c[k + N] * fx;
        // The four weights add up to 65536, so adding 32768 rounds to nearest. Halfway between 0
        // and 255 on one row, top is 32640 and the result is 128.
        out[k] = (top * (256 - fy) + bot * fy + 32768) >> 16;
      }
      return;
    }
    const int x0 = static_cast<int>(std::clamp<int64_t>(ix, 0, w - 1)), x1 = static_cast<int>(std::clamp<int64_t>(ix + 1, 0, w - 1));
    const int y0 = static_cast<int>(std::clamp<int64_t>(iy, 0, h - 1)), y1 = static_cast<int>(std::clamp<int64_t>(iy + 1, 0, h - 1));
    const uint8_t* a = px + static_cast<size_t>(y0) * stride + static_cast<size_t>(x0) * bpp;
    const uint8_t* b = px + static_cast<size_t>(y0) * stride + static_cast<size_t>(x1) * bpp;
    const uint8_t* c = px + static_cast<size_t>(y1) * stride + static_cast<size_t>(x0) * bpp;
    const uint8_t* d = px + static_cast<size_t>(y1) * stride + static_cast<size_t>(x1) * bpp;
    for (int k = 0; k < N; ++k) {
      const int top = a[k] * (256 - fx) + b[k] * fx, bot = c[k] * (256 - fx) + d[k] * fx;
      out[k] = (top * (256 - fy) + bot * fy + 32768) >> 16;
    }
  }
};

// Two 8-bit lanes per 16 bits: lerps all four channels of packed RGBA with two multiplies each.
inline uint32_t Lerp4(uint32_t a, uint32_t b, uint32_t f) {  // f in 0..255
  // Each lane peaks at 255 * 256 = 65280, which fits in 16 bits, so no carry reaches its
  // neighbour. The result rounds down: 0 and 255 at f = 128 give 127.
  const uint32_t rb = (((a & 0x00FF00FFu) * (256 - f) + (b & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  const uint32_t ga = ((((a >> 8) & 0x00FF00FFu) * (256 - f) + ((b >> 8) & 0x00FF00FFu) * f) >> 8) & 0x00FF00FFu;
  return rb | (ga << 8);
}

inline uint32_t Load32(const uint8_t* p) {
  uint32_t v;
  // Copying the bytes makes the read valid at any alignment, where a cast pointer would not be.
  std::memcpy(&v, p, 4);
  return v;
}

// Packed bilinear RGBA fetch (bytes in memory order R, G, B, A).
inline uint32_t FetchRGBA(const FixedSampler& t, int64_t U, int64_t V) {
  const int64_t ix = U >> 16, iy = V >> 16;
  const uint32_t fx = static_cast<uint32_t>((U >> 8) & 255), fy = static_cast<uint32_t>((V >> 8) & 255);
  const uint8_t *a, *b, *c, *d;
  if (ix >= 0 && iy >= 0 && ix < t.w - 1 && iy < t.h - 1) {
    a = t.px + static_cast<size_t>(iy) * t.stride + static_cast<size_t>(ix) * 4;
    b = a + 4, c = a + t.stride, d = c + 4;
  } else {
    const size_t x0 = static_cast<size_t>(std::clamp<int64_t>(ix, 0, t.w - 1)) * 4;
    const size_t x1 = static_cast<size_t>(std::clamp<int64_t>(ix + 1, 0, t.w - 1)) * 4;
    const size_t y0 = static_cast<size_t>(std::clamp<int64_t>(iy, 0, t.h - 1)) * t.stride;
    const size_t y1 = static_cast<size_t>(std::clamp<int64_t>(iy + 1, 0, t.h - 1)) * t.stride;
    a = t.px + y0 + x0, b = t.px + y0 + x1, c = t.px + y1 + x0, d = t.px + y1 + x1;
  }
  return Lerp4(Lerp4(Load32(a), Load32(b), fx), Lerp4(Load32(c), Load32(d), fx), fy);
}

// Rounded x / 255 without a division, for products of two bytes: 12800 gives 50 and 65025 gives
// 255.
inline int Div255(int x) { return (x + 128 + ((x + 128) >> 8)) >> 8; }

// The integer path for the common case: RGBA target, RGBA (or no) texture, single-channel mask.
bool DrawColouredFast(const DrawCall& c, const Texture* tex, const Texture* mask, const Color& tint, float lo, float hi) {
  // All these checks come before the first pixel is written, so after a false the caller can draw
  // the whole mesh by the general path without blending twice.
  if (c.target->format() != TextureFormat::RGBA32) return false;
  if (tex && tex->format() != TextureFormat::RGBA32) return false;
  if (mask && mask->format() != TextureFormat::R8) return false;
  if (tex && tex->filterMode != FilterMode::Bilinear) return false;
  uint8_t lut[256];
  // Maps a mask byte to the share of alpha that stays, so the smoothstep runs 256 times per draw
  // and not once per pixel. With lo 0 and hi 1, mask 0 keeps 255 and mask 255 keeps 0.
  for (int m = 0; m < 256; ++m) lut[m] = mask ? raster::ToByte(1.0f - Smoothstep(lo, hi, m / 255.0f)) : 255;
  const bool vertexColours = c.mesh->colors.size() == c.mesh->vertices.size();
  const FixedSampler ts(tex), ms(mask);
  const float tw = tex ? float(tex->width()) : 0, th = tex ? float(tex->height()) : 0;
  const float mw = mask ? float(mask->width()) : 0, mh = mask ? float(mask->height()) : 0;
  // Texels whose bilinear footprint can reach a written mask texel.
  const IntRect md = mask ? mask->dirtyRect() : IntRect{};
  // A fetch at index i reads texels i and i + 1, so the range starts one before the rectangle. For
  // texels 10 up to but excluding 20, indexes 9 to 19 qualify.
  const int64_t mx0 = md.x0 - 1, mx1 = md.x1, my0 = md.y0 - 1, my1 = md.y1;
  // With nothing written to the mask there is nothing to erase, so the mask lookup is dropped for
  // the whole draw.
  if (mask && md.Empty()) mask = nullptr;
  // floor rounds negative values down, the same way the later >> 16 does; a plain cast would round
  // them towards zero.
  auto fixedOf = [](float v) { return static_cast<int64_t>(std::floor(v * 65536.0f)); };
  raster::RasterizeSpans(c, c.viewProjection * c.model,
                         [&](int, int x0, int x1, raster::Varyings v, const raster::Varyings& dx, uint8_t* row) {
    int64_t U = 0, V = 0, dU = 0, dV = 0, MU = 0, MV = 0, dMU = 0, dMV = 0;
    // v grows upwards while rows are stored downwards, hence 1 - v and the negated row step. The
    // half texel moves coordinates to texel centres and belongs to the start only, not to the
    // steps: u = 0.5 on a width of 4 gives 1.5, or 98304.
    if (tex) U = fixedOf(v.u * tw - 0.5f), V = fixedOf((1 - v.v) * th - 0.5f), dU = fixedOf(dx.u * tw), dV = fixedOf(-dx.v * th);
    if (mask) MU = fixedOf(v.u * mw - 0.5f), MV = fixedOf((1 - v.v) * mh - 0.5f), dMU = fixedOf(dx.u * mw), dMV = fixedOf(-dx.v * mh);
    int k[4] = {256, 256, 256, 256};  // colour factors, 256 = 1
    auto factors = [&](const raster::Varyings& at) {
      const Color f = (vertexColours ? Color(at.r, at.g, at.b, at.a) : Color(1)) * tint;
      // Scaling to 256 and not 255 leaves a factor of 1 exact: (255 * 256 + 128) >> 8 is 255
      // again. A factor of 0.5 becomes 128 and turns 255 into 128.
      for (int i = 0; i < 4; ++i) k[i] = static_cast<int>(std::clamp(f[i], 0.0f, 1.0f) * 256.0f + 0.5f);
    };
    factors(v);
    uint8_t* p = row + static_cast<size_t>(x0) * 4;
    for (int x = x0; x <= x1; ++x, p += 4, U += dU, V += dV, MU += dMU, MV += dMV) {
      // Without vertex colours the factors are the same along the span, so the ones set before the
      // loop serve every pixel. With them, the first pixel is skipped here because its factors are
      // already set.
      if (vertexColours && x != x0) {
        v.r += dx.r, v.g += dx.g, v.b += dx.b, v.a += dx.a;
        factors(v);
      }
      int s[4] = {255, 255, 255, 255};
      if (tex) {
        // The bytes are unpacked from the lowest up, which yields R, G, B, A on a little-endian
        // machine.
        const uint32_t t = FetchRGBA(ts, U, V);
        s[0] = t & 255, s[1] = (t >> 8) & 255, s[2] = (t >> 16) & 255, s[3] = t >> 24;
      }
      int a = (s[3] * k[3] + 128) >> 8;
      // Outside the mask's written rectangle every texel is zero: nothing is erased there.
      if (mask && a && (MU >> 16) >= mx0 && (MU >> 16) < mx1 && (MV >> 16) >= my0 && (MV >> 16) < my1) {
        int m;
        ms.Fetch<1>(MU, MV, &m);
        a = Div255(a * lut[m]);
      }
      if (a <= 0) continue;
      // Full alpha hides the target completely, so the colour is stored without reading or
      // blending what was there.
      if (a == 255) {
        for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>((s[i] * k[i] + 128) >> 8);
        p[3] = 255;
        continue;
      }
      const int ia = 255 - a;
      for (int i = 0; i < 3; ++i) p[i] = static_cast<uint8_t>(Div255(((s[i] * k[i] + 128) >> 8) * a + p[i] * ia));
      // Coverage builds up without passing 255: source 128 over target 128 gives 128 + 64 = 192,
      // and over a target of 255 it stays 255.
      p[3] = static_cast<uint8_t>(a + Div255(p[3] * ia));
    }
  });
  return true;
}

// "_MainTex" x vertex colour x renderer colour x "_Color", alpha blended; optionally hidden
// where the mask is high.
void DrawColoured(const DrawCall& c, bool masked) {
  const TexturePtr tex = c.Texture(kMainTex);
  const TexturePtr mask = masked ? c.Texture(kMaskTex) : nullptr;
  // A texture that is absent, not created or of zero width counts as none, and the draw then uses
  // plain white; a mask in that state erases nothing.
  const Texture* texP = tex && tex->IsCreated() && tex->width() ? tex.get() : nullptr;
  const Texture* maskP = mask && mask->IsCreated() && mask->width() ? mask.get() : nullptr;
  const Color tint = c.tint * c.ColorOf(kColor, colors::White);
  // The lower bound keeps hi above lo, which Smoothstep divides by. An edge of 0.2 gives lo 0.4
  // and hi 0.6: mask values up to 0.4 erase nothing, those from 0.6 erase fully, with a soft ramp
  // between.
  const float edge = std::clamp(c.Float(kEraseEdge, 1.0f), 0.002f, 1.0f);
  const float lo = 0.5f - edge * 0.5f, hi = 0.5f + edge * 0.5f;
  if (DrawColouredFast(c, texP, maskP, tint, lo, hi)) return;
  const TextureFormat fmt = c.target->format();
  // The general path does the same shading in floats, sampling through the texture itself, and so
  // takes the formats and filter modes the integer path turned down.
  raster::RasterizeMesh(c, c.viewProjection * c.model, [&](int, int, const raster::Varyings& v, uint8_t* px) {
    Color s = texP ? texP->Sample({v.u, v.v}) : colors::White;
    s *= Color(v.r, v.g, v.b, v.a) * tint;
    if (maskP) s.a *= 1.0f - Smoothstep(lo, hi, maskP->Sample({v.u, v.v}).r);
    raster::BlendAlpha(fmt, px, s);
  });
}

class SpriteDefaultShader : public Shader {
 public:
  SpriteDefaultShader() : Shader(shader_names::kSpriteDefault) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, false); }
};

// Shades exactly as SpriteDefaultShader does; only the registered name differs.
class SkeletonDefaultShader : public Shader {
 public:
  SkeletonDefaultShader() : Shader(shader_names::kSkeletonDefault) {}
  void Draw(const DrawCall& c) const override { DrawColoured(c, false); }
};

// Passing true makes the draw look up "_MaskTex"; the unmasked shaders ignore that texture even
// when the material has one.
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
    // A "_VPMatrix" set for the draw takes the place of the call's own view-projection, so a stamp
    // can be placed independently of the camera; the model matrix applies in both cases.
    const Mat4 mvp = (vp ? *vp : c.viewProjection) * c.model;
    const TextureFormat fmt = c.target->format();
    // RGB24 has no alpha channel, so the opacity of such a stamp is read from red.
    const bool rgb = texP && texP->format() == TextureFormat::RGB24;
    raster::RasterizeMesh(c, mvp, [&](int, int, const raster::Varyings& v, uint8_t* px) {
      // Without a stamp image the mesh is filled at full strength.
      float value = 1.0f;
      if (texP) {
        const Color s = texP->Sample({v.u, v.v});
        value = rgb ? s.r : s.a;
      }
      if (value > 0) raster::BlendMax(fmt, px, value);
    });
  }
};

}  // namespace

// The classes sit in an unnamed namespace, so they can only be registered from within this file.
QV_REGISTER_SHADER(SpriteDefaultShader)
QV_REGISTER_SHADER(SkeletonDefaultShader)
QV_REGISTER_SHADER(SpriteErasableShader)
QV_REGISTER_SHADER(SkeletonErasableShader)
QV_REGISTER_SHADER(SpriteSkinErasableShader)
QV_REGISTER_SHADER(BrushShader)

}  // namespace qv
