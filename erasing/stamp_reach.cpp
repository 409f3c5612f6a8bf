#include "erasing/stamp_reach.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "erasing/eraser_brush_stamp.h"
#include "platform/render/render.h"

namespace qv {
namespace {

const float kSlack = std::sqrt(2.0f);  // texels bilinear sampling may reach

// The stamp in texel units (x right, y down, from the image's top-left corner).
class StampShape {
 public:
  StampShape(const Sprite& stamp, float scale) {
    if (stamp.texture()) img_ = BrushImage::From(*stamp.texture());
    unit_ = scale / stamp.pixelsPerUnit();
    mid_ = Vec2(img_.width * 0.5f, img_.height * 0.5f);
    // Texels that do not clear and border one that does: the nearest of them bounds a circle.
    for (int y = 0; y < img_.height; ++y)
      for (int x = 0; x < img_.width; ++x) {
        if (Cleared(x, y)) continue;
        bool border = false;
        for (int dy = -1; dy <= 1 && !border; ++dy)
          for (int dx = -1; dx <= 1 && !border; ++dx) border = Cleared(x + dx, y + dy);
        if (border) edge_.emplace_back(x + 0.5f, y + 0.5f);
      }
  }
  int width() const { return img_.width; }
  int height() const { return img_.height; }
  float unit() const { return unit_; }
  Vec2 mid() const { return mid_; }
  bool Cleared(int x, int y) const {
    return x >= 0 && y >= 0 && x < img_.width && y < img_.height && Value(x, y) >= kClearedValue;
  }
  int Value(int x, int y) const { return img_.values[static_cast<size_t>(y) * img_.width + x]; }
  // Radius of the cleared circle round c, in texels (negative when c itself does not clear).
  float FreeRadius(Vec2 c) const {
    float d = std::min({c.x, c.y, img_.width - c.x, img_.height - c.y});  // the border does not clear
    for (Vec2 e : edge_) d = std::min(d, glm::length(e - c));
    return d - kSlack;
  }
  Vec2 ToTexels(Vec2 worldOffset) const { return mid_ + Vec2(worldOffset.x, -worldOffset.y) / unit_; }
  Vec2 ToWorld(Vec2 texel) const { return Vec2(texel.x - mid_.x, mid_.y - texel.y) * unit_; }

 private:
  BrushImage img_;
  float unit_ = 0;
  Vec2 mid_{0};
  std::vector<Vec2> edge_;
};

}  // namespace

StampReach MeasureStamp(const Sprite& stamp, float scale) {
  StampReach out;
  const StampShape s(stamp, scale);
  if (s.width() <= 0 || s.height() <= 0) return out;
  const bool holdsFinger = s.Cleared(static_cast<int>(s.mid().x), static_cast<int>(s.mid().y));
  const float centred = holdsFinger ? s.FreeRadius(s.mid()) : -1.0f;
  float best = centred;
  Vec2 centre = s.mid();
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x) {
      if (!s.Cleared(x, y)) continue;
      const Vec2 c(x + 0.5f, y + 0.5f);
      if (const float r = s.FreeRadius(c); r > best) best = r, centre = c;
    }
  if (holdsFinger && centred >= best - 1.0f) best = centred, centre = s.mid();
  if (best > 0) {
    out.clearedRadius = best * s.unit();
    out.clearedCentre = s.ToWorld(centre);
  }
  float far = 0;
  for (int y = 0; y < s.height(); ++y)
    for (int x = 0; x < s.width(); ++x)
      if (s.Value(x, y) > 0) far = std::max(far, glm::length(Vec2(x + 0.5f, y + 0.5f) - s.mid()) + kSlack);
  out.reach = far * s.unit();
  return out;
}

float ClearedRadiusAround(const Sprite& stamp, float scale, Vec2 offset) {
  const StampShape s(stamp, scale);
  if (s.width() <= 0 || s.height() <= 0) return 0;
  return std::max(0.0f, s.FreeRadius(s.ToTexels(offset)) * s.unit());
}

}  // namespace qv
