#include "erasing/eraser_brush_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "platform/core/log.h"

namespace qv {
namespace {

// Phase error allowed, in 8-bit levels: with the table's own rounding (half a level) the
// stamp stays within one level of the exact value.
constexpr double kPhaseErrorLevels = 0.45;
constexpr int kMaxPhases = 256;
// A phone's share for one brush; a steep, lopsided stamp then gets fewer phases than its
// slope asks for (within a level or two instead of one).
constexpr size_t kMaxTableBytes = size_t(8) << 20;

inline void MaxScalar(uint8_t* d, const uint8_t* s, int n) {
  for (int i = 0; i < n; ++i) d[i] = std::max(d[i], s[i]);
}

// Rows are maxed in whole vectors; the last two vectors of a row may overlap (taking the
// maximum twice changes nothing). Both are loaded before either is stored, so no load waits
// on a store it partly overlaps.
#if defined(__SSE2__)
inline void MaxRowSse2(uint8_t* d, const uint8_t* s, int n) {
  if (n < 16) return MaxScalar(d, s, n);
  int i = 0;
  for (; i + 32 < n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(a, b));
  }
  const int j = n - 16;
  const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
  const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
  const __m128i b0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
  const __m128i b1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + j));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(a0, b0));
  _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_max_epu8(a1, b1));
}
#endif

void MaxRowsPortable(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
#if defined(__SSE2__)
    MaxRowSse2(d, s, n);
#else
    MaxScalar(d, s, n);
#endif
  }
}

#if defined(__x86_64__) && defined(__GNUC__)
#define QV_HAVE_AVX2_PATH 1
__attribute__((target("avx2"))) void MaxRowsAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n, int rows) {
  if (n < 32) return MaxRowsPortable(d, dstride, s, sstride, n, rows);
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    int i = 0;
    for (; i + 64 < n; i += 32) {
      const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a, b));
    }
    const int j = n - 32;
    const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
    const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
    const __m256i b0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
    const __m256i b1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + j));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a0, b0));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_max_epu8(a1, b1));
  }
}
#endif

// The same for a table read backwards along the row: d[i] = max(d[i], s[-i]).
#ifdef QV_HAVE_AVX2_PATH
// The 32 (16) bytes ending at p, last first.
__attribute__((target("avx2"))) inline __m256i Load32Reversed(const uint8_t* p, __m256i rev) {
  const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p - 31));
  return _mm256_permute4x64_epi64(_mm256_shuffle_epi8(v, rev), 0x4E);
}
__attribute__((target("avx2"))) inline __m128i Load16Reversed(const uint8_t* p, __m128i rev) {
  return _mm_shuffle_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p - 15)), rev);
}

__attribute__((target("avx2"))) void MaxRowsReversedAvx2(uint8_t* d, int dstride, const uint8_t* s, int sstride, int n,
                                                          int rows) {
  const __m128i rev16 = _mm_setr_epi8(15, 14, 13, 12, 11, 10, 9, 8, 7, 6, 5, 4, 3, 2, 1, 0);
  const __m256i rev32 = _mm256_broadcastsi128_si256(rev16);
  for (int r = 0; r < rows; ++r, d += dstride, s += sstride) {
    if (n >= 32) {
      int i = 0;
      for (; i + 64 < n; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a, Load32Reversed(s - i, rev32)));
      }
      const int j = n - 32;
      const __m256i a0 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + i));
      const __m256i a1 = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(d + j));
      const __m256i b0 = Load32Reversed(s - i, rev32), b1 = Load32Reversed(s - j, rev32);
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_max_epu8(a0, b0));
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + j), _mm256_max_epu8(a1, b1));
    } else if (n >= 16) {
      const int j = n - 16;
      const __m128i a0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d));
      const __m128i a1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + j));
      const __m128i b0 = Load16Reversed(s, rev16), b1 = Load16Reversed(s - j, rev16);
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d), _mm_max_epu8(a0, b0));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(d + j), _mm_max_epu8(a1, b1));
    } else {
      for (int i = 0; i < n; ++i) d[i] = std::max(d[i], s[-i]);
    }
  }
}
#endif

