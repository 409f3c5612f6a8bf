#pragma once
// What one brush stamp visibly does round the finger: the largest circle it clears completely
// (the judged circle: check points inside it are uncovered) and how far it reaches at all. The
// skin files carry the judged circle, written by content/erasers/tools/make_erasers.py with the
// same measure; the eraser tests pin every shipped skin to it.
#include "platform/core/math.h"

namespace qv {

class Sprite;

struct StampReach {
  float clearedRadius = 0;  // world units
  Vec2 clearedCentre{0};    // offset of that circle's centre from the finger, world units
  float reach = 0;          // distance from the finger of the farthest pixel the stamp touches at all
};

// A stamp value at or above this hides the cover (the erase shaders leave under 0.2 % of it).
inline constexpr int kClearedValue = 250;

// `scale` is the skin's brush scale; the sprite's pixels per unit give the world size. Bilinear
// sampling can mix in any texel within a diagonal, so the circle keeps that far from the first
// texel that does not clear. A shape that does not hold the finger (a crescent, a paw) gets its
// inscribed circle wherever it is; a centred circle within a texel of the largest wins.
StampReach MeasureStamp(const Sprite& stamp, float scale);
// The radius of the completely cleared circle centred `offset` (world units) from the finger.
float ClearedRadiusAround(const Sprite& stamp, float scale, Vec2 offset);

}  // namespace qv
