// Drawing the UI into the frame: images (stretched once per size into a premultiplied cache,
// then blitted row by row with the opaque middle copied), plain colour rectangles, text labels
// and the rotated fall-back that samples the same caches.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <unordered_map>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace qv {

QV_REGISTER_COMPONENT(Image)

namespace {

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
void BlendRow(uint8_t* d, const uint8_t* s, int n, uint32_t a256 = 256) {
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
    const __m128i ialo = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(slo, 0xFF), 0xFF));
    const __m128i iahi = _mm_sub_epi16(c255, _mm_shufflehi_epi16(_mm_shufflelo_epi16(shi, 0xFF), 0xFF));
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
    if (a == 0 && p[0] == 0 && p[1] == 0 && p[2] == 0) continue;
    Over(d + i * 4, (p[0] * a256) >> 8, (p[1] * a256) >> 8, (p[2] * a256) >> 8, a);
  }
}

void FillRect(Texture& target, const IntRect& area, const Color& c) {
  if (area.Empty()) return;
  const float al = std::clamp(c.a, 0.0f, 1.0f);
  const uint8_t R = Byte(c.r * al), G = Byte(c.g * al), B = Byte(c.b * al), A = Byte(al);
  if (A == 0) return;
  uint8_t* px = target.RawData();
  const int stride = target.stride();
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

// ---- resampling ---------------------------------------------------------------------------------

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
        index.push_back(std::clamp(i, lo, hi - 1) - lo);
        sum += wt;
      }
      if (sum <= 0) {
        w.resize(off);
        index.resize(off);
        w.push_back(1.0f);
        index.push_back(std::clamp(static_cast<int>(centre), lo, hi - 1) - lo);
        count[static_cast<size_t>(j)] = 1;
        continue;
      }
      for (size_t q = off; q < w.size(); ++q) w[q] /= sum;
      count[static_cast<size_t>(j)] = i1 - i0 + 1;
    }
  }
};

// Source texels as premultiplied floats.
inline void Fetch(const uint8_t* p, TextureFormat f, float out[4]) {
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

// Stretches texels [sx0, sx1) x [sy0, sy1) (rows top first) into a dw x dh block of a
// premultiplied RGBA buffer, of which only the samples inside `win` are made (written from
// `dst`, the window's top-left corner), each the same as in the whole block. Samples are
// clamped to the source block, so pieces of a sliced sprite never bleed into each other. Each
// texel is converted once; every sum adds its terms in tap order.
void Resample(const Texture& tex, float sx0, float sy0, float sx1, float sy1, uint8_t* dst, int dstStride, int dw,
              int dh, const IntRect& win) {
  if (dw <= 0 || dh <= 0 || sx1 <= sx0 || sy1 <= sy0 || !tex.IsCreated() || tex.width() == 0) return;
  if (win.Empty() || win.x0 < 0 || win.y0 < 0 || win.x1 > dw || win.y1 > dh) return;
  const int lx = std::clamp(static_cast<int>(std::floor(sx0)), 0, tex.width() - 1);
  const int hx = std::clamp(static_cast<int>(std::ceil(sx1)), lx + 1, tex.width());
  const int ly = std::clamp(static_cast<int>(std::floor(sy0)), 0, tex.height() - 1);
  const int hy = std::clamp(static_cast<int>(std::ceil(sy1)), ly + 1, tex.height());
  const Taps tx(sx0, sx1, dw, lx, hx);
  const Taps ty(sy0, sy1, dh, ly, hy);
  // The source rows the window's rows read.
  int r0 = hy - ly, r1 = 0;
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
      const float a = std::clamp(acc[j * 4 + 3], 0.0f, 255.0f);
      out[j * 4 + 3] = static_cast<uint8_t>(a + 0.5f);
      for (int c = 0; c < 3; ++c) out[j * 4 + c] = static_cast<uint8_t>(std::clamp(acc[j * 4 + c], 0.0f, a) + 0.5f);
    }
  }
}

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