using MaxRowsFn = void (*)(uint8_t*, int, const uint8_t*, int, int, int);
MaxRowsFn PickMaxRows() {
#ifdef QV_HAVE_AVX2_PATH
  if (__builtin_cpu_supports("avx2")) return MaxRowsAvx2;
#endif
  return MaxRowsPortable;
}
const MaxRowsFn kMaxRows = PickMaxRows();
// Without it, tables are not shared between mirrored phases along rows.
MaxRowsFn PickMaxRowsReversed() {
#ifdef QV_HAVE_AVX2_PATH
  if (__builtin_cpu_supports("avx2")) return MaxRowsReversedAvx2;
#endif
  return nullptr;
}
const MaxRowsFn kMaxRowsReversed = PickMaxRowsReversed();

}  // namespace

BrushImage BrushImage::From(const Texture& t) {
  BrushImage b;
  b.width = t.width();
  b.height = t.height();
  if (!t.IsCreated() || b.width <= 0 || b.height <= 0) {
    b.width = b.height = 0;
    return b;
  }
  const int bpp = t.bytesPerPixel();
  // Red of RGB images, alpha of RGBA, the value of single-channel ones (as the brush shader reads them).
  const int channel = t.format() == TextureFormat::RGBA32 ? 3 : 0;
  b.values.resize(static_cast<size_t>(b.width) * b.height);
  const uint8_t* src = t.data();
  for (size_t i = 0; i < b.values.size(); ++i) b.values[i] = src[i * bpp + channel];
  return b;
}

double BrushImage::Bilinear(double fx, double fy) const {
  if (width == 0) return 0;
  const double x0f = std::floor(fx), y0f = std::floor(fy);
  const double tx = fx - x0f, ty = fy - y0f;
  auto cl = [](long v, int hi) { return static_cast<int>(v < 0 ? 0 : (v > hi ? hi : v)); };
  const int x0 = cl(static_cast<long>(x0f), width - 1), x1 = cl(static_cast<long>(x0f) + 1, width - 1);
  const int y0 = cl(static_cast<long>(y0f), height - 1), y1 = cl(static_cast<long>(y0f) + 1, height - 1);
  auto at = [&](int x, int y) { return values[static_cast<size_t>(y) * width + x] / 255.0; };
  return (at(x0, y0) * (1 - tx) + at(x1, y0) * tx) * (1 - ty) + (at(x0, y1) * (1 - tx) + at(x1, y1) * tx) * ty;
}

double BrushImage::StampValue(double x0, double y0, double w, double h, int px, int py) const {
  const double cx = px + 0.5, cy = py + 0.5;
  if (cx < x0 || cx >= x0 + w || cy < y0 || cy >= y0 + h) return -1;
  return Bilinear((cx - x0) / w * width - 0.5, (cy - y0) / h * height - 0.5);
}

