#pragma once
// Pixel work shared by the UI's drawing: premultiplied blending, plain fills, the resampler
// that stretches sprites, and the small rectangle helpers. Internal to platform/ui.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "platform/ui/ui.h"

namespace qv::ui_pixels {

// x / 255 rounded, for x up to 255 * 255.
inline uint32_t Div255(uint32_t x) {
  x += 128;
  return (x + (x >> 8)) >> 8;
}

inline uint8_t Byte(float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); }

// A colour as a premultiplied modulator, 0..256 per channel (256 = unchanged).
struct Modulate {
  uint32_t r, g, b, a;
  bool identity;
  explicit Modulate(const Color& c) {
    const float al = std::clamp(c.a, 0.0f, 1.0f);
    auto q = [](float v) { return static_cast<uint32_t>(std::lround(std::clamp(v, 0.0f, 1.0f) * 256.0f)); };
    r = q(c.r * al);
    g = q(c.g * al);
    b = q(c.b * al);
    a = q(al);
    identity = r == 256 && g == 256 && b == 256 && a == 256;
  }
};

// Premultiplied source over the destination.
inline void Over(uint8_t* d, uint32_t r, uint32_t g, uint32_t b, uint32_t a) {
  const uint32_t ia = 255 - a;
  d[0] = static_cast<uint8_t>(r + Div255(d[0] * ia));
  d[1] = static_cast<uint8_t>(g + Div255(d[1] * ia));
  d[2] = static_cast<uint8_t>(b + Div255(d[2] * ia));
  d[3] = static_cast<uint8_t>(a + Div255(d[3] * ia));
}


// Premultiplied source row over the destination row, the source scaled by a256 / 256 (group
// alpha). Four pixels at a time where SSE2 is there.
void BlendRow(uint8_t* d, const uint8_t* s, int n, uint32_t a256 = 256);

void FillRect(Texture& target, const IntRect& area, const Color& c);

// Stretches texels [sx0, sx1) x [sy0, sy1) (rows top first) into a dw x dh block of a
// premultiplied RGBA buffer, of which only the samples inside `win` are made (written from
// `dst`, the window's top-left corner), each the same as in the whole block. Samples are
// clamped to the source block, so pieces of a sliced sprite never bleed into each other.
void Resample(const Texture& tex, float sx0, float sy0, float sx1, float sy1, uint8_t* dst, int dstStride, int dw,
              int dh, const IntRect& win);

// Bilinear read of a premultiplied RGBA buffer at (x, y) in pixel units (centres at +0.5);
// outside reads as clear, so edges come out antialiased.
inline void SampleRGBA(const uint8_t* px, int w, int h, float x, float y, float out[4]) {
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  out[0] = out[1] = out[2] = out[3] = 0;
  for (int k = 0; k < 4; ++k) {
    const int xx = x0 + (k & 1), yy = y0 + (k >> 1);
    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
    const float wgt = ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
    const uint8_t* p = px + (static_cast<size_t>(yy) * w + xx) * 4;
    for (int c = 0; c < 4; ++c) out[c] += p[c] * wgt;
  }
}

inline float SampleR8(const uint8_t* px, int w, int h, float x, float y) {
  x -= 0.5f;
  y -= 0.5f;
  const int x0 = static_cast<int>(std::floor(x)), y0 = static_cast<int>(std::floor(y));
  const float fx = x - x0, fy = y - y0;
  float out = 0;
  for (int k = 0; k < 4; ++k) {
    const int xx = x0 + (k & 1), yy = y0 + (k >> 1);
    if (xx < 0 || yy < 0 || xx >= w || yy >= h) continue;
    out += px[static_cast<size_t>(yy) * w + xx] * ((k & 1) ? fx : 1 - fx) * ((k >> 1) ? fy : 1 - fy);
  }
  return out;
}

// Pixel box of a transformed rectangle.
IntRect QuadBox(const UiAffine& m, const Rect& r);
// Pixel rectangle of an axis-aligned rectangle (corners rounded to pixel edges).
IntRect PixelRect(const UiAffine& m, const Rect& r);
inline IntRect TargetBox(const Texture& t) { return IntRect{0, 0, t.width(), t.height()}; }
// What of an axis-aligned stretch at `dst` to keep, in stretch pixels: all of it, so that
// moving or clipping it costs no rebuild, unless it holds more than twice the frame's pixels;
// then only the part inside `shown`.
IntRect KeptWindow(const IntRect& dst, const IntRect& shown, const Texture& target);

}  // namespace qv::ui_pixels
