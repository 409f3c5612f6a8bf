/*
 * Blends, fills and stretches four-byte premultiplied pixels on the CPU, and turns UI rectangles
 * into whole-pixel ones. A stretch runs in two passes: Taps works out for each axis which texels
 * an output sample reads and with what weight, Fetch supplies those texels as premultiplied
 * floats, and the sums are rounded to bytes with colour held at or below alpha. Blending leans on
 * that limit, since it adds the source to the faded destination in eight bits. Nothing is kept
 * between calls, and no area is clipped to the destination's buffer, so callers pass areas that
 * fit.
 */
#include "platform/ui/ui_pixels.h"

#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace qv::ui_pixels {

// With a256 in 0..256 a product is at most 255 * 256 = 65280, which fits an unsigned 16-bit lane.
// The vector loop and the scalar tail do the same arithmetic, so they agree wherever the row
// splits, provided no source colour exceeds its alpha.
void BlendRow(uint8_t* d, const uint8_t* s, int n, uint32_t a256) {
  int i = 0;
#if defined(__SSE2__)
  const __m128i zero = _mm_setzero_si128();
  const __m128i m = _mm_set1_epi16(static_cast<short>(a256));
  const __m128i c255 = _mm_set1_epi16(255);
  const __m128i c128 = _mm_set1_epi16(128);
  for (; i + 4 <= n; i += 4) {
    const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i * 4));
    const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i * 4));
    __m128i slo = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(sv, zero), m), 8);
    __m128i shi = _mm_srli_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(sv, zero), m), 8);
    // Shuffle 0xFF copies word 3, the already scaled alpha, across its pixel's four words, so one
    // subtraction gives the destination factor for each channel.
    const __m128i ialo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i iahi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
    // Div255 done in 16-bit lanes: the largest value, 255 * 255 + 128 = 65153, plus its own high
    // byte 254 is 65407, so no carry is lost.
    __m128i dlo = _mm_add_epi16(_mm_mullo_epi16(_mm_unpacklo_epi8(dv, zero), ialo), c128);
    __m128i dhi = _mm_add_epi16(_mm_mullo_epi16(_mm_unpackhi_epi8(dv, zero), iahi), c128);
    dlo = _mm_srli_epi16(_mm_add_epi16(dlo, _mm_srli_epi16(dlo, 8)), 8);
    dhi = _mm_srli_epi16(_mm_add_epi16(dhi, _mm_srli_epi16(dhi, 8)), 8);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i * 4),
                     _mm_packus_epi16(_mm_add_epi16(slo, dlo), _mm_add_epi16(shi, dhi)));
  }
#endif
  for (; i < n; ++i) {
    const uint8_t* p = s + i * 4;
    const uint32_t a = (p[3] * a256) >> 8;
    // Alpha 0 alone is no reason to skip, as premultiplied colour without alpha still adds to the
    // destination.
    if (a == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
    Over(d + i * 4, (p[0] * a256) >> 8, (p[1] * a256) >> 8, (p[2] * a256) >> 8, a);
  }
}

// `area` must lie inside the target, whose pixels are taken to be four bytes wide. The colour
// arrives with straight alpha and is premultiplied here: red 1 at alpha 0.5 becomes R = A = 128.
void FillRect(Texture& target, const IntRect& area, const Color& c) {
  if (area.Empty()) return;
  const float al = std::clamp(c.a, 0.0f, 1.0f);
  const uint8_t R = Byte(c.r * al), G = Byte(c.g * al), B = Byte(c.b * al), A = Byte(al);
  if (A == 0) return;
  uint8_t* px = target.RawData();
  const int stride = target.stride();
  // At full alpha Over would keep nothing of the destination, so the pixel is stored directly.
  // Building the word with memcpy keeps the R, G, B, A byte order on any endianness.
  if (A == 255) {
    const uint8_t pattern[4] = {R, G, B, A};
    uint32_t word;
    std::memcpy(&word, pattern, 4);
    for (int y = area.y0; y < area.y1; ++y) {
      uint32_t* row = reinterpret_cast<uint32_t*>(px + static_cast<size_t>(y) * stride) + area.x0;
      std::fill(row, row + area.Width(), word);
    }
  } else {
    for (int y = area.y0; y < area.y1; ++y) {
      uint8_t* d = px + static_cast<size_t>(y) * stride + static_cast<size_t>(area.x0) * 4;
      for (int x = area.x0; x < area.x1; ++x, d += 4) Over(d, R, G, B, A);
    }
  }
  target.MarkDirty(area);
}