void BrushStampKernel::Prepare(const Texture& image, double widthPx, double heightPx) {
  // A strip's quads differ in size by float rounding of their positions only: such a size is
  // the same brush (a thousandth of a pixel moves no texel).
  if (tables_ && &image == image_ && image.contentVersion() == imageVersion_ && image.data() == imageData_ &&
      image.width() == imageW_ &&
      image.height() == imageH_ && image.format() == imageFormat_ && std::abs(widthPx - sizeX_) < 1e-3 &&
      std::abs(heightPx - sizeY_) < 1e-3)
    return;
  image_ = &image;
  imageVersion_ = image.contentVersion();
  imageData_ = image.data();
  imageW_ = image.width();
  imageH_ = image.height();
  imageFormat_ = image.format();
  sizeX_ = widthPx;
  sizeY_ = heightPx;
  plane_ = BrushImage::From(image);
  tables_.reset();
  if (plane_.width == 0 || !(widthPx > 0) || !(heightPx > 0) || widthPx > 8192 || heightPx > 8192) return;

  // Steepest slope of the bilinear image, in levels per target pixel: within a cell each
  // partial derivative is bounded by the larger of its two edge differences.
  const int W = plane_.width, H = plane_.height;
  const double sx = W / widthPx, sy = H / heightPx;
  double slope = 0;
  auto at = [&](int x, int y) { return static_cast<int>(plane_.values[static_cast<size_t>(y) * W + x]); };
  for (int y = 0; y + 1 < std::max(H, 2); ++y)
    for (int x = 0; x + 1 < std::max(W, 2); ++x) {
      const int x1 = std::min(x + 1, W - 1), y1 = std::min(y + 1, H - 1);
      const int dx = std::max(std::abs(at(x1, y) - at(x, y)), std::abs(at(x1, y1) - at(x, y1)));
      const int dy = std::max(std::abs(at(x, y1) - at(x, y)), std::abs(at(x1, y1) - at(x1, y)));
      slope = std::max(slope, std::hypot(dx * sx, dy * sy));
    }
  cw_ = static_cast<int>(std::ceil(widthPx)) + 2;
  ch_ = static_cast<int>(std::ceil(heightPx)) + 2;
  // A brush symmetric along an axis needs only about half the phases along it: the phase grid
  // is shifted by a fraction of a step so that mirroring a grid phase about the stamp's centre
  // lands on another grid phase, and that one's table is read backwards.
  bool symX = true, symY = true;
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) {
      symX = symX && at(x, y) == at(W - 1 - x, y);
      symY = symY && at(x, y) == at(x, H - 1 - y);
    }
  symX = symX && kMaxRowsReversed != nullptr;
  tableBytes_ = static_cast<size_t>(cw_) * ch_;
  // A phase is at most half a step off in each axis: sqrt(2) / (2 q) pixels.
  q_ = std::clamp(static_cast<int>(std::ceil(slope * std::sqrt(2.0) / (2 * kPhaseErrorLevels))), 1, kMaxPhases);
  for (;; --q_) {
    axisX_ = MakeAxis(widthPx, symX);
    axisY_ = MakeAxis(heightPx, symY);
    if (q_ == 1 || tableBytes_ * axisX_.tables * axisY_.tables <= kMaxTableBytes) break;
  }
  const size_t count = static_cast<size_t>(axisX_.tables) * axisY_.tables;
  boxes_.reset(new Box[count]);
  tables_.reset(new uint8_t[tableBytes_ * count]);
  ready_.assign(count, 0);
  // Every page is taken now: phases first used levels later would otherwise grow the
  // process level by level while it holds no more than it did.
  std::memset(tables_.get(), 0, tableBytes_ * count);
  log::Debug("Brush stamp {} x {} at {:.1f} x {:.1f} px: {} phases, {} tables, {:.1f} MB", W, H, widthPx, heightPx, q_,
             count, tableBytes_ * count / 1048576.0);
}

BrushStampKernel::Axis BrushStampKernel::MakeAxis(double size, bool mirror) const {
  Axis a;
  a.mirror = mirror;
  a.slot.assign(q_, -1);
  if (mirror) {
    const double whole = std::floor(size), qf = q_ * (size - whole);
    a.k = std::clamp(static_cast<int>(std::floor(qf)), 0, q_ - 1);
    a.phi = (qf - a.k) / 2;
    a.whole = static_cast<int>(whole);
  }
  // A table for each phase that is not the mirror of a lower one.
  for (int i = 0; i < q_; ++i)
    if (!mirror || ((a.k - i) % q_ + q_) % q_ >= i) a.slot[i] = a.tables++;
  return a;
}

