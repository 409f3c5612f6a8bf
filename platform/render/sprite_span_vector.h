#pragma once
// The sprite path's vector span loop, written once over a vector type V; each instruction set
// has its own file (sprite_span_avx2.cpp, sprite_span_simd128.cpp) that defines V and runs
// VectorSpan<V>. Every lane does the scalar loop's integer steps (shaders_sprite.cpp), so the
// bytes are the scalar ones; pixels it cannot take (mask edges, coordinates past 32 bits) go
// to SpanScalar.
//
// A file whose instructions are switched on per function includes the standard headers and
// sprite_span.h first, then this header inside its target region: the loop is then built for
// that target and nothing shared with other files is.
//
// V has kLanes pixels as 32-bit lanes in a register type V::I, their channels as sixteen bits
// in two (V::Wide), and provides:
//   Set Iota Add Sub Mul And Or Xor AndNot(a & ~b) Shr Sar Shl CmpEq CmpGt Min Max
//   Select(mask, yes, no) All(mask) Any(v) First(v) Last(v)
//   Gather(base, byteOffsets)   32 bits from each lane's offset
//   Load(p, count) Store(p, v, count)   count pixels (1..kLanes); the rest untouched
//   sixteen-bit channels: Set16 Add16 Sub16 Mul16 Shr16, bytes: Sub8 AvgU8,
//   Widen(v) -> V::Wide {lo, hi} and Narrow back, Spread(v) (a lane's value on its four channels),
//   Channels(k) (k[0..3] on every pixel), OpaqueAlpha(channels)
//   RowTexels(row, idx, span, a, b)   texels row[idx] and row[idx + 1], idx 0..kRowSpan, reading
//                                     at most kRowReach texels
//   StepTexels(row, step, a, b)       texels row[lane step] and (b not null) row[lane step + 1]
//   PickBytes(p, idx)                 p[idx] for idx 0..15, reading sixteen bytes
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "platform/render/sprite_span.h"

namespace qv::raster {

template <class V>
class VectorSpan {
  using I = typename V::I;
  using Wide = typename V::Wide;
  static constexpr int N = V::kLanes;

  // (a (256 - f) + b f) >> 8 per channel, as Lerp4 does.
  static I Lerp16(I x, I y, I f) { return V::Shr16(V::Add16(V::Mul16(x, V::Sub16(V::Set16(256), f)), V::Mul16(y, f)), 8); }
  static Wide LerpW(const Wide& a, const Wide& b, const Wide& f) { return {Lerp16(a.lo, b.lo, f.lo), Lerp16(a.hi, b.hi, f.hi)}; }
  static I Div255W(I x) {
    const I t = V::Add16(x, V::Set16(128));
    return V::Shr16(V::Add16(t, V::Shr16(t, 8)), 8);
  }
  static I Div255D(I x) {
    const I t = V::Add(x, V::Set(128));
    return V::Shr(V::Add(t, V::Shr(t, 8)), 8);
  }
  static I Not(I m) { return V::Xor(m, V::Set(-1)); }
  // lo <= v < hi in every lane set in the result.
  static I InRange(I v, int lo, int hi) { return V::AndNot(V::CmpGt(V::Set(hi), v), V::CmpGt(V::Set(lo), v)); }
  static I Clamp(I v, int hi) { return V::Max(V::Min(v, V::Set(hi)), V::Set(0)); }

  // (x (256 - f) + y f) >> 8 per channel with one f for all lanes; f = 0 and 128 in bytes.
  static I LerpConst(I x, I y, int f) {
    if (f == 0) return x;
    if (f == 128) return V::Sub8(V::AvgU8(x, y), V::And(V::Xor(x, y), V::Set(0x01010101)));
    const I fw = V::Set16(f);
    return V::Narrow(LerpW(V::Widen(x), V::Widen(y), {fw, fw}));
  }

