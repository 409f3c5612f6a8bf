// Sprites: a rectangle of a texture with its local geometry in world units.
#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render.h"

namespace qv {

// Turns a rectangle of a texture into drawable geometry: vertices in world units around the pivot,
// texture coordinates, triangles and a bounding box. Creating, loading, gridding and overriding
// all end in SetFromPixels, which reads the texture, rectangle, pivot and pixels per unit, so
// Create fills those in before calling it. Pixel positions are measured from the rectangle's
// corner, not the texture's.
SpritePtr Sprite::Create(TexturePtr texture, Rect rect, Vec2 pivot, float pixelsPerUnit) {
  if (!texture) {
    log::Error("Sprite: no texture given");
    return nullptr;
  }
  if (!(pixelsPerUnit > 0)) {
    log::Warning("Sprite '{}': pixels per unit {} is not positive, 100 used", texture->name, pixelsPerUnit);
    pixelsPerUnit = 100;
  }
  auto s = std::make_shared<Sprite>();
  s->texture_ = std::move(texture);
  s->rect_ = rect;
  s->pivot_ = Vec2(pivot.x * rect.width, pivot.y * rect.height);
  s->ppu_ = pixelsPerUnit;
  s->name = s->texture_->name;
  const Vec2 px[4] = {{0, 0}, {0, rect.height}, {rect.width, 0}, {rect.width, rect.height}};
  const uint16_t tris[6] = {0, 1, 2, 2, 1, 3};
  s->SetFromPixels(px, tris);
  return s;
}

SpritePtr Sprite::Load(const std::string& path, float pixelsPerUnit, Vec2 pivot) {
  TexturePtr t = LoadPng(path);
  if (!t) return nullptr;
  auto s = Create(t, Rect{0, 0, static_cast<float>(t->width()), static_cast<float>(t->height())}, pivot, pixelsPerUnit);
  return s;
}

// With the pivot at pixel 100 and 100 pixels per unit, a vertex at pixel 200 lands at 1.0.
void Sprite::SetFromPixels(std::span<const Vec2> px, std::span<const uint16_t> tris) {
  const float tw = texture_ && texture_->width() ? static_cast<float>(texture_->width()) : 1.0f;
  const float th = texture_ && texture_->height() ? static_cast<float>(texture_->height()) : 1.0f;
  vertices_.resize(px.size());
  uv_.resize(px.size());
  for (size_t i = 0; i < px.size(); ++i) {
    vertices_[i] = (px[i] - pivot_) / ppu_;
    uv_[i] = Vec2((rect_.x + px[i].x) / tw, (rect_.y + px[i].y) / th);
  }
  triangles_.assign(tris.begin(), tris.end());
  // One counter serves all sprites, so two sprites never share a version and each geometry change
  // gets a new one.
  static uint64_t versions = 0;
  version_ = ++versions;
  Vec2 lo(0), hi(0);
  if (!vertices_.empty()) {
    // Starting from the first vertex keeps the origin out of the box when the geometry lies away
    // from the pivot.
    lo = hi = vertices_[0];
    for (const Vec2& v : vertices_) lo = glm::min(lo, v), hi = glm::max(hi, v);
  }
  bounds_.center = Vec3((lo + hi) * 0.5f, 0);
  bounds_.extents = Vec3((hi - lo) * 0.5f, 0);
}

void Sprite::MakeGrid(int cols, int rows) {
  cols = std::max(1, cols);
  rows = std::max(1, rows);
  std::vector<Vec2> px;
  std::vector<uint16_t> tris;
  for (int r = 0; r <= rows; ++r)
    for (int c = 0; c <= cols; ++c) px.emplace_back(rect_.width * c / cols, rect_.height * r / rows);
  // Points are stored row by row, cols + 1 to a row: with 2 columns, at(1, 1) is 4.
  auto at = [&](int c, int r) { return static_cast<uint16_t>(r * (cols + 1) + c); };
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < cols; ++c) {
      const uint16_t a = at(c, r), b = at(c, r + 1), d = at(c + 1, r), e = at(c + 1, r + 1);
      tris.insert(tris.end(), {a, b, d, d, b, e});
    }
  }
  SetFromPixels(px, tris);
}

void Sprite::OverrideGeometry(std::span<const Vec2> pixelVertices, std::span<const uint16_t> triangles) {
  // All indices are checked before anything is written, so a refused call leaves the old geometry
  // whole.
  for (uint16_t t : triangles) {
    if (t >= pixelVertices.size()) {
      log::Error("Sprite '{}': triangle index {} beyond {} vertices, geometry kept", name, t, pixelVertices.size());
      return;
    }
  }
  SetFromPixels(pixelVertices, triangles);
}

}  // namespace qv
