#pragma once
// What the sprite path's span loops share (shaders_sprite.cpp): the planes a span reads, its
// coordinates, and the one signature every loop has. The scalar loop is the definition of
// the result; each vector loop (sprite_span_avx2.cpp, sprite_span_simd128.cpp) gives its very
// bytes and hands it the pixels it cannot take.
#include <cstddef>
#include <cstdint>

#include "platform/render/render.h"

namespace qv::raster {

struct Plane {
  const uint8_t* px = nullptr;
  int w = 0, h = 0, stride = 0;
  size_t size = 0;
};

struct SpanContext {
  Plane tex;   // RGBA32 texels (px null: no texture, white)
  const Texture::RowCover* cover = nullptr;  // the texture's covered columns per row
  Plane mask;  // R8 (px null: no mask)
  int64_t mx0 = 0, mx1 = 0, my0 = 0, my1 = 0;  // mask texels whose footprint reaches a written one
  alignas(32) int32_t lut[256];                 // mask value to kept opacity, 0..255
};

// One span's start and per-pixel steps in 16.16 texels.
struct SpanCoords {
  int64_t U, V, dU, dV, MU, MV, dMU, dMV;
  SpanCoords At(int i) const { return {U + dU * i, V + dV * i, dU, dV, MU + dMU * i, MV + dMV * i, dMU, dMV}; }
};

// n pixels from p: texel times the colour factors k (256 = 1), hidden by the mask, over the pixel.
using SpanLoop = void (*)(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n);

void SpanScalar(const SpanContext& c, SpanCoords s, const int k[4], uint8_t* p, int n);

// A vector loop and its name; loop is null where this build or this CPU lacks it.
struct SpanPath {
  const char* name;
  SpanLoop loop;
};
SpanPath Avx2Span();
SpanPath Simd128Span();

}  // namespace qv::raster
