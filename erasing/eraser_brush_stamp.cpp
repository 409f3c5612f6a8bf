#include "erasing/eraser_brush_stamp.h"

#include "erasing/eraser_brush_stamp_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Stamp positions in 32.32 fixed point: exact for the positions a strip gives (floats), and
// cheap to take apart per stamp.
constexpr int kFixedBits = 32;
constexpr int64_t kFixedOne = int64_t(1) << kFixedBits, kFixedHalf = kFixedOne / 2;
constexpr double kMaxPosition = 1 << 24;  // pixels; farther is off every target
inline int64_t ToFixed(double v) { return static_cast<int64_t>(v * static_cast<double>(kFixedOne)); }
inline int CeilFixed(int64_t v) { return static_cast<int>((v + kFixedOne - 1) >> kFixedBits); }

constexpr size_t kPrefetchBytes = 16 << 10;

const stamp_rows::Kernels kRows = stamp_rows::Best();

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
  sizeFixedX_ = ToFixed(widthPx);
  sizeFixedY_ = ToFixed(heightPx);
  plane_ = BrushImage::From(image);
  tableStore_.reset();
  tables_ = nullptr;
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
  symX = symX && kRows.reversed != nullptr;
  tableBytes_ = static_cast<size_t>(cw_) * ch_;
  // A phase is at most half a step off in each axis: sqrt(2) / (2 q) pixels.
  q_ = std::clamp(static_cast<int>(std::ceil(slope * std::sqrt(2.0) / (2 * kPhaseErrorLevels))), 1, kMaxPhases);
  std::vector<int> columns(W, 0), rows(H, 0);
  for (int y = 0; y < H; ++y)
    for (int x = 0; x < W; ++x) columns[x] = std::max(columns[x], at(x, y)), rows[y] = std::max(rows[y], at(x, y));
  for (;; --q_) {
    axisX_ = MakeAxis(widthPx, symX, 1, columns, cw_);
    axisY_ = MakeAxis(heightPx, symY, axisX_.tables, rows, ch_);
    if (q_ == 1 || tableBytes_ * axisX_.tables * axisY_.tables <= kMaxTableBytes) break;
  }
  const size_t count = static_cast<size_t>(axisX_.tables) * axisY_.tables;
  // The widest and tallest a stamp can be, from the phases' non-zero parts.
  int widest = 1, tallest = 1;
  for (const PhaseRef& r : axisX_.refs) widest = std::max(widest, r.hi - r.lo);
  for (const PhaseRef& r : axisY_.refs) tallest = std::max(tallest, r.hi - r.lo);
  constexpr int kPiece = stamp_rows::kPieceBytes;
  pieces_ = kRows.pieces && widest <= stamp_rows::kMaxPieces * kPiece ? (widest + kPiece - 1) / kPiece : 0;
  // A stamp's table bytes lie in one run, its rows whole table rows apart.
  prefetchLines_ = (tallest * cw_ + 63) / 64 + 1;
  ahead_ = std::clamp<size_t>(kPrefetchBytes / (64 * prefetchLines_), 1, kAhead);
  const size_t kSlack = stamp_rows::kMaxPieces * kPiece;
  // Every page is taken now (zeroed): phases first used levels later would otherwise grow the
  // process level by level while it holds no more than it did.
  tableStore_.reset(new uint8_t[tableBytes_ * count + 2 * kSlack]());
  tables_ = tableStore_.get() + kSlack;
  ready_.assign(count, 0);
  log::Debug("Brush stamp {} x {} at {:.1f} x {:.1f} px: {} phases, {} tables, {:.1f} MB", W, H, widthPx, heightPx, q_,
             count, tableBytes_ * count / 1048576.0);
}

BrushStampKernel::Axis BrushStampKernel::MakeAxis(double size, bool mirror, int indexStep,
                                                  const std::vector<int>& profile, int cells) const {
  Axis a;
  a.mirror = mirror;
  a.slot.assign(q_, -1);
  if (mirror) {
    const double whole = std::floor(size), qf = q_ * (size - whole);
    a.k = std::clamp(static_cast<int>(std::floor(qf)), 0, q_ - 1);
    a.phi = (qf - a.k) / 2;
    a.phiFixed = ToFixed(a.phi);
    a.whole = static_cast<int>(whole);
  }
  // A table for each phase that is not the mirror of a lower one.
  for (int i = 0; i < q_; ++i)
    if (!mirror || ((a.k - i) % q_ + q_) % q_ >= i) a.slot[i] = a.tables++;
  // Cells that can be non-zero: bilinear between two columns is at most the same blend of their
  // largest values, and a table byte is non-zero only from half a level on.
  const int n = static_cast<int>(profile.size());
  const double step = n / size;
  auto extent = [&](int i, int& lo, int& hi) {
    lo = cells, hi = 0;
    for (int c = 0; c < cells; ++c) {
      const double f = (c + (i + a.phi) / q_) * step - 0.5, f0 = std::floor(f), t = f - f0;
      const int c0 = std::clamp(static_cast<int>(f0), 0, n - 1), c1 = std::clamp(static_cast<int>(f0) + 1, 0, n - 1);
      if (profile[c0] * (1 - t) + profile[c1] * t >= 0.5 - 1e-6) lo = std::min(lo, c), hi = c + 1;
    }
  };
  // Its mirror image: phase i' with i + i' = k (mod q), column c' = m - c.
  a.refs.resize(q_);
  for (int i = 0; i < q_; ++i) {
    PhaseRef& r = a.refs[i];
    r.table = i;
    if (a.slot[i] < 0) {
      const int partner = ((a.k - i) % q_ + q_) % q_;
      r.table = partner;
      r.reversed = true;
      r.m = a.whole - (i + partner != a.k ? 1 : 0);  // i + i' is k or k + q
      r.sign = -1;
    }
    r.index = a.slot[r.table] * indexStep;
    int lo, hi;
    extent(r.table, lo, hi);
    r.lo = r.reversed ? r.m - hi + 1 : lo;
    r.hi = r.reversed ? r.m - lo + 1 : hi;
  }
  return a;
}

