#include "erasing/eraser_brush_stamp.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/log.h"

namespace qv {
namespace {

// Phase error allowed, in 8-bit levels: with the table's own rounding (half a level) the
// stamp stays within one level of the exact value.
constexpr double kPhaseErrorLevels = 0.45;
constexpr int kMaxPhases = 256;
constexpr size_t kMaxTableBytes = size_t(24) << 20;

inline void MaxRow(uint8_t* d, const uint8_t* s, int n) {
  int i = 0;
#if defined(__SSE2__)
  for (; i + 16 <= n; i += 16) {
    const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
    const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_max_epu8(a, b));
  }
#endif
  for (; i < n; ++i) d[i] = std::max(d[i], s[i]);
}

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
  if (tables_ && &image == image_ && image.data() == imageData_ && image.width() == imageW_ &&
      image.height() == imageH_ && image.format() == imageFormat_ && widthPx == sizeX_ && heightPx == sizeY_)
    return;
  image_ = &image;
  imageData_ = image.data();
  imageW_ = image.width();
  imageH_ = image.height();
  imageFormat_ = image.format();
  sizeX_ = widthPx;
  sizeY_ = heightPx;
  plane_ = BrushImage::From(image);
  tables_.reset();
  if (plane_.width == 0 || !(widthPx > 0) || !(heightPx > 0) || widthPx > 8192 || heightPx > 8192) return;

  // Steepest step between neighbouring texels, in levels per target pixel.
  int gx = 0, gy = 0;
  const int W = plane_.width, H = plane_.height;
  for (int y = 0; y < H; ++y) {
    const uint8_t* r = &plane_.values[static_cast<size_t>(y) * W];
    for (int x = 0; x + 1 < W; ++x) gx = std::max(gx, std::abs(r[x + 1] - r[x]));
    if (y + 1 < H)
      for (int x = 0; x < W; ++x) gy = std::max(gy, std::abs(r[x + W] - r[x]));
  }
  const double slope = gx * (W / widthPx) + gy * (H / heightPx);
  cw_ = static_cast<int>(std::ceil(widthPx)) + 2;
  ch_ = static_cast<int>(std::ceil(heightPx)) + 2;
  q_ = std::clamp(static_cast<int>(std::ceil(slope / (2 * kPhaseErrorLevels))), 1, kMaxPhases);
  const size_t tableBytes = static_cast<size_t>(cw_) * ch_;
  while (q_ > 1 && tableBytes * q_ * q_ > kMaxTableBytes) --q_;
  tables_.reset(new uint8_t[tableBytes * q_ * q_]);
  ready_.assign(static_cast<size_t>(q_) * q_, 0);
}

const uint8_t* BrushStampKernel::Table(int ix, int iy) {
  const size_t index = static_cast<size_t>(iy) * q_ + ix;
  uint8_t* t = tables_.get() + index * cw_ * ch_;
  if (ready_[index]) return t;
  // Column c of phase ix is the pixel whose centre lies (c + ix / q) pixels past the stamp's edge.
  const double sx = plane_.width / sizeX_, sy = plane_.height / sizeY_;
  const double qx = static_cast<double>(ix) / q_, qy = static_cast<double>(iy) / q_;
  for (int r = 0; r < ch_; ++r) {
    const double fy = (r + qy) * sy - 0.5;
    for (int c = 0; c < cw_; ++c) {
      const double v = plane_.Bilinear((c + qx) * sx - 0.5, fy);
      t[static_cast<size_t>(r) * cw_ + c] = static_cast<uint8_t>(std::clamp(v, 0.0, 1.0) * 255.0 + 0.5);
    }
  }
  ready_[index] = 1;
  return t;
}

void BrushStampKernel::FillAllPhases() {
  if (!tables_) return;
  for (int iy = 0; iy < q_; ++iy)
    for (int ix = 0; ix < q_; ++ix) Table(ix, iy);
}

IntRect BrushStampKernel::Stamp(uint8_t* target, int w, int h, double x0, double y0) {
  if (!tables_ || !std::isfinite(x0) || !std::isfinite(y0)) return {};
  // Covered pixels: centres in [x0, x0 + size) and [y0, y0 + size).
  const double kx0d = std::ceil(x0 - 0.5), ky0d = std::ceil(y0 - 0.5);
  const double kx1d = std::ceil(x0 + sizeX_ - 0.5), ky1d = std::ceil(y0 + sizeY_ - 0.5);
  if (kx1d <= 0 || ky1d <= 0 || kx0d >= w || ky0d >= h) return {};
  const int kx0 = static_cast<int>(kx0d), ky0 = static_cast<int>(ky0d);
  const int kx1 = static_cast<int>(kx1d), ky1 = static_cast<int>(ky1d);
  // The table phase nearest to the first covered centre's offset from the edge.
  int ix = static_cast<int>(std::floor((kx0 + 0.5 - x0) * q_ + 0.5)), baseX = kx0;
  int iy = static_cast<int>(std::floor((ky0 + 0.5 - y0) * q_ + 0.5)), baseY = ky0;
  if (ix >= q_) ix = 0, baseX = kx0 - 1;
  if (iy >= q_) iy = 0, baseY = ky0 - 1;
  const IntRect r = IntRect{kx0, ky0, kx1, ky1}.Intersect(IntRect{0, 0, w, h});
  if (r.Empty()) return {};
  const uint8_t* t = Table(ix, iy);
  const int n = r.Width();
  for (int y = r.y0; y < r.y1; ++y)
    MaxRow(target + static_cast<size_t>(y) * w + r.x0, t + static_cast<size_t>(y - baseY) * cw_ + (r.x0 - baseX), n);
  return r;
}

void BrushStampKernel::StampAll(RenderTexture& target, std::span<const Vec2> topLeft) {
  if (target.format() != TextureFormat::R8 || !target.IsCreated()) return;
  uint8_t* px = target.RawData();
  const int w = target.width(), h = target.height();
  IntRect all{w, h, 0, 0};
  bool any = false;
  for (const Vec2& p : topLeft) {
    const IntRect r = Stamp(px, w, h, p.x, p.y);
    if (r.Empty()) continue;
    all = any ? all.Union(r) : r;
    any = true;
  }
  if (any) target.MarkDirty(all);
}

}  // namespace qv
