#pragma once
// The brush stamp kernel. Every erase pass stamps the same brush image, at the same size, at a
// dozen sub-pixel positions into the single-channel brush target, keeping the maximum. Instead
// of filtering every pixel of every stamp, the stamp is resampled once per sub-pixel phase
// (lazily, on first use) and a stamp is then a byte-wise maximum of rows. The number of phases
// follows the image's steepest slope, so the result stays within 1/255 of exact bilinear
// sampling at the true position. A brush that is symmetric along an axis shares the tables of
// mirrored phases along it (read backwards), so a round brush keeps about a quarter of them.
//
// "Quorvel/BrushStamp" is the brush shader built on it: for the stroke controller's strip of
// axis-aligned quads under an orthographic camera it stamps with the kernel, and hands any
// other mesh to the generic brush shader, so it can stand wherever a brush material is used.
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

#include "platform/render/render.h"

namespace qv {

namespace shader_names {
inline constexpr const char* kBrushStamp = "Quorvel/BrushStamp";
}

// The value channel of a brush image (red of RGB images, alpha of the others), with exact
// bilinear sampling as the renderer's Texture::Sample does it (texel centres, clamped).
struct BrushImage {
  int width = 0, height = 0;
  std::vector<uint8_t> values;  // rows top first

  static BrushImage From(const Texture& t);
  // fx, fy in texel units of the renderer's sampler (u * width - 0.5, (1 - v) * height - 0.5).
  double Bilinear(double fx, double fy) const;
  // Exact value (0..1) of a stamp whose rectangle starts at (x0, y0) (target pixels, y down) and
  // is w x h pixels, at the centre of pixel (px, py); negative when the pixel is not covered.
  double StampValue(double x0, double y0, double w, double h, int px, int py) const;
};

class BrushStampKernel {
 public:
  // Keeps the phase tables while the image and the size stay the same.
  void Prepare(const Texture& image, double widthPx, double heightPx);
  bool prepared() const { return tables_ != nullptr; }
  // Max-blends one stamp with its rectangle's top-left corner at (x0, y0) into a w x h
  // single-channel target whose rows are `stride` bytes apart. Returns the pixels written
  // (empty when off the target).
  IntRect Stamp(uint8_t* target, int w, int h, int stride, double x0, double y0);
  // Stamps every top-left corner in turn (the same pixels as one Stamp each) and returns the
  // union of the pixels written.
  IntRect StampMany(uint8_t* target, int w, int h, int stride, std::span<const Vec2> topLeft);
  // StampMany into a target, marking its dirty rectangle.
  void StampAll(RenderTexture& target, std::span<const Vec2> topLeft);

  int phases() const { return q_; }
  // Computes every phase table now (otherwise each is made on first use).
  void FillAllPhases();

 private:
  // The table a phase reads along one axis: its own, or its mirror's read backwards.
  struct PhaseRef {
    int table = 0;  // the phase read (this one or its mirror)
    int index = 0;  // its share of the table's index (the slot, times the tables along x for y)
    // Column c of the phase is column m + sign * c of the table (m = 0, sign = 1 unless reversed).
    int m = 0, sign = 1;
    bool reversed = false;
    // The phase's columns that can be non-zero in any row, [lo, hi) from the stamp's base pixel
    // (worked out from the image, so a stamp needs no look at its table to place itself).
    int lo = 0, hi = 0;
  };
  // Phase grid of one axis; mirrored when the brush is symmetric along it.
  struct Axis {
    bool mirror = false;
    double phi = 0;  // grid offset, in steps
    int64_t phiFixed = 0;
    int k = 0;       // phases i and i' mirror each other when i + i' = k (mod q)
    int whole = 0;   // the stamp's size in whole pixels
    int tables = 0;         // phases with a table of their own
    std::vector<int> slot;  // a phase's table index along the axis, or -1 (read mirrored)
    std::vector<PhaseRef> refs;  // per phase, worked out once (looked up per stamp)
  };
  struct Pick {
    int base = 0;  // the target pixel of table column 0
    const PhaseRef* ref = nullptr;
  };
  // One stamp worked out: the target pixels written and the table bytes they take.
  struct Planned {
    IntRect rect;
    const uint8_t* src = nullptr;  // the table byte of rect's top-left pixel
    int sstride = 0;               // signed: the table is read bottom up when mirrored
    bool reversed = false;         // read backwards along rows
  };
  bool Plan(int w, int h, double x0, double y0, Planned& out);
  // `bytes`: the target's size (h rows of stride bytes), which whole pieces may not pass.
  void Run(const Planned& p, uint8_t* target, int stride, size_t bytes, bool upward) const;
  void Prefetch(const Planned& p) const;
  static constexpr size_t kAhead = 8;  // stamps planned and fetched together
  Planned planned_[kAhead];
  // profile: the image's largest value in each column (x) or row (y); cells: the table's width or height.
  Axis MakeAxis(double size, bool mirror, int indexStep, const std::vector<int>& profile, int cells) const;
  Pick PickPhase(const Axis& a, int first, int64_t edge) const;  // edge in 32.32 pixels
  const uint8_t* Table(int ix, int iy);
  void Fill(size_t index, int ix, int iy);

  const Texture* image_ = nullptr;
  uint64_t imageVersion_ = 0;  // a freed image's address may come back with other pixels
  const uint8_t* imageData_ = nullptr;
  int imageW_ = 0, imageH_ = 0;
  TextureFormat imageFormat_ = TextureFormat::R8;
  double sizeX_ = 0, sizeY_ = 0;
  int64_t sizeFixedX_ = 0, sizeFixedY_ = 0;  // 32.32
  BrushImage plane_;
  int q_ = 1;            // phases per axis
  Axis axisX_, axisY_;
  int cw_ = 0, ch_ = 0;  // table size: the stamp plus one column and row of slack each side
  size_t tableBytes_ = 0;
  // Pieces read up to a piece past either end of a table: the store has that much slack.
  std::unique_ptr<uint8_t[]> tableStore_;
  uint8_t* tables_ = nullptr;
  int pieces_ = 0;  // rows go in this many whole pieces (0: row by row)
  int prefetchLines_ = 0;
  size_t ahead_ = 1;  // stamps whose tables are fetched before they are written
  std::vector<uint8_t> ready_;
};

}  // namespace qv