inline BrushStampKernel::Pick BrushStampKernel::PickPhase(const Axis& a, int first, int64_t edge) const {
  // The grid phase nearest to the first covered centre's offset from the stamp's edge; column c
  // of phase i is the pixel whose centre lies (c + (i + phi) / q) pixels past the edge. No
  // branches: which way a stamp rounds is a coin toss.
  const int64_t offset = first * kFixedOne + kFixedHalf - edge;  // (0, 1] pixel
  int phase = static_cast<int>((offset * q_ - a.phiFixed + kFixedHalf) >> kFixedBits);
  const int wrap = phase >= q_;
  phase -= wrap * q_;
  return Pick{first - wrap, &a.refs[phase]};
}

const uint8_t* BrushStampKernel::Table(int ix, int iy) {
  const size_t index = static_cast<size_t>(axisY_.slot[iy]) * axisX_.tables + axisX_.slot[ix];
  uint8_t* t = tables_ + index * tableBytes_;
  if (!ready_[index]) Fill(index, ix, iy);
  return t;
}

void BrushStampKernel::Fill(size_t index, int ix, int iy) {
  uint8_t* t = tables_ + index * tableBytes_;
  // Column c of phase ix is the pixel whose centre lies (c + (ix + phi) / q) pixels past the edge.
  const double sx = plane_.width / sizeX_, sy = plane_.height / sizeY_;
  const double qx = (ix + axisX_.phi) / q_, qy = (iy + axisY_.phi) / q_;
  for (int r = 0; r < ch_; ++r) {
    const double fy = (r + qy) * sy - 0.5;
    uint8_t* row = t + static_cast<size_t>(r) * cw_;
    for (int c = 0; c < cw_; ++c) {
      const double v = plane_.Bilinear((c + qx) * sx - 0.5, fy);
      row[c] = static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    }
  }
  ready_[index] = 1;
}

void BrushStampKernel::FillAllPhases() {
  if (!tables_) return;
  for (int iy = 0; iy < q_; ++iy)
    for (int ix = 0; ix < q_; ++ix)
      if (axisX_.slot[ix] >= 0 && axisY_.slot[iy] >= 0) Table(ix, iy);
}

bool BrushStampKernel::Plan(int w, int h, double x0, double y0, Planned& out) {
  if (!tables_ || !(std::abs(x0) < kMaxPosition) || !(std::abs(y0) < kMaxPosition)) return false;
  // Covered pixels: centres in [x0, x0 + size) and [y0, y0 + size), in fixed point (this runs
  // per stamp).
  const int64_t fx = ToFixed(x0), fy = ToFixed(y0);
  const int kx0 = CeilFixed(fx - kFixedHalf), ky0 = CeilFixed(fy - kFixedHalf);
  const int kx1 = CeilFixed(fx + sizeFixedX_ - kFixedHalf), ky1 = CeilFixed(fy + sizeFixedY_ - kFixedHalf);
  if (kx1 <= 0 || ky1 <= 0 || kx0 >= w || ky0 >= h) return false;
  const Pick px = PickPhase(axisX_, kx0, fx), py = PickPhase(axisY_, ky0, fy);
  const PhaseRef &rx = *px.ref, &ry = *py.ref;
  const size_t index = static_cast<size_t>(rx.index) + ry.index;
  uint8_t* t = tables_ + index * tableBytes_;
  if (!ready_[index]) Fill(index, rx.table, ry.table);
  // Covered, on the target and in the phase's non-zero part (written out: this runs per stamp).
  // Max with zero changes nothing, so leaving the zeros out writes the same pixels.
  IntRect& r = out.rect;
  r.x0 = std::max({kx0, 0, px.base + rx.lo});
  r.y0 = std::max({ky0, 0, py.base + ry.lo});
  r.x1 = std::min({kx1, w, px.base + rx.hi});
  r.y1 = std::min({ky1, h, py.base + ry.hi});
  if (r.x0 >= r.x1 || r.y0 >= r.y1) return false;
  const int col = rx.m + rx.sign * (r.x0 - px.base), row = ry.m + ry.sign * (r.y0 - py.base);
  out.src = t + static_cast<ptrdiff_t>(row) * cw_ + col;
  out.sstride = ry.sign * cw_;
  out.reversed = rx.reversed;
  return true;
}