inline BrushStampKernel::Pick BrushStampKernel::PickPhase(const Axis& a, int first, double edge) const {
  // The grid phase nearest to the first covered centre's offset from the stamp's edge; column c
  // of phase i is the pixel whose centre lies (c + (i + phi) / q) pixels past the edge.
  Pick p;
  p.phase = static_cast<int>(std::floor((first + 0.5 - edge) * q_ - a.phi + 0.5));
  p.base = first;
  if (p.phase >= q_) p.phase -= q_, p.base = first - 1;
  p.table = p.phase;
  if (a.mirror) {
    // Its mirror image: phase i' with i + i' = k (mod q), column c' = m - c.
    // (No division here: this runs for every stamp.)
    const int partner = a.k >= p.phase ? a.k - p.phase : a.k - p.phase + q_;
    if (partner < p.phase) {
      p.table = partner;
      p.reversed = true;
      p.m = a.whole - (p.phase + partner != a.k ? 1 : 0);  // i + i' is k or k + q
    }
  }
  return p;
}

const uint8_t* BrushStampKernel::Table(int ix, int iy) {
  const size_t index = static_cast<size_t>(axisY_.slot[iy]) * axisX_.tables + axisX_.slot[ix];
  uint8_t* t = tables_.get() + index * tableBytes_;
  if (!ready_[index]) Fill(t, index, ix, iy);
  return t;
}

void BrushStampKernel::Fill(uint8_t* t, size_t index, int ix, int iy) {
  // Column c of phase ix is the pixel whose centre lies (c + (ix + phi) / q) pixels past the edge.
  const double sx = plane_.width / sizeX_, sy = plane_.height / sizeY_;
  const double qx = (ix + axisX_.phi) / q_, qy = (iy + axisY_.phi) / q_;
  int x0 = cw_, x1 = 0, y0 = ch_, y1 = 0;
  for (int r = 0; r < ch_; ++r) {
    const double fy = (r + qy) * sy - 0.5;
    uint8_t* row = t + static_cast<size_t>(r) * cw_;
    for (int c = 0; c < cw_; ++c) {
      const double v = plane_.Bilinear((c + qx) * sx - 0.5, fy);
      row[c] = static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
      if (row[c]) x0 = std::min(x0, c), x1 = std::max(x1, c + 1), y0 = std::min(y0, r), y1 = r + 1;
    }
  }
  boxes_[index] = x0 < x1 ? Box{static_cast<uint16_t>(x0), static_cast<uint16_t>(y0), static_cast<uint16_t>(x1),
                                static_cast<uint16_t>(y1)}
                          : Box{0, 0, 0, 0};
  ready_[index] = 1;
}

void BrushStampKernel::FillAllPhases() {
  if (!tables_) return;
  for (int iy = 0; iy < q_; ++iy)
    for (int ix = 0; ix < q_; ++ix)
      if (axisX_.slot[ix] >= 0 && axisY_.slot[iy] >= 0) Table(ix, iy);
}

