// The UV-space mask shader: rasterises a layer mesh at its texture coordinates into the
// layer's mask and, for every covered texel, samples the screen-space brush target where
// the layer's MVP matrix puts that texel; the mask keeps the maximum.
//
// The work is bounded by the brush target's dirty rectangle: triangles whose screen image
// misses it are skipped, and in each texel row only the texels whose bilinear footprint
// reaches into it are visited. Texel-to-screen positions are stepped in 16.16 fixed point
// from a per-row origin, so a texel's sample does not depend on where a span starts and the
// result equals the full pass bit for bit ("_FullPass" > 0 runs that full pass).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <vector>

#include "platform/core/log.h"
#include "platform/render/render.h"

namespace qv {
namespace {

const int kMainTex = Shader::PropertyToID("_MainTex");
const int kMVPMatrix = Shader::PropertyToID("_MVPMatrix");
const int kFullPass = Shader::PropertyToID("_FullPass");

constexpr int64_t kOne = 65536;
constexpr double kEdgeSlack = 1e-4;  // texels
constexpr int64_t kMinRun = 8;  // mixed runs this short are sampled texel by texel


// Floor and rounding without library calls; exact for the magnitudes met here.
inline double FloorD(double v) {
  const double t = static_cast<double>(static_cast<int64_t>(v));
  return t > v ? t - 1 : t;
}
// Floor for span bounds, kept within a range the casts can hold.
inline double BoundFloor(double v) { return v > 1e9 ? 1e9 : (v > -1e9 ? FloorD(v) : -1e9); }
inline int64_t RoundFixed(double v) { return static_cast<int64_t>(FloorD(v + 0.5)); }

// Smallest X with r + X*s >= lo, for s > 0: estimated in floating point, settled exactly.
inline int64_t FirstAtLeast(int64_t r, int64_t s, int64_t lo) {
  int64_t x = static_cast<int64_t>(FloorD(static_cast<double>(lo - r) / static_cast<double>(s)));
  while (r + x * s < lo) ++x;
  while (r + (x - 1) * s >= lo) --x;
  return x;
}

// X range [lo, hi] (inclusive) where lo <= r + X*s < hi.
inline void SolveRange(int64_t r, int64_t s, int64_t lo, int64_t hi, int64_t& xlo, int64_t& xhi) {
  if (s == 0) {
    if (r >= lo && r < hi) return;  // unconstrained
    xlo = 1, xhi = 0;
    return;
  }
  if (s > 0) {
    xlo = std::max(xlo, FirstAtLeast(r, s, lo));
    xhi = std::min(xhi, FirstAtLeast(r, s, hi) - 1);
  } else {
    // r + X*s = r - X*|s|: mirror X.
    const int64_t a = -s;
    // lo <= r - X*a < hi  <=>  -hi < X*a - r <= -lo  <=>  X*a + (-r) in [1 - hi, 1 - lo)
    xlo = std::max(xlo, FirstAtLeast(-r, a, 1 - hi));
    xhi = std::min(xhi, FirstAtLeast(-r, a, 1 - lo) - 1);
  }
}

struct Vtx2 {
  double x, y;
};

// Half-plane clip (keep f(p) >= 0) of a small convex polygon.
template <class F>
int ClipPoly(const Vtx2* in, int n, Vtx2* out, F f) {
  int m = 0;
  for (int i = 0; i < n; ++i) {
    const Vtx2& a = in[i];
    const Vtx2& b = in[(i + 1) % n];
    const double fa = f(a), fb = f(b);
    if (fa >= 0) out[m++] = a;
    if ((fa >= 0) != (fb >= 0)) {
      const double t = fa / (fa - fb);
      out[m++] = {a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t};
    }
  }
  return m;
}

struct BrushView {
  const uint8_t* px;
  int w, h, bpp, stride;
};

inline int Tap(const BrushView& b, int64_t x, int64_t y) {
  if (x < 0 || y < 0 || x >= b.w || y >= b.h) return 0;
  return b.px[y * b.stride + x * b.bpp];
}

// Which 8 x 8 blocks of the brush are all zero, all full or mixed; made once per brush
// content and shared by every mask of the pass. Runs of texels whose footprints lie in
// uniform blocks are then written (or skipped) without sampling, with the same result.
enum : uint8_t { kZero = 0, kMixed = 1, kFull = 2 };
constexpr int kTile = 8;

struct TileSummary {
  const Texture* tex = nullptr;
  uint64_t version = 0;
  int tw = 0, th = 0;
  // Summed counts of non-zero and of full blocks over the blocks of the dirty rectangle
  // (every block outside it is zero), so any box is classified in constant time.
  int dx0 = 0, dy0 = 0, dw = 0, dh = 0;
  std::vector<int32_t> nonZero, full;
  std::vector<uint8_t> state;

