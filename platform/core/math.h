#pragma once
// Geometry shared by the whole game: 32-bit float vectors, 4 x 4 matrices, colours as four
// floats 0..1. World positions are world units of the orthographic camera; pointer
// positions are screen pixels.
#include <glm/glm.hpp>
#include <glm/gtc/matrix_transform.hpp>

namespace qv {

using Vec2 = glm::vec2;
using Vec3 = glm::vec3;
using Vec4 = glm::vec4;
using Mat4 = glm::mat4;
using Color = glm::vec4;

namespace colors {
inline constexpr Color White{1, 1, 1, 1};
inline constexpr Color Black{0, 0, 0, 1};
inline constexpr Color Clear{0, 0, 0, 0};
}  // namespace colors

// Axis-aligned box in some space (world units or pixels).
struct Bounds {
  Vec3 center{0};
  Vec3 extents{0};
  Vec3 Min() const { return center - extents; }
  Vec3 Max() const { return center + extents; }
  Vec3 Size() const { return extents * 2.0f; }
};

struct Rect {
  float x = 0, y = 0, width = 0, height = 0;
  float xMax() const { return x + width; }
  float yMax() const { return y + height; }
  bool Contains(Vec2 p) const { return p.x >= x && p.x < x + width && p.y >= y && p.y < y + height; }
};

}  // namespace qv