namespace {

// Tent-filter taps of `n` output samples, flattened: sample j reads count[j] texels, the
// k-th at index[offset[j] + k] (already clamped, counted from the block's first texel) with
// weight w[offset[j] + k].
struct Taps {
  std::vector<int> count, offset, index;
  std::vector<float> w;
  // Maps the samples onto source texels [s0, s1) (float), clamped to texels [lo, hi).
  // Downscaling widens the tent so every texel contributes.
  Taps(float s0, float s1, int n, int lo, int hi) {
    count.resize(static_cast<size_t>(n));
    offset.resize(static_cast<size_t>(n));
    // Texels per output sample. Stretching 8 texels to 4 samples gives scale 2 and radius 2;
    // sample 0 is centred at 1, and texels -1 to 3 weigh 0.25, 0.75, 0.75, 0.25 and 0 before
    // normalising.
    const float scale = (s1 - s0) / n;
    const float radius = std::max(1.0f, scale);
    for (int j = 0; j < n; ++j) {
      const float centre = s0 + (j + 0.5f) * scale;
      const int i0 = static_cast<int>(std::floor(centre - radius));
      const int i1 = static_cast<int>(std::ceil(centre + radius));
      const size_t off = w.size();
      offset[static_cast<size_t>(j)] = static_cast<int>(off);
      float sum = 0;
      for (int i = i0; i <= i1; ++i) {
        const float wt = std::max(0.0f, 1.0f - std::abs(i + 0.5f - centre) / radius);
        w.push_back(wt);
        // Taps beyond the block repeat its edge texel and keep their weight; in the example above
        // texel -1 reads index 0.
        index.push_back(std::clamp(i, lo, hi - 1) - lo);
        sum += wt;
      }
      // With no positive weight there is nothing to divide by, so the taps are dropped and the
      // texel under the centre is read alone.
      if (sum <= 0) {
        w.resize(off);
        index.resize(off);
        w.push_back(1.0f);
        index.push_back(std::clamp(static_cast<int>(centre), lo, hi - 1) - lo);
        count[static_cast<size_t>(j)] = 1;
        continue;
      }
      // Weights that add up to 1 keep a flat colour flat, whatever the scale.
      for (size_t q = off; q < w.size(); ++q) w[q] /= sum;
      count[static_cast<size_t>(j)] = i1 - i0 + 1;
    }
  }
};

// Source texels as premultiplied floats.
inline void Fetch(const uint8_t* p, TextureFormat f, float out[4]) {
  // Filtering needs premultiplied values, or the hidden colour of clear texels would tint the
  // edges. R8 spreads its one byte over all four channels, which reads as white at that coverage.
  switch (f) {
    case TextureFormat::RGBA32: {
      const float a = p[3] / 255.0f;
      out[0] = p[0] * a;
      out[1] = p[1] * a;
      out[2] = p[2] * a;
      out[3] = p[3];
      break;
    }
    case TextureFormat::RGB24:
      out[0] = p[0];
      out[1] = p[1];
      out[2] = p[2];
      out[3] = 255;
      break;
    case TextureFormat::R8:
      out[0] = out[1] = out[2] = out[3] = p[0];
      break;
  }
}

}  // namespace