  void Build(const Texture& t) {
    tex = &t;
    version = t.contentVersion();
    tw = (t.width() + kTile - 1) / kTile;
    th = (t.height() + kTile - 1) / kTile;
    const IntRect d = t.dirtyRect();
    if (d.Empty()) {
      dw = dh = 0;
      return;
    }
    dx0 = d.x0 / kTile, dy0 = d.y0 / kTile;
    dw = (d.x1 - 1) / kTile - dx0 + 1, dh = (d.y1 - 1) / kTile - dy0 + 1;
    state.resize(static_cast<size_t>(dw) * dh);
    const int bpp = t.bytesPerPixel(), stride = t.stride();
    for (int j = 0; j < dh; ++j) {
      for (int i = 0; i < dw; ++i) {
        const int x0 = (dx0 + i) * kTile, y0 = (dy0 + j) * kTile;
        const int x1 = std::min(x0 + kTile, t.width()), y1 = std::min(y0 + kTile, t.height());
        bool anySet = false, allFull = true;
        if (bpp == 1 && x1 - x0 == kTile) {
          for (int y = y0; y < y1; ++y) {
            uint64_t w;
            std::memcpy(&w, t.data() + static_cast<size_t>(y) * stride + x0, 8);
            anySet = anySet || w != 0;
            allFull = allFull && w == ~0ull;
          }
        } else {
          for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x) {
              const uint8_t v = t.data()[static_cast<size_t>(y) * stride + static_cast<size_t>(x) * bpp];
              anySet = anySet || v != 0;
              allFull = allFull && v == 255;
            }
        }
        state[static_cast<size_t>(j) * dw + i] = allFull ? kFull : (anySet ? kMixed : kZero);
      }
    }
    const size_t sw = static_cast<size_t>(dw) + 1;
    nonZero.assign(sw * (dh + 1), 0);
    full.assign(sw * (dh + 1), 0);
    for (int j = 0; j < dh; ++j) {
      int32_t rz = 0, rf = 0;
      for (int i = 0; i < dw; ++i) {
        const uint8_t st = state[static_cast<size_t>(j) * dw + i];
        rz += st != kZero;
        rf += st == kFull;
        nonZero[(j + 1) * sw + i + 1] = nonZero[j * sw + i + 1] + rz;
        full[(j + 1) * sw + i + 1] = full[j * sw + i + 1] + rf;
      }
    }
  }

  static int32_t Sum(const std::vector<int32_t>& s, size_t sw, int i0, int j0, int i1, int j1) {
    return s[(j1 + 1) * sw + i1 + 1] - s[j0 * sw + i1 + 1] - s[(j1 + 1) * sw + i0] + s[j0 * sw + i0];
  }

  // Class of the brush pixels [x0, x1] x [y0, y1]; pixels outside the texture read zero.
  uint8_t Classify(int64_t x0, int64_t y0, int64_t x1, int64_t y1, int w, int h) const {
    const bool inside = x0 >= 0 && y0 >= 0 && x1 < w && y1 < h;
    x0 = std::max<int64_t>(x0, 0), y0 = std::max<int64_t>(y0, 0);
    x1 = std::min<int64_t>(x1, w - 1), y1 = std::min<int64_t>(y1, h - 1);
    if (x0 > x1 || y0 > y1 || dw == 0) return kZero;
    const int tx0 = static_cast<int>(x0 / kTile), ty0 = static_cast<int>(y0 / kTile);
    const int tx1 = static_cast<int>(x1 / kTile), ty1 = static_cast<int>(y1 / kTile);
    const int i0 = std::max(tx0 - dx0, 0), j0 = std::max(ty0 - dy0, 0);
    const int i1 = std::min(tx1 - dx0, dw - 1), j1 = std::min(ty1 - dy0, dh - 1);
    if (i0 > i1 || j0 > j1) return kZero;
    const size_t sw = static_cast<size_t>(dw) + 1;
    if (Sum(nonZero, sw, i0, j0, i1, j1) == 0) return kZero;
    const int64_t area = int64_t(tx1 - tx0 + 1) * (ty1 - ty0 + 1);
    if (inside && Sum(full, sw, i0, j0, i1, j1) == area) return kFull;
    return kMixed;
  }
};

TileSummary& Summary(const Texture& t) {
  static TileSummary s;
  if (s.tex != &t || s.version != t.contentVersion()) s.Build(t);
  return s;
}

class UVSpaceMaskShader : public Shader {
 public:
  UVSpaceMaskShader() : Shader(shader_names::kUVSpaceMask) {}