IntRect QuadBox(const UiAffine& m, const Rect& r) {
  Vec2 lo, hi;
  m.Bounds(r, lo, hi);
  const float x0 = lo.x, y0 = lo.y, x1 = hi.x, y1 = hi.y;
  return IntRect{static_cast<int>(std::floor(x0)), static_cast<int>(std::floor(y0)), static_cast<int>(std::ceil(x1)),
                 static_cast<int>(std::ceil(y1))};
}

// Pixel rectangle of an axis-aligned rectangle (corners rounded to pixel edges).
IntRect PixelRect(const UiAffine& m, const Rect& r) {
  const Vec2 tl = m.Apply({r.x, r.yMax()});
  const Vec2 br = m.Apply({r.xMax(), r.y});
  return IntRect{static_cast<int>(std::lround(tl.x)), static_cast<int>(std::lround(tl.y)),
                 static_cast<int>(std::lround(br.x)), static_cast<int>(std::lround(br.y))};
}

IntRect TargetBox(const Texture& t) { return IntRect{0, 0, t.width(), t.height()}; }

// What of an axis-aligned stretch at `dst` to keep, in stretch pixels: all of it, so that
// moving or clipping it costs no rebuild, unless it holds more than twice the frame's pixels;
// then only the part inside `shown`.
IntRect KeptWindow(const IntRect& dst, const IntRect& shown, const Texture& target) {
  const IntRect all{0, 0, dst.Width(), dst.Height()};
  if (int64_t(dst.Width()) * dst.Height() <= 2 * int64_t(target.width()) * target.height()) return all;
  const IntRect part = dst.Intersect(shown);
  return IntRect{part.x0 - dst.x0, part.y0 - dst.y0, part.x1 - dst.x0, part.y1 - dst.y0};
}

}  // namespace

// ---- Image ----------------------------------------------------------------------------------------

namespace {
// One stretch of a sprite to a pixel size.
struct Stretch {
  // What it was built from.
  // Addresses may be reused once an asset is freed: the versions, unique across sprites and
  // textures, tell a new one at an old address apart.
  const Sprite* sprite = nullptr;
  const Texture* texture = nullptr;
  uint64_t spriteVersion = 0, textureVersion = 0;
  int w = 0, h = 0;
  // The part of the w x h stretch that is kept: all of it, unless the stretch would be far
  // larger than the frame, when only what the frame shows of it is made.
  IntRect win;
  bool sliced = false;
  Vec4 borderPx{0};
  // Premultiplied RGBA of the window, rows top first: as stretched, and with the colour laid
  // over (empty for white, which changes nothing: most images would hold the same pixels twice).
  std::vector<uint8_t> base;
  std::vector<uint8_t> px;
  uint64_t tintKey = ~0ull;
  bool tinted = false;
  const uint8_t* Pixels() const { return tinted ? px.data() : base.data(); }
  // Per row: the covered span [first, last) and its fully opaque run [opaque0, opaque1).
  struct Row {
    int first, last, opaque0, opaque1;
  };
  std::vector<Row> rows;

  Vec4 srcBorder{0};
  void Build(const Sprite& s, int width, int height, bool slice, Vec4 bpx, const IntRect& window);
  void Solid(int width, int height);
  void Spans();
  // Pixels() = base times the colour (premultiplied), redone only when the colour changes.
  void Tint(const Modulate& m);
  bool Matches(const Sprite* s, int width, int height, bool slice, Vec4 bpx, Vec4 border, const IntRect& window) const {
    return sprite == s && texture == s->texture().get() && spriteVersion == s->version() &&
           (!texture || textureVersion == texture->contentVersion()) && w == width && h == height && sliced == slice &&
           borderPx == bpx && srcBorder == border && win == window;
  }
  size_t Bytes() const { return base.capacity() + px.capacity(); }
};

// Stretches kept from other sizes, so an image pulsing through the same few sizes (a button
// breathing) builds each once; within a budget, the oldest dropped first.
constexpr size_t kEarlierStretches = 16;
constexpr size_t kEarlierBytes = size_t(4) << 20;
}  // namespace