  // Bilinear RGBA texels for the lanes, clamped to the edge as FetchRGBA does.
  static I Texels(const Plane& t, I U, I Vc, bool rowConstant) {
    const I ix = V::Sar(U, 16), iy = V::Sar(Vc, 16);
    const I fx = V::And(V::Shr(U, 8), V::Set(255)), fy = V::And(V::Shr(Vc, 8), V::Set(255));
    I a, b, c, d;
    bool done = false;
    if (rowConstant) {
      const int y = V::First(iy), x0 = V::First(ix), xl = V::Last(ix);
      const int base = std::min(x0, xl), span = std::abs(xl - x0);
      if (y >= 0 && y < t.h - 1 && base >= 0 && base + V::kRowReach <= t.w && span <= V::kRowSpan) {
        const I idx = V::Sub(ix, V::Set(base));
        const uint8_t* top = t.px + static_cast<size_t>(y) * t.stride + static_cast<size_t>(base) * 4;
        V::RowTexels(top, idx, span, a, b);
        V::RowTexels(top + t.stride, idx, span, c, d);
        done = true;
      }
    }
    if (!done) {
      const I x0 = V::Shl(Clamp(ix, t.w - 1), 2), x1 = V::Shl(Clamp(V::Add(ix, V::Set(1)), t.w - 1), 2);
      const I stride = V::Set(t.stride);
      const I y0 = V::Mul(Clamp(iy, t.h - 1), stride), y1 = V::Mul(Clamp(V::Add(iy, V::Set(1)), t.h - 1), stride);
      a = V::Gather(t.px, V::Add(y0, x0)), b = V::Gather(t.px, V::Add(y0, x1));
      c = V::Gather(t.px, V::Add(y1, x0)), d = V::Gather(t.px, V::Add(y1, x1));
    }
    const Wide fxw = V::Spread(fx);
    return V::Narrow(LerpW(LerpW(V::Widen(a), V::Widen(b), fxw), LerpW(V::Widen(c), V::Widen(d), fxw), V::Spread(fy)));
  }

  static I SteppedRow(const uint8_t* r, int step, int fx) {
    I a, b;
    V::StepTexels(r, step, a, fx ? &b : nullptr);
    return fx ? LerpConst(a, b, fx) : a;
  }

  // Texels whose columns advance by a whole `step` (1 or 2) per pixel along a fixed row pair:
  // the fractions are the same for every lane, the texels come in plain loads. False near the
  // texture's right edge.
  static bool TexelsStepped(const Plane& t, int ix0, int iy, int step, int fx, int fy, I& out) {
    if (ix0 < 0 || ix0 + N * step + 1 > t.w || iy < 0 || iy >= t.h - 1) return false;
    const uint8_t* top = t.px + static_cast<size_t>(iy) * t.stride + static_cast<size_t>(ix0) * 4;
    const I upper = SteppedRow(top, step, fx);
    out = fy == 0 ? upper : LerpConst(upper, SteppedRow(top + t.stride, step, fx), fy);
    return true;
  }

  // Bilinear mask values (0..255) for the lanes in `want`; false when one of them reaches the
  // mask's edge.
  static bool MaskValues(const Plane& m, I U, I Vc, I want, bool rowConstant, I& out) {
    const I ix = V::Sar(U, 16), iy = V::Sar(Vc, 16);
    const I c255 = V::Set(255);
    const I fx = V::And(V::Shr(U, 8), c255), fy = V::And(V::Shr(Vc, 8), c255);
    I a0, a1, c0, c1;
    bool done = false;
    if (rowConstant) {
      const int y = V::First(iy), x0 = V::First(ix), xl = V::Last(ix);
      const int base = std::min(x0, xl), span = std::abs(xl - x0);
      if (y < 0 || y >= m.h - 1) return false;
      if (base >= 0 && base + 17 <= m.w && span <= 15) {
        const I idx = V::Sub(ix, V::Set(base));
        const uint8_t* top = m.px + static_cast<size_t>(y) * m.stride + base;
        a0 = V::PickBytes(top, idx), a1 = V::PickBytes(top + 1, idx);
        c0 = V::PickBytes(top + m.stride, idx), c1 = V::PickBytes(top + m.stride + 1, idx);
        done = true;
      }
    }
    if (!done) {
      const I inside = V::And(InRange(ix, 0, m.w - 1), InRange(iy, 0, m.h - 1));
      if (!V::All(V::Or(inside, Not(want)))) return false;
      I off = V::Add(V::Mul(iy, V::Set(m.stride)), ix);
      // Four bytes are read from each place: keep clear of the buffer's end.
      const I safe = V::CmpGt(V::Set(static_cast<int>(m.size) - 4 - m.stride), off);
      if (!V::All(V::Or(safe, Not(want)))) return false;
      off = V::And(off, want);
      const I r0 = V::Gather(m.px, off), r1 = V::Gather(m.px + m.stride, off);
      a0 = V::And(r0, c255), a1 = V::And(V::Shr(r0, 8), c255);
      c0 = V::And(r1, c255), c1 = V::And(V::Shr(r1, 8), c255);
    }
    const I gx = V::Sub(V::Set(256), fx), gy = V::Sub(V::Set(256), fy);
    const I top = V::Add(V::Mul(a0, gx), V::Mul(a1, fx));
    const I bot = V::Add(V::Mul(c0, gx), V::Mul(c1, fx));
    out = V::Shr(V::Add(V::Add(V::Mul(top, gy), V::Mul(bot, fy)), V::Set(32768)), 16);
    return true;
  }