  void Draw(const DrawCall& c) const override {
    RenderTexture& dst = *c.target;
    if (dst.format() != TextureFormat::R8) {
      static bool warned = false;
      if (!warned) log::Warning("UV-space mask shader: target '{}' is not single-channel, nothing drawn", dst.name);
      warned = true;
      return;
    }
    const TexturePtr brushTex = c.Texture(kMainTex);
    if (!brushTex || !brushTex->IsCreated() || brushTex->width() == 0 || !dst.IsCreated() || dst.width() == 0) return;
    const bool full = c.Float(kFullPass, 0.0f) > 0.0f;
    const Texture& brush = *brushTex;
    const IntRect dirty = full ? IntRect{0, 0, brush.width(), brush.height()} : brush.dirtyRect();
    if (dirty.Empty()) return;
    const Mat4* mvpP = c.Matrix(kMVPMatrix);
    const Mat4 mvp = (mvpP ? *mvpP : c.viewProjection) * c.model;
    const Mesh& mesh = *c.mesh;
    const std::vector<Vec3>& pos = c.positions ? *c.positions : mesh.vertices;
    if (mesh.uv.size() != pos.size()) return;

    const BrushView bv{brush.data(), brush.width(), brush.height(), brush.bytesPerPixel(), brush.stride()};
    // The full pass is the reference: it samples every texel and trusts no summary.
    const TileSummary* tiles = full ? nullptr : &Summary(brush);
    const int W = dst.width(), H = dst.height();
    uint8_t* mask = dst.RawData();
    // Sample coordinates p (taps floor(p), floor(p)+1) that can read a dirty pixel.
    const double sxLo = dirty.x0 - 1, sxHi = dirty.x1, syLo = dirty.y0 - 1, syHi = dirty.y1;
    const int64_t fxLo = static_cast<int64_t>(dirty.x0 - 1) * kOne, fxHi = static_cast<int64_t>(dirty.x1) * kOne;
    const int64_t fyLo = static_cast<int64_t>(dirty.y0 - 1) * kOne, fyHi = static_cast<int64_t>(dirty.y1) * kOne;
    IntRect written{W, H, 0, 0};

    const auto& tris = mesh.triangles;
    const size_t nv = pos.size();
    for (size_t t = 0; t + 2 < tris.size(); t += 3) {
      const uint32_t i0 = tris[t], i1 = tris[t + 1], i2 = tris[t + 2];
      if (i0 >= nv || i1 >= nv || i2 >= nv) continue;
      Vtx2 T[3], S[3];
      const uint32_t idx[3] = {i0, i1, i2};
      bool ok = true;
      for (int k = 0; k < 3; ++k) {
        const Vec2 uv = mesh.uv[idx[k]];
        T[k] = {static_cast<double>(uv.x) * W, (1.0 - static_cast<double>(uv.y)) * H};
        const Vec4 cl = mvp * Vec4(pos[idx[k]], 1.0f);
        if (!(cl.w > 0) || !std::isfinite(cl.x) || !std::isfinite(cl.y)) ok = false;
        const double iw = 1.0 / cl.w;
        S[k] = {(cl.x * iw * 0.5 + 0.5) * bv.w - 0.5, (0.5 - cl.y * iw * 0.5) * bv.h - 0.5};
      }
      if (!ok) continue;
      // Texels inside the triangle land inside its screen image: skip it when that misses
      // the dirty rectangle (one pixel of slack for rounding).
      const double smx = std::min({S[0].x, S[1].x, S[2].x}), sMx = std::max({S[0].x, S[1].x, S[2].x});
      const double smy = std::min({S[0].y, S[1].y, S[2].y}), sMy = std::max({S[0].y, S[1].y, S[2].y});
      if (sMx < sxLo - 1 || smx > sxHi + 1 || sMy < syLo - 1 || smy > syHi + 1) continue;

      double area = (T[1].x - T[0].x) * (T[2].y - T[0].y) - (T[1].y - T[0].y) * (T[2].x - T[0].x);
      if (!(std::fabs(area) > 1e-12)) continue;
      // Affine map texel space -> sample space.
      const double ax = ((S[1].x - S[0].x) * (T[2].y - T[0].y) - (S[2].x - S[0].x) * (T[1].y - T[0].y)) / area;
      const double ay = ((S[1].y - S[0].y) * (T[2].y - T[0].y) - (S[2].y - S[0].y) * (T[1].y - T[0].y)) / area;
      const double bx = ((S[2].x - S[0].x) * (T[1].x - T[0].x) - (S[1].x - S[0].x) * (T[2].x - T[0].x)) / area;
      const double by = ((S[2].y - S[0].y) * (T[1].x - T[0].x) - (S[1].y - S[0].y) * (T[2].x - T[0].x)) / area;
      // Fixed point has room for any sane layer; a texel spread over a million pixels or a
      // vertex ten million pixels away is broken geometry.
      constexpr double kFar = 1e7;
      if (!(std::fabs(ax) < 1e6 && std::fabs(ay) < 1e6 && std::fabs(bx) < 1e6 && std::fabs(by) < 1e6) ||
          !(std::fabs(smx) < kFar && std::fabs(sMx) < kFar && std::fabs(smy) < kFar && std::fabs(sMy) < kFar))
        continue;
      auto mapX = [&](double x, double y) { return S[0].x + ax * (x - T[0].x) + bx * (y - T[0].y); };
      auto mapY = [&](double x, double y) { return S[0].y + ay * (x - T[0].x) + by * (y - T[0].y); };
      if (area < 0) {
        std::swap(T[1], T[2]);
        area = -area;
      }

      // Rows: the triangle clipped to the region whose samples can reach the dirty rectangle.
      Vtx2 p0[8], p1[8];
      int n = 3;
      std::copy(T, T + 3, p0);
      const double m = 1.0;  // slack in sample units
      n = ClipPoly(p0, n, p1, [&](const Vtx2& v) { return mapX(v.x, v.y) - (sxLo - m); });
      n = ClipPoly(p1, n, p0, [&](const Vtx2& v) { return (sxHi + m) - mapX(v.x, v.y); });
      n = ClipPoly(p0, n, p1, [&](const Vtx2& v) { return mapY(v.x, v.y) - (syLo - m); });
      n = ClipPoly(p1, n, p0, [&](const Vtx2& v) { return (syHi + m) - mapY(v.x, v.y); });
      if (n == 0) continue;
      double ymin = p0[0].y, ymax = p0[0].y;
      for (int k = 1; k < n; ++k) ymin = std::min(ymin, p0[k].y), ymax = std::max(ymax, p0[k].y);
      const int rowLo = std::max(0, static_cast<int>(std::floor(ymin - 0.5)) - 1);
      const int rowHi = std::min(H - 1, static_cast<int>(std::ceil(ymax - 0.5)) + 1);
      if (rowLo > rowHi) continue;

      // Edge functions in texel space, inside >= 0.
      struct Edge {
        double A, B, C;
      };
      auto edge = [](const Vtx2& p, const Vtx2& q) {
        Edge e;
        e.A = -(q.y - p.y);
        e.B = q.x - p.x;
        e.C = -(e.A * p.x + e.B * p.y);
        return e;
      };
      const Edge E[3] = {edge(T[1], T[2]), edge(T[2], T[0]), edge(T[0], T[1])};
      double invA[3];
      for (int k = 0; k < 3; ++k) invA[k] = E[k].A != 0 ? 1.0 / E[k].A : 0.0;
      const int64_t stepX = RoundFixed(ax * kOne), stepY = RoundFixed(ay * kOne);
      const double tMinX = std::min({T[0].x, T[1].x, T[2].x}), tMaxX = std::max({T[0].x, T[1].x, T[2].x});
      const int colLo = std::max(0, static_cast<int>(std::floor(tMinX - 0.5)));
      const int colHi = std::min(W - 1, static_cast<int>(std::ceil(tMaxX - 0.5)));

      for (int Y = rowLo; Y <= rowHi; ++Y) {
        const double yc = Y + 0.5;
        double rowTerm[3];
        for (int k = 0; k < 3; ++k) rowTerm[k] = E[k].B * yc + E[k].C;
        // Span of texel centres inside the triangle. Centres within kEdgeSlack of an edge
        // count as inside for both neighbours: the mask keeps the maximum, so a texel drawn
        // twice is harmless, while one dropped by rounding would stay unerased on a seam.
        double lo = colLo, hi = colHi;
        for (int k = 0; k < 3; ++k) {
          if (E[k].A > 0) lo = std::max(lo, -BoundFloor(rowTerm[k] * invA[k] + 0.5 + kEdgeSlack));
          else if (E[k].A < 0) hi = std::min(hi, BoundFloor(-rowTerm[k] * invA[k] - 0.5 + kEdgeSlack));
          else if (rowTerm[k] < -kEdgeSlack * std::fabs(E[k].B)) hi = lo - 1;
        }
        if (lo > hi) continue;
        const int xs = static_cast<int>(lo), xe = static_cast<int>(hi);

        // Sample position of texel X = (rx + X*stepX, ry + X*stepY) in 16.16.
        const int64_t rx = RoundFixed(mapX(0.5, yc) * kOne);
        const int64_t ry = RoundFixed(mapY(0.5, yc) * kOne);
        int64_t dlo = xs, dhi = xe;
        // Samples move linearly along the row: when both ends read inside the dirty
        // rectangle, the whole span does.
        const int64_t ax0 = rx + dlo * stepX, ax1 = rx + dhi * stepX;
        const int64_t ay0 = ry + dlo * stepY, ay1 = ry + dhi * stepY;
        if (!(ax0 >= fxLo && ax0 < fxHi && ax1 >= fxLo && ax1 < fxHi && ay0 >= fyLo && ay0 < fyHi && ay1 >= fyLo &&
              ay1 < fyHi)) {
          SolveRange(rx, stepX, fxLo, fxHi, dlo, dhi);
          SolveRange(ry, stepY, fyLo, fyHi, dlo, dhi);
          if (dlo > dhi) continue;
        }

        uint8_t* row = mask + static_cast<size_t>(Y) * dst.stride();
        const int64_t bw1 = bv.w - 1, bh1 = bv.h - 1;
        // Runs over uniform blocks are filled or skipped whole; mixed runs are halved down
        // to a few texels and then sampled.
        int64_t stack[64][2];
        int top = 0;
        stack[top][0] = dlo, stack[top][1] = dhi, ++top;
        while (top > 0) {
          --top;
          const int64_t X0 = stack[top][0], X1 = stack[top][1];
          const int64_t sx0 = rx + X0 * stepX, sy0 = ry + X0 * stepY;
          const int64_t sx1 = rx + X1 * stepX, sy1 = ry + X1 * stepY;
          const uint8_t cls =
              tiles ? tiles->Classify(std::min(sx0, sx1) >> 16, std::min(sy0, sy1) >> 16, (std::max(sx0, sx1) >> 16) + 1,
                                      (std::max(sy0, sy1) >> 16) + 1, bv.w, bv.h)
                    : static_cast<uint8_t>(kMixed);
          if (cls == kZero) continue;
          if (cls == kFull) {  // every tap is 255, so every sample is 255
            std::memset(row + X0, 255, static_cast<size_t>(X1 - X0 + 1));
            continue;
          }
          if (tiles && X1 - X0 + 1 > kMinRun && top + 2 <= 64) {
            const int64_t mid = X0 + (X1 - X0) / 2;
            stack[top][0] = mid + 1, stack[top][1] = X1, ++top;
            stack[top][0] = X0, stack[top][1] = mid, ++top;
            continue;
          }
          int64_t sx = sx0, sy = sy0;
          for (int64_t X = X0; X <= X1; ++X, sx += stepX, sy += stepY) {
            const int64_t ix = sx >> 16, iy = sy >> 16;
            int a, b, cc, d;
            if (ix >= 0 && iy >= 0 && ix < bw1 && iy < bh1) {
              const uint8_t* p = bv.px + iy * bv.stride + ix * bv.bpp;
              a = p[0], b = p[bv.bpp], cc = p[bv.stride], d = p[bv.stride + bv.bpp];
            } else {
              a = Tap(bv, ix, iy), b = Tap(bv, ix + 1, iy), cc = Tap(bv, ix, iy + 1), d = Tap(bv, ix + 1, iy + 1);
            }
            if ((a | b | cc | d) == 0) continue;
            const int fx = static_cast<int>((sx >> 8) & 255), fy = static_cast<int>((sy >> 8) & 255);
            const int t0 = a * (256 - fx) + b * fx;
            const int t1 = cc * (256 - fx) + d * fx;
            const int v = (t0 * (256 - fy) + t1 * fy + 32768) >> 16;
            if (v > row[X]) row[X] = static_cast<uint8_t>(v);
          }
        }
        written = written.Union(IntRect{static_cast<int>(dlo), Y, static_cast<int>(dhi) + 1, Y + 1});
      }
    }
    if (!written.Empty()) dst.MarkDirty(written);
  }
};

}  // namespace

QV_REGISTER_SHADER(UVSpaceMaskShader)

}  // namespace qv