struct Image::Cache : Stretch {
  std::vector<Stretch> earlier;  // most recent first
  // Makes the stretch current when one was kept; false when it must be built.
  bool Recall(const Sprite* s, int width, int height, bool slice, Vec4 bpx, Vec4 border, const IntRect& window) {
    for (size_t i = 0; i < earlier.size(); ++i) {
      if (!earlier[i].Matches(s, width, height, slice, bpx, border, window)) continue;
      Stretch found = std::move(earlier[i]);
      earlier.erase(earlier.begin() + static_cast<std::ptrdiff_t>(i));
      Keep();
      static_cast<Stretch&>(*this) = std::move(found);
      return true;
    }
    Keep();
    return false;
  }
  // Moves the current stretch to the front of the earlier ones.
  void Keep() {
    if (!sprite || base.empty()) return;
    earlier.insert(earlier.begin(), std::move(static_cast<Stretch&>(*this)));
    static_cast<Stretch&>(*this) = Stretch{};
    size_t bytes = 0, n = 0;
    while (n < earlier.size() && n < kEarlierStretches && bytes + earlier[n].Bytes() <= kEarlierBytes) bytes += earlier[n++].Bytes();
    earlier.resize(n);
  }
};

void Stretch::Tint(const Modulate& m) {
  const uint64_t key = (uint64_t(m.r) << 48) | (uint64_t(m.g) << 32) | (uint64_t(m.b) << 16) | m.a;
  if (key == tintKey) return;
  tintKey = key;
  tinted = !m.identity;
  if (!tinted) {
    std::vector<uint8_t>().swap(px);
  } else {
    px.resize(base.size());
    const uint32_t mul[4] = {m.r, m.g, m.b, m.a};
    for (size_t i = 0; i < base.size(); ++i) px[i] = static_cast<uint8_t>((base[i] * mul[i & 3]) >> 8);
  }
  Spans();
}

void Stretch::Spans() {
  const int ww = win.Width(), wh = win.Height();
  rows.assign(static_cast<size_t>(wh), Row{0, 0, 0, 0});
  for (int y = 0; y < wh; ++y) {
    const uint8_t* p = Pixels() + static_cast<size_t>(y) * ww * 4;
    Row r{ww, 0, 0, 0};
    int runStart = -1, bestLen = 0;
    for (int x = 0; x < ww; ++x) {
      const uint8_t a = p[x * 4 + 3];
      if (a) {
        r.first = std::min(r.first, x);
        r.last = x + 1;
      }
      if (a == 255) {
        if (runStart < 0) runStart = x;
        if (x + 1 - runStart > bestLen) {
          bestLen = x + 1 - runStart;
          r.opaque0 = runStart;
          r.opaque1 = x + 1;
        }
      } else {
        runStart = -1;
      }
    }
    if (r.last == 0) r.first = 0;
    rows[static_cast<size_t>(y)] = r;
  }
}

void Stretch::Solid(int width, int height) {
  sprite = nullptr;
  texture = nullptr;
  w = width;
  h = height;
  win = IntRect{0, 0, w, h};
  sliced = false;
  base.assign(static_cast<size_t>(w) * h * 4, 255);
  tintKey = ~0ull;
}