void BrushStampKernel::Run(const Planned& p, uint8_t* target, int stride, size_t bytes, bool upward) const {
  uint8_t* dst = target + static_cast<size_t>(p.rect.y0) * stride + p.rect.x0;
  const int n = p.rect.Width(), rows = p.rect.Height();
  // Short rows in whole pieces, unless the last row's would run past the target.
  if (pieces_ && static_cast<size_t>(p.rect.y1 - 1) * stride + p.rect.x0 +
                         static_cast<size_t>(pieces_) * stamp_rows::kPieceBytes <=
                     bytes)
    return kRows.pieces(dst, stride, p.src, p.sstride, n, rows, p.reversed, pieces_);
  // Every other wide stamp bottom up: it starts on the rows the one before has just left in the
  // nearest cache (a wide stamp's rows and table do not all fit there).
  if (upward) {
    dst += static_cast<ptrdiff_t>(rows - 1) * stride;
    return (p.reversed ? kRows.reversed : kRows.forward)(dst, -stride, p.src + static_cast<ptrdiff_t>(rows - 1) * p.sstride,
                                                         -p.sstride, n, rows);
  }
  (p.reversed ? kRows.reversed : kRows.forward)(dst, stride, p.src, p.sstride, n, rows);
}

void BrushStampKernel::Prefetch(const Planned& p) const {
  // The table bytes the stamp reads lie in one run (its rows are whole table rows apart): its
  // cache lines, as many for every stamp (a loop whose end is foreseen).
  const int n = p.rect.Width(), lead = p.reversed ? n - 1 : 0;
  const uint8_t* a = p.src - lead;
  if (p.sstride < 0) a += static_cast<ptrdiff_t>(p.rect.Height() - 1) * p.sstride;
  const uint8_t* line = reinterpret_cast<const uint8_t*>(reinterpret_cast<uintptr_t>(a) & ~uintptr_t(63));
  for (int i = 0; i < prefetchLines_; ++i) __builtin_prefetch(line + 64 * i);
}

IntRect BrushStampKernel::Stamp(uint8_t* target, int w, int h, int stride, double x0, double y0) {
  Planned p;
  if (!Plan(w, h, x0, y0, p)) return {};
  Run(p, target, stride, static_cast<size_t>(h) * stride, false);
  return p.rect;
}

IntRect BrushStampKernel::StampMany(uint8_t* target, int w, int h, int stride, std::span<const Vec2> topLeft) {
  // A few stamps at a time: their tables are usually not in the nearer caches (a stroke visits
  // the phases in no order), so all are planned and their rows fetched first, and the fetches
  // overlap each other.
  IntRect all{w, h, 0, 0};
  Planned* planned = planned_;
  const size_t bytes = static_cast<size_t>(h) * stride;
  for (size_t i = 0; i < topLeft.size();) {
    // When the whole batch is fetched ahead, each stamp's fetch starts as soon as it is planned
    // and overlaps planning the rest.
    const bool fetchAll = ahead_ >= kAhead;
    size_t n = 0;
    for (; i < topLeft.size() && n < kAhead; ++i)
      if (Plan(w, h, topLeft[i].x, topLeft[i].y, planned[n])) {
        if (fetchAll) Prefetch(planned[n]);
        n++;
      }
    // Neighbours along a stroke overlap most: written one after the other, the second reads
    // rows the first is still storing, and waits for them. Every other one first (0, 2, 4, 6,
    // then 1, 3, 5, 7) puts more rows between them; the maximum is the same in any order.
    auto order = [n](size_t k) { return k < (n + 1) / 2 ? 2 * k : 2 * (k - (n + 1) / 2) + 1; };
    // As many fetched ahead as the nearest cache holds beside the target's rows.
    if (!fetchAll)
      for (size_t k = 0; k < std::min(n, ahead_); ++k) Prefetch(planned[order(k)]);
    for (size_t k = 0; k < n; ++k) {
      if (k + ahead_ < n) Prefetch(planned[order(k + ahead_)]);
      const Planned& p = planned[order(k)];
      Run(p, target, stride, bytes, k % 2 == 1);
      all = {std::min(all.x0, p.rect.x0), std::min(all.y0, p.rect.y0), std::max(all.x1, p.rect.x1),
             std::max(all.y1, p.rect.y1)};
    }
  }
  return all.Empty() ? IntRect{} : all;
}

void BrushStampKernel::StampAll(RenderTexture& target, std::span<const Vec2> topLeft) {
  if (target.format() != TextureFormat::R8 || !target.IsCreated()) return;
  const IntRect all = StampMany(target.RawData(), target.width(), target.height(), target.stride(), topLeft);
  if (!all.Empty()) target.MarkDirty(all);
}

}  // namespace qv