// Each texel is converted once; every sum adds its terms in tap order.
void Resample(const Texture& tex, float sx0, float sy0, float sx1, float sy1, uint8_t* dst, int dstStride, int dw,
              int dh, const IntRect& win) {
  if (dw <= 0 || dh <= 0 || sx1 <= sx0 || sy1 <= sy0 || !tex.IsCreated() || tex.width() == 0) return;
  if (win.Empty() || win.x0 < 0 || win.y0 < 0 || win.x1 > dw || win.y1 > dh) return;
  // The whole texels touched by the source rectangle, at least one per axis, even when it lies
  // outside the texture.
  const int lx = std::clamp(static_cast<int>(std::floor(sx0)), 0, tex.width() - 1);
  const int hx = std::clamp(static_cast<int>(std::ceil(sx1)), lx + 1, tex.width());
  const int ly = std::clamp(static_cast<int>(std::floor(sy0)), 0, tex.height() - 1);
  const int hy = std::clamp(static_cast<int>(std::ceil(sy1)), ly + 1, tex.height());
  // Taps are laid out for the full dw x dh block, not for the window; that is what makes a partial
  // stretch match the whole one sample for sample.
  const Taps tx(sx0, sx1, dw, lx, hx);
  const Taps ty(sy0, sy1, dh, ly, hy);
  // The source rows the window's rows read.
  int r0 = hy - ly, r1 = 0;
  // Rows counted from ly. Those no window row reads are never fetched or filtered, which pays off
  // when the window is a small part of a tall stretch.
  for (int i = win.y0; i < win.y1; ++i) {
    const size_t off = static_cast<size_t>(ty.offset[static_cast<size_t>(i)]);
    for (int k = 0; k < ty.count[static_cast<size_t>(i)]; ++k) {
      r0 = std::min(r0, ty.index[off + k]);
      r1 = std::max(r1, ty.index[off + k] + 1);
    }
  }
  const int cols = hx - lx, ww = win.Width();
  const size_t bpp = static_cast<size_t>(tex.bytesPerPixel());
  std::vector<float> src(static_cast<size_t>(cols) * 4);
  // Result of the horizontal pass: window-wide rows, the first of which is source row r0, hence
  // the `- r0` wherever it is indexed.
  std::vector<float> mid(static_cast<size_t>(std::max(0, r1 - r0)) * ww * 4, 0.0f);
  for (int y = r0; y < r1; ++y) {
    const uint8_t* row = tex.data() + static_cast<size_t>(ly + y) * tex.stride() + lx * bpp;
    for (int x = 0; x < cols; ++x) Fetch(row + x * bpp, tex.format(), &src[static_cast<size_t>(x) * 4]);
    float* out = &mid[static_cast<size_t>(y - r0) * ww * 4];
    for (int j = win.x0; j < win.x1; ++j) {
      const size_t off = static_cast<size_t>(tx.offset[static_cast<size_t>(j)]);
      const int n = tx.count[static_cast<size_t>(j)];
      float acc[4] = {0, 0, 0, 0};
      for (int k = 0; k < n; ++k) {
        const float* t = &src[static_cast<size_t>(tx.index[off + k]) * 4];
        const float wt = tx.w[off + k];
        for (int c = 0; c < 4; ++c) acc[c] += t[c] * wt;
      }
      std::memcpy(out + (j - win.x0) * 4, acc, sizeof acc);
    }
  }
  // Vertical pass, adding whole filtered rows into one accumulator that is cleared for each output
  // row.
  std::vector<float> acc(static_cast<size_t>(ww) * 4);
  for (int i = win.y0; i < win.y1; ++i) {
    const size_t off = static_cast<size_t>(ty.offset[static_cast<size_t>(i)]);
    const int n = ty.count[static_cast<size_t>(i)];
    std::fill(acc.begin(), acc.end(), 0.0f);
    for (int k = 0; k < n; ++k) {
      const float* s = &mid[static_cast<size_t>(ty.index[off + k] - r0) * ww * 4];
      const float wt = ty.w[off + k];
      for (size_t q = 0; q < acc.size(); ++q) acc[q] += s[q] * wt;
    }
    uint8_t* out = dst + static_cast<size_t>(i - win.y0) * dstStride;
    for (int j = 0; j < ww; ++j) {
      // Colour is clamped to the unrounded alpha and both round the same way, so float error can't
      // leave a byte above its alpha and make Over wrap past 255.
      const float a = std::clamp(acc[j * 4 + 3], 0.0f, 255.0f);
      out[j * 4 + 3] = static_cast<uint8_t>(a + 0.5f);
      for (int c = 0; c < 3; ++c) out[j * 4 + c] = static_cast<uint8_t>(std::clamp(acc[j * 4 + c], 0.0f, a) + 0.5f);
    }
  }
}

// Rounds outwards so that partly covered pixels are included: a span from 10.2 to 19.5 becomes 10
// to 20, the end exclusive.
IntRect QuadBox(const UiAffine& m, const Rect& r) {
  Vec2 lo, hi;
  m.Bounds(r, lo, hi);
  const float x0 = lo.x, y0 = lo.y, x1 = hi.x, y1 = hi.y;
  return IntRect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
                 static_cast<int>(std::ceil(y1))};
}

// The local yMax edge becomes the top row, since local y runs up and pixel rows run down.
// Rectangles sharing an edge round it alike, so they neither overlap nor leave a gap.
IntRect PixelRect(const UiAffine& m, const Rect& r) {
  const Vec2 tl = m.Apply({r.x, r.yMax()});
  const Vec2 br = m.Apply({r.xMax(), r.y});
  return IntRect{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                 static_cast<int>(std::lround(br.x)), static_cast<int>(std::lround(br.y))};
}

IntRect KeptWindow(const IntRect& dst, const IntRect& shown, const Texture& target) {
  const IntRect all{0, 0, dst.Width(), dst.Height()};
  // The products are taken in 64 bits because a zoomed stretch can pass the int range. For a 1000
  // x 500 target the limit is 1,000,000 pixels: a 6000 x 1000 stretch at x = -3000 shown in
  // 0..1000 keeps columns 3000 to 4000.
  if (int64_t(dst.Width()) * dst.Height() <= 2 * int64_t(target.width()) * target.height()) return all;
  const IntRect part = dst.Intersect(shown);
  return IntRect{part.x0 - dst.x0, part.y0 - dst.y0, part.x1 - dst.x0, part.y1 - dst.y0};
}

}  // namespace qv::ui_pixels