void Stretch::Build(const Sprite& s, int width, int height, bool slice, Vec4 bpx, const IntRect& window) {
  sprite = &s;
  texture = s.texture().get();
  spriteVersion = s.version();
  textureVersion = texture ? texture->contentVersion() : 0;
  w = width;
  h = height;
  win = window;
  sliced = slice;
  borderPx = bpx;
  base.assign(static_cast<size_t>(win.Width()) * win.Height() * 4, 0);
  tintKey = ~0ull;
  const Texture& tex = *s.texture();
  const Rect& sr = s.rect();
  // Sprite rectangles count y up from the bottom; texture rows run top first.
  const float left = sr.x, right = sr.x + sr.width;
  const float top = tex.height() - (sr.y + sr.height), bottom = tex.height() - sr.y;
  const size_t stride = static_cast<size_t>(win.Width()) * 4;
  // One piece: the samples of `dest` (in stretch pixels) from texels [sx0, sx1) x [sy0, sy1).
  auto piece = [&](float sx0, float sy0, float sx1, float sy1, const IntRect& dest) {
    const IntRect part = dest.Intersect(win);
    if (part.Empty()) return;
    const IntRect inPiece{part.x0 - dest.x0, part.y0 - dest.y0, part.x1 - dest.x0, part.y1 - dest.y0};
    Resample(tex, sx0, sy0, sx1, sy1,
             base.data() + static_cast<size_t>(part.y0 - win.y0) * stride + static_cast<size_t>(part.x0 - win.x0) * 4,
             static_cast<int>(stride), dest.Width(), dest.Height(), inPiece);
  };
  if (!slice) {
    piece(left, top, right, bottom, IntRect{0, 0, w, h});
    return;
  }
  // Nine pieces. Source borders in sprite pixels (left, bottom, right, top); destination
  // borders in pixels, already fitted to the rectangle by the caller.
  const Vec4 sb = s.rect().width > 0 ? srcBorder : Vec4(0);
  const float sxs[4] = {left, left + sb.x, right - sb.z, right};
  const float sys[4] = {top, top + sb.w, bottom - sb.y, bottom};
  const int dxs[4] = {0, static_cast<int>(bpx.x), w - static_cast<int>(bpx.z), w};
  const int dys[4] = {0, static_cast<int>(bpx.w), h - static_cast<int>(bpx.y), h};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int dw = dxs[i + 1] - dxs[i], dh = dys[j + 1] - dys[j];
      if (dw <= 0 || dh <= 0 || sxs[i + 1] <= sxs[i] || sys[j + 1] <= sys[j]) continue;
      piece(sxs[i], sys[j], sxs[i + 1], sys[j + 1], IntRect{dxs[i], dys[j], dxs[i + 1], dys[j + 1]});
    }
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!sprite || !rt) return;
  float refPpu = 100.0f;
  if (Canvas* c = rt->canvas()) refPpu = c->referencePixelsPerUnit();
  const float k = sprite->pixelsPerUnit() > 0 ? refPpu / sprite->pixelsPerUnit() : 1.0f;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vec2(sprite->rect().width, sprite->rect().height) * k;
}

Image::Image() = default;
Image::~Image() = default;