  // v + d (i + lane) in each lane.
  static I At(I lanes, int64_t v, int64_t d, int i) {
    return V::Add(V::Set(static_cast<int>(v + d * i)), V::Mul(lanes, V::Set(static_cast<int>(d))));
  }

 public:
  // kLanes pixels at a time; the last few as a group of fewer lanes (the rest repeat the last
  // pixel's place and are neither read nor written in the target).
  static void Run(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n) {
    // Lane coordinates in 32 bits: only when the whole span stays well inside that range.
    auto fits = [n](int64_t v, int64_t d) {
      const int64_t e = v + d * n;
      return std::abs(v) < (int64_t(1) << 30) && std::abs(e) < (int64_t(1) << 30);
    };
    if (!fits(s.U, s.dU) || !fits(s.V, s.dV) || (c.mask.px && (!fits(s.MU, s.dMU) || !fits(s.MV, s.dMV))))
      return SpanScalar(c, s, k, p, n);
    const I lane = V::Iota();
    const bool texRow = s.dV == 0, maskRow = s.dMV == 0;
    // Whole-texel steps along a fixed row pair (unscaled or halved sprites): fractions fixed.
    const int step = texRow && (s.dU == 65536 || s.dU == 131072) ? static_cast<int>(s.dU >> 16) : 0;
    const int fx = static_cast<int>((s.U >> 8) & 255), fy = static_cast<int>((s.V >> 8) & 255);
    const int iy = static_cast<int>(s.V >> 16);
    const bool kIdentity = k[0] == 256 && k[1] == 256 && k[2] == 256 && k[3] == 256;
    const I kw = V::Channels(k);
    const I c128w = V::Set16(128), c255w = V::Set16(255);
    const I c255 = V::Set(255), zero = V::Set(0), k3 = V::Set(k[3]);
    for (int i = 0; i < n; i += N, p += 4 * N) {
      const int count = std::min(N, n - i);
      const I lanes = count == N ? lane : V::Min(lane, V::Set(count - 1));
      I tex = V::Set(-1);
      if (c.tex.px && !(step && TexelsStepped(c.tex, static_cast<int>((s.U + s.dU * i) >> 16), iy, step, fx, fy, tex)))
        tex = Texels(c.tex, At(lanes, s.U, s.dU, i), At(lanes, s.V, s.dV, i), texRow);
      // Opacity: texel alpha times the factor, then the mask where it was written.
      I a = V::Shr(tex, 24);
      if (k[3] != 256) a = V::Shr(V::Add(V::Mul(a, k3), V::Set(128)), 8);
      if (c.mask.px) {
        const I MU = At(lanes, s.MU, s.dMU, i), MV = At(lanes, s.MV, s.dMV, i);
        const I inRect = V::AndNot(V::And(InRange(V::Sar(MU, 16), static_cast<int>(c.mx0), static_cast<int>(c.mx1)),
                                          InRange(V::Sar(MV, 16), static_cast<int>(c.my0), static_cast<int>(c.my1))),
                                   V::CmpEq(a, zero));
        if (V::Any(inRect)) {
          I m;
          if (!MaskValues(c.mask, MU, MV, inRect, maskRow, m)) {
            SpanScalar(c, s.At(i), k, p, count);
            continue;
          }
          const I keep = V::Gather(reinterpret_cast<const uint8_t*>(c.lut), V::Shl(V::And(m, c255), 2));
          a = V::Select(inRect, Div255D(V::Mul(a, keep)), a);
        }
      }
      if (!V::Any(a)) continue;  // nothing shows
      // Colour: (texel k + 128) >> 8, alpha set to 255 so the blend below yields a + dst (1 - a).
      Wide col = V::Widen(tex);
      if (!kIdentity) {
        col.lo = V::Shr16(V::Add16(V::Mul16(col.lo, kw), c128w), 8);
        col.hi = V::Shr16(V::Add16(V::Mul16(col.hi, kw), c128w), 8);
      }
      col.lo = V::OpaqueAlpha(col.lo), col.hi = V::OpaqueAlpha(col.hi);
      if (V::All(V::CmpEq(a, c255))) {
        V::Store(p, V::Narrow(col), count);
        continue;
      }
      const Wide aw = V::Spread(a);
      const Wide dst = V::Widen(V::Load(p, count));
      const Wide out = {Div255W(V::Add16(V::Mul16(col.lo, aw.lo), V::Mul16(dst.lo, V::Sub16(c255w, aw.lo)))),
                        Div255W(V::Add16(V::Mul16(col.hi, aw.hi), V::Mul16(dst.hi, V::Sub16(c255w, aw.hi))))};
      V::Store(p, V::Narrow(out), count);
    }
  }
};

}  // namespace qv::raster