bool BrushStampKernel::Plan(int w, int h, double x0, double y0, Planned& out) {
  if (!tables_ || !std::isfinite(x0) || !std::isfinite(y0)) return false;
  // Covered pixels: centres in [x0, x0 + size) and [y0, y0 + size).
  const double kx0d = std::ceil(x0 - 0.5), ky0d = std::ceil(y0 - 0.5);
  const double kx1d = std::ceil(x0 + sizeX_ - 0.5), ky1d = std::ceil(y0 + sizeY_ - 0.5);
  if (kx1d <= 0 || ky1d <= 0 || kx0d >= w || ky0d >= h) return false;
  const int kx0 = static_cast<int>(kx0d), ky0 = static_cast<int>(ky0d);
  const int kx1 = static_cast<int>(kx1d), ky1 = static_cast<int>(ky1d);
  const Pick px = PickPhase(axisX_, kx0, x0), py = PickPhase(axisY_, ky0, y0);
  const size_t index = static_cast<size_t>(axisY_.slot[py.table]) * axisX_.tables + axisX_.slot[px.table];
  uint8_t* t = tables_.get() + index * tableBytes_;
  if (!ready_[index]) Fill(t, index, px.table, py.table);
  // Only the table's non-zero part matters: the touched area shrinks to it (max with zero
  // changes nothing, so the pixels written are the same as over the whole stamp).
  const Box b = boxes_[index];
  if (b.x0 >= b.x1) return false;
  // Target column x reads table column x - base, or m - (x - base) when mirrored.
  const int bx0 = px.reversed ? px.m - b.x1 + 1 : b.x0, bx1 = px.reversed ? px.m - b.x0 + 1 : b.x1;
  const int by0 = py.reversed ? py.m - b.y1 + 1 : b.y0, by1 = py.reversed ? py.m - b.y0 + 1 : b.y1;
  // Covered, on the target and in the table's non-zero part (written out: this runs per stamp).
  IntRect& r = out.rect;
  r.x0 = std::max({kx0, 0, px.base + bx0});
  r.y0 = std::max({ky0, 0, py.base + by0});
  r.x1 = std::min({kx1, w, px.base + bx1});
  r.y1 = std::min({ky1, h, py.base + by1});
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return false;
  const int col = px.reversed ? px.m - (r.x0 - px.base) : r.x0 - px.base;
  const int row = py.reversed ? py.m - (r.y0 - py.base) : r.y0 - py.base;
  out.src = t + static_cast<ptrdiff_t>(row) * cw_ + col;
  out.sstride = py.reversed ? -cw_ : cw_;
  out.reversed = px.reversed;
  return true;
}

void BrushStampKernel::Run(const Planned& p, uint8_t* target, int stride) {
  uint8_t* dst = target + static_cast<size_t>(p.rect.y0) * stride + p.rect.x0;
  (p.reversed ? kMaxRowsReversed : kMaxRows)(dst, stride, p.src, p.sstride, p.rect.Width(), p.rect.Height());
}

void BrushStampKernel::Prefetch(const Planned& p) {
  // The table rows the stamp reads (backwards from src when mirrored), a cache line at a time.
  const int n = p.rect.Width(), lead = p.reversed ? n - 1 : 0;
  const uint8_t* row = p.src - lead;
  for (int r = 0; r < p.rect.Height(); ++r, row += p.sstride)
    for (int c = 0; c < n + 63; c += 64) __builtin_prefetch(row + std::min(c, n - 1));
}

IntRect BrushStampKernel::Stamp(uint8_t* target, int w, int h, int stride, double x0, double y0) {
  Planned p;
  if (!Plan(w, h, x0, y0, p)) return {};
  Run(p, target, stride);
  return p.rect;
}

IntRect BrushStampKernel::StampMany(uint8_t* target, int w, int h, int stride, std::span<const Vec2> topLeft) {
  // One stamp ahead: its table is usually not in the nearer caches (a stroke visits the
  // phases in no order), so its rows are fetched while this stamp is written.
  IntRect all{w, h, 0, 0};
  bool any = false;
  Planned next;
  bool haveNext = false;
  size_t i = 0;
  auto planNext = [&] {
    haveNext = false;
    while (i < topLeft.size() && !haveNext) {
      haveNext = Plan(w, h, topLeft[i].x, topLeft[i].y, next);
      ++i;
    }
    if (haveNext) Prefetch(next);
  };
  planNext();
  while (haveNext) {
    const Planned now = next;
    planNext();
    Run(now, target, stride);
    all = any ? all.Union(now.rect) : now.rect;
    any = true;
  }
  return any ? all : IntRect{};
}

void BrushStampKernel::StampAll(RenderTexture& target, std::span<const Vec2> topLeft) {
  if (target.format() != TextureFormat::R8 || !target.IsCreated()) return;
  const IntRect all = StampMany(target.RawData(), target.width(), target.height(), target.stride(), topLeft);
  if (!all.Empty()) target.MarkDirty(all);
}

}  // namespace qv