namespace {

// Copies a cache (its size is the destination's) with its top-left corner at (left, top),
// only inside `area` and the cache's window.
void BlitCache(Texture& target, const Image::Cache& c, int left, int top, IntRect area, uint32_t a256) {
  const int X0 = left + c.win.x0, Y0 = top + c.win.y0, ww = c.win.Width();
  area = area.Intersect(IntRect{X0, Y0, X0 + ww, Y0 + c.win.Height()});
  if (area.Empty()) return;
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  for (int y = area.y0; y < area.y1; ++y) {
    const auto& r = c.rows[static_cast<size_t>(y - Y0)];
    const int x0 = std::max(area.x0, X0 + r.first), x1 = std::min(area.x1, X0 + r.last);
    if (x0 >= x1) continue;
    const uint8_t* s = c.Pixels() + (static_cast<size_t>(y - Y0) * ww + (x0 - X0)) * 4;
    uint8_t* d = px + y * stride + static_cast<size_t>(x0) * 4;
    if (a256 != 256) {
      BlendRow(d, s, x1 - x0, a256);
      continue;
    }
    int o0 = x1, o1 = x1;
    if (r.opaque1 > r.opaque0) {
      o0 = std::clamp(X0 + r.opaque0, x0, x1);
      o1 = std::clamp(X0 + r.opaque1, o0, x1);
    }
    BlendRow(d, s, o0 - x0);
    std::memcpy(d + (o0 - x0) * 4, s + (o0 - x0) * 4, static_cast<size_t>(o1 - o0) * 4);
    BlendRow(d + (o1 - x0) * 4, s + (o1 - x0) * 4, x1 - o1);
  }
  target.MarkDirty(area);
}

// Whether the pixel centre lies in the filled part of a radial fill around `centre`.
struct RadialFill {
  Vec2 centre;
  Vec2 origin;  // direction of zero, y up
  bool clockwise;
  float amount;
  bool Inside(float sx, float sy) const {
    const Vec2 v{sx - centre.x, centre.y - sy};
    const float ccw = std::atan2(origin.x * v.y - origin.y * v.x, origin.x * v.x + origin.y * v.y);
    float turns = ccw / 6.2831853f;
    if (clockwise) turns = -turns;
    if (turns < 0) turns += 1.0f;
    return turns <= amount;
  }
};

Vec2 RadialOrigin(int origin) {
  switch (origin & 3) {
    case 0: return {0, -1};
    case 1: return {1, 0};
    case 2: return {0, 1};
    default: return {-1, 0};
  }
}

}  // namespace

void Image::Draw(Texture& target, const UiNode& node) {
  const Color own = color * tint;  // baked into the cache
  const uint32_t a256 = static_cast<uint32_t>(std::lround(std::clamp(node.alpha, 0.0f, 1.0f) * 256.0f));
  Color m = own;
  m.a *= node.alpha;
  if (m.a <= 0.0f) return;
  const bool filled = type == Type::Filled;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (filled && fill <= 0) return;
  const bool radial = filled && fillMethod >= FillMethod::Radial90 && fill < 1;
  Rect r = node.rect;
  if (preserveAspect && sprite && type != Type::Sliced && sprite->rect().height > 0 && r.height != 0 && r.width != 0) {
    const float sa = sprite->rect().width / sprite->rect().height;
    const Vec2 pv = rectTransform() ? rectTransform()->pivot : Vec2(0.5f);
    if (r.width / r.height > sa) {
      const float w = r.height * sa;
      r.x += (r.width - w) * pv.x;
      r.width = w;
    } else {
      const float h = r.width / sa;
      r.y += (r.height - h) * pv.y;
      r.height = h;
    }
  }
  const IntRect area = node.clip.Intersect(TargetBox(target));
  if (area.Empty() || r.width <= 0 || r.height <= 0) return;
  if (target.format() != TextureFormat::RGBA32) return;
  const UiAffine& M = node.toScreen;

  auto ensure = [&](int w, int h, float pixelScale, const IntRect& window) {
    if (!sprite || !sprite->texture()) {
      if (!cache_ || cache_->sprite || cache_->w != w || cache_->h != h || cache_->base.empty()) {
        if (!cache_) cache_ = std::make_unique<Cache>();
        cache_->Solid(w, h);
      }
      return;
    }
    const bool slice = type == Type::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    Vec4 dst{0};
    if (slice) {
      const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
      const float sc = node.screen->referencePixelsPerUnit / ppu * pixelScale;
      Vec4 d = border * sc;
      if (d.x + d.z > w) d.x = d.x * w / (d.x + d.z), d.z = w - d.x;
      if (d.y + d.w > h) d.y = d.y * h / (d.y + d.w), d.w = h - d.y;
      dst = Vec4(std::round(d.x), std::round(d.y), std::round(d.z), std::round(d.w));
    }
    if (cache_ && cache_->Matches(sprite.get(), w, h, slice, dst, border, window)) return;
    if (!cache_) cache_ = std::make_unique<Cache>();
    if (cache_->Recall(sprite.get(), w, h, slice, dst, border, window)) return;
    cache_->srcBorder = border;
    cache_->Build(*sprite, w, h, slice, dst, window);
  };

  if (M.ScreenAxisAligned()) {
    const IntRect dst = PixelRect(M, r);
    if (dst.Empty()) return;
    IntRect part = dst;
    if (filled && fillMethod == FillMethod::Horizontal) {
      const int w = static_cast<int>(std::lround(dst.Width() * fill));
      if (fillOrigin == 1) part.x0 = dst.x1 - w;
      else part.x1 = dst.x0 + w;
    } else if (filled && fillMethod == FillMethod::Vertical) {
      const int h = static_cast<int>(std::lround(dst.Height() * fill));
      if (fillOrigin == 1) part.y1 = dst.y0 + h;
      else part.y0 = dst.y1 - h;
    }
    part = part.Intersect(area);
    if (part.Empty()) return;
    if (!radial) {
      if (!sprite || !sprite->texture()) {
        FillRect(target, part, m);
        return;
      }
      ensure(dst.Width(), dst.Height(), node.pixelScale, KeptWindow(dst, area, target));
      cache_->Tint(Modulate(own));
      BlitCache(target, *cache_, dst.x0, dst.y0, part, a256);
      return;
    }
  }

  // Rotated, mirrored or radially filled: sample the cache for every pixel of the box.
  const float sx = std::hypot(M.a, M.b), sy = std::hypot(M.c, M.d);
  const int cw = std::max(1, static_cast<int>(std::lround(r.width * sx)));
  const int ch = std::max(1, static_cast<int>(std::lround(r.height * sy)));
  if (cw > 8192 || ch > 8192) return;
  ensure(cw, ch, node.pixelScale, IntRect{0, 0, cw, ch});
  const IntRect box = QuadBox(M, r).Intersect(area);
  if (box.Empty()) return;
  const UiAffine inv = M.Inverse();
  cache_->Tint(Modulate(own));
  RadialFill rf{M.Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f}), RadialOrigin(fillOrigin), fillClockwise, fill};
  if (M.d > 0) rf.clockwise = !rf.clockwise;  // mirrored vertically on screen
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  float s[4];
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* d = px + y * stride + static_cast<size_t>(box.x0) * 4;
    for (int x = box.x0; x < box.x1; ++x, d += 4) {
      const Vec2 l = inv.Apply({x + 0.5f, y + 0.5f});
      const float u = (l.x - r.x) / r.width, v = (r.yMax() - l.y) / r.height;
      if (u < -0.01f || u > 1.01f || v < -0.01f || v > 1.01f) continue;
      if (filled) {
        if (fillMethod == FillMethod::Horizontal && (fillOrigin == 1 ? u < 1 - fill : u > fill)) continue;
        if (fillMethod == FillMethod::Vertical && (fillOrigin == 1 ? v > fill : v < 1 - fill)) continue;
        if (radial && !rf.Inside(x + 0.5f, y + 0.5f)) continue;
      }
      SampleRGBA(cache_->Pixels(), cache_->w, cache_->h, u * cache_->w, v * cache_->h, s);
      if (s[3] < 0.5f) continue;
      const uint32_t a = (static_cast<uint32_t>(s[3] + 0.5f) * a256) >> 8;
      if (a == 0) continue;
      Over(d, std::min(a, (static_cast<uint32_t>(s[0] + 0.5f) * a256) >> 8),
           std::min(a, (static_cast<uint32_t>(s[1] + 0.5f) * a256) >> 8),
           std::min(a, (static_cast<uint32_t>(s[2] + 0.5f) * a256) >> 8), a);
    }
  }
  target.MarkDirty(box);
}

// ---- text labels ------------------------------------------------------------------------------------

namespace ui_text {
namespace {

struct Entry {
  std::weak_ptr<void> life;
  std::string text;
  const Font* font = nullptr;
  int pixelSize = 0, width = 0, height = 0;
  TextAnchor alignment{};
  bool wrap = false;
  float lineSpacing = 0;
  bool bestFit = false;
  int minFontSize = 0;
  std::uint64_t generation = 0;
  Coverage coverage;
  IntRect ink;  // covered pixels inside the coverage
  std::uint64_t lastUsed = 0;
};

std::unordered_map<int, Entry>& Entries() {
  static std::unordered_map<int, Entry> entries;
  return entries;
}
std::uint64_t& Frame() {
  static std::uint64_t frame = 0;
  return frame;
}

const Entry& Layout(Text& t, int width, int height, float pixelScale) {
  Entry& e = Entries()[t.GetInstanceID()];
  e.lastUsed = Frame();
  const std::uint64_t gen = RasterizerSlot().generation();
  const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelScale)));
  if (!e.life.expired() && e.text == t.text && e.font == t.font.get() && e.pixelSize == pixelSize &&
      e.width == width && e.height == height && e.alignment == t.alignment && e.wrap == t.wrap &&
      e.lineSpacing == t.lineSpacing && e.bestFit == t.bestFit && e.minFontSize == t.minFontSize &&
      e.generation == gen)
    return e;
  e.life = t.LifeToken();
  e.text = t.text;
  e.font = t.font.get();
  e.pixelSize = pixelSize;
  e.width = width;
  e.height = height;
  e.alignment = t.alignment;
  e.wrap = t.wrap;
  e.lineSpacing = t.lineSpacing;
  e.bestFit = t.bestFit;
  e.minFontSize = t.minFontSize;
  e.generation = gen;
  const TextStyle style{t.font, t.DrawnPixelSize(width, height, pixelScale), t.alignment, t.wrap, t.lineSpacing};
  e.coverage = t.font ? RenderTextBlock(Rasterizer(), style, t.text, width, height) : Coverage();
  IntRect ink{e.coverage.width, e.coverage.height, 0, 0};
  for (int y = 0; y < e.coverage.height; ++y) {
    const uint8_t* row = &e.coverage.pixels[static_cast<size_t>(y) * e.coverage.width];
    for (int x = 0; x < e.coverage.width; ++x)
      if (row[x]) {
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x + 1);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y + 1);
      }
  }
  e.ink = ink.Empty() ? IntRect{} : ink;
  return e;
}

}  // namespace

void Draw(Text& t, Texture& target, const UiNode& node) {
  if (t.text.empty() || target.format() != TextureFormat::RGBA32) return;
  const float alpha = std::clamp(t.color.a * node.alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  if (!t.font) {
    static bool warned = false;
    if (!warned) log::Warning("UI label '{}' has no font; it draws nothing", t.name());
    warned = true;
    return;
  }
  const IntRect area = node.clip.Intersect(TargetBox(target));
  if (area.Empty()) return;
  const uint32_t R = Byte(t.color.r), G = Byte(t.color.g), B = Byte(t.color.b);
  const uint32_t A = static_cast<uint32_t>(std::lround(alpha * 256.0f));
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  const UiAffine& M = node.toScreen;
  const Rect& r = node.rect;
  if (M.ScreenAxisAligned()) {
    const IntRect dst = PixelRect(M, r);
    if (dst.Empty() || dst.Width() > 8192 || dst.Height() > 8192) return;
    const Entry& e = Layout(t, dst.Width(), dst.Height(), node.pixelScale);
    if (e.ink.Empty()) return;
    const IntRect ink{dst.x0 + e.ink.x0, dst.y0 + e.ink.y0, dst.x0 + e.ink.x1, dst.y0 + e.ink.y1};
    const IntRect draw = ink.Intersect(area);
    if (draw.Empty()) return;
    for (int y = draw.y0; y < draw.y1; ++y) {
      const uint8_t* c = &e.coverage.pixels[static_cast<size_t>(y - dst.y0) * e.coverage.width + (draw.x0 - dst.x0)];
      uint8_t* d = px + y * stride + static_cast<size_t>(draw.x0) * 4;
      for (int x = draw.x0; x < draw.x1; ++x, ++c, d += 4) {
        if (*c == 0) continue;
        const uint32_t a = (*c * A) >> 8;
        Over(d, Div255(R * a), Div255(G * a), Div255(B * a), a);
      }
    }
    target.MarkDirty(draw);
    return;
  }
  const int cw = std::max(1, static_cast<int>(std::lround(r.width * std::hypot(M.a, M.b))));
  const int ch = std::max(1, static_cast<int>(std::lround(r.height * std::hypot(M.c, M.d))));
  if (cw > 8192 || ch > 8192) return;
  const Entry& e = Layout(t, cw, ch, node.pixelScale);
  if (e.ink.Empty()) return;
  const IntRect box = QuadBox(M, r).Intersect(area);
  const UiAffine inv = M.Inverse();
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* d = px + y * stride + static_cast<size_t>(box.x0) * 4;
    for (int x = box.x0; x < box.x1; ++x, d += 4) {
      const Vec2 l = inv.Apply({x + 0.5f, y + 0.5f});
      const float u = (l.x - r.x) / r.width * cw, v = (r.yMax() - l.y) / r.height * ch;
      if (u < e.ink.x0 - 1 || u > e.ink.x1 + 1 || v < e.ink.y0 - 1 || v > e.ink.y1 + 1) continue;
      const float cov = SampleR8(e.coverage.pixels.data(), e.coverage.width, e.coverage.height, u, v);
      const uint32_t a = (static_cast<uint32_t>(cov + 0.5f) * A) >> 8;
      if (a == 0) continue;
      Over(d, Div255(R * a), Div255(G * a), Div255(B * a), a);
    }
  }
  if (!box.Empty()) target.MarkDirty(box);
}

void Trim() {
  const std::uint64_t now = ++Frame();
  if (now % 120 != 0) return;
  std::erase_if(Entries(), [now](const auto& kv) { return kv.second.life.expired() || now - kv.second.lastUsed > 600; });
}

}  // namespace ui_text

// ---- the draw pass ---------------------------------------------------------------------------------

namespace {
struct DrawVisitor : ui_detail::Visitor {
  Texture& target;
  explicit DrawVisitor(Texture& t) : target(t) {}
  bool Enter(GameObject& go, const UiNode& n) override {
    if (n.alpha <= 0.0f || n.clip.Empty()) return false;
    for (auto& comp : go.components()) {
      Component* c = comp.get();
      if (!c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c)) g->Draw(target, n);
      else if (auto* t = dynamic_cast<Text*>(c)) ui_text::Draw(*t, target, n);
    }
    return true;
  }
  void Leave(GameObject& go, const UiNode& n) override {
    for (auto& comp : go.components())
      if (comp->enabled())
        if (auto* o = dynamic_cast<UiOverlay*>(comp.get())) o->DrawOverlay(target, n);
  }
};
}  // namespace

void ui_detail::FillScreenRect(Texture& target, const IntRect& area, const Color& color) {
  if (target.format() != TextureFormat::RGBA32) return;
  FillRect(target, area.Intersect(TargetBox(target)), color);
}

void Canvas::Render(Texture& target) {
  if (!isActiveAndEnabled() || !isRootCanvas() || !target.IsCreated()) return;
  if (target.format() != TextureFormat::RGBA32) {
    static bool warned = false;
    if (!warned) log::Warning("Canvas '{}': UI draws into RGBA targets only", name());
    warned = true;
    return;
  }
  const UiScreen s = ScreenFor(target.width(), target.height());
  DrawVisitor v(target);
  ui_detail::Walk(*this, s, v);
}

void Canvas::RenderAll(Texture& target) {
  for (Canvas* c : RootCanvases()) c->Render(target);
  ui_text::Trim();
}

}  // namespace qv
