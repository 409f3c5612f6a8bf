/*
 * Keeps the brush's stamp size, detection radius and images in step with the chosen eraser
 * property, and turns sampled positions into a mesh of quads. Initialize finds the renderer,
 * creates the mesh and applies the property; SetProperty repeats only the last step for a new
 * skin. Both leave the stamp's half size in haflSize, which UpdateMesh reads to place each quad's
 * corners.
 */
#include "erasing/eraser_brush.h"

#include "erasing/eraser_property.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace qv {

void EraseBrushController::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("eraserProperty", eraserProperty);
  v("spriteRenderer", spriteRenderer);
}

void EraseBrushController::Awake() {
  if (!spriteRenderer) spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
}

// Null when there is no child or the first one has no sprite renderer, so callers must check.
SpriteRenderer* EraseBrushController::DisplayRenderer() const {
  Transform& t = transform();
  if (t.childCount() == 0) return nullptr;
  return t.GetChild(0)->gameObject()->GetComponent<SpriteRenderer>();
}

void EraseBrushController::Initialize() {
  if (!spriteRenderer) Awake();
  if (SpriteRenderer* r = spriteRenderer.get()) {
    // Records the renderer's own enabled state once, before SetVisible changes it. Read again
    // while hidden, it would come back false and the mask would stay off.
    if (!maskRendererKnown_) {
      maskRendererShown_ = r->enabled();
      maskRendererKnown_ = true;
    }
    haflSize = Vec2(r->bounds().Size()) * 0.5f;
  } else {
    log::Error("EraseBrushController on '{}': no sprite renderer for the brush stamp", name());
  }
  brushMesh = std::make_shared<Mesh>();
  brushMesh->name = "BrushMesh";
  brushMesh->MarkDynamic();
  ApplyProperty();
}

void EraseBrushController::SetProperty(std::shared_ptr<EraserProperty> property) {
  eraserProperty = std::move(property);
  ApplyProperty();
}

// Without a property nothing changes and the event does not fire.
void EraseBrushController::ApplyProperty() {
  if (!eraserProperty) return;
  const EraserProperty& p = *eraserProperty;
  detectPointRadius = p.detectPointRadius;
  detectPointOffset = p.detectPointOffset;
  transform().localScale = Vec3(p.scale);
  if (SpriteRenderer* display = DisplayRenderer()) display->sprite = p.spriteDisplay;
  if (SpriteRenderer* r = spriteRenderer.get()) {
    r->sprite = p.spriteMask;
    // Measured after the new scale and sprite are in place; the event comes last so that listeners
    // see the finished values.
    haflSize = Vec2(r->bounds().Size()) * 0.5f;
  }
  if (ApplyPropertyEvent) ApplyPropertyEvent();
}

SpritePtr EraseBrushController::GetSprite() const {
  SpriteRenderer* r = spriteRenderer.get();
  return r ? r->sprite : nullptr;
}

void EraseBrushController::UpdateMesh(const std::vector<Vec2>& drawPositions) {
  if (!brushMesh) {
    brushMesh = std::make_shared<Mesh>();
    brushMesh->MarkDynamic();
  }
  const size_t n = drawPositions.size();
  if (n > quadCapacity_) {
    // UVs and indices depend only on the quad's index: written once when the buffers grow.
    vertices_.resize(4 * n);
    uvs_.resize(4 * n);
    indices_.resize(6 * n);
    // Only the new quads are filled in. Growing from 2 to 3 writes quad 2: UVs 8 to 11 and indices
    // 8, 9, 10, 10, 9, 11.
    for (size_t k = quadCapacity_; k < n; ++k) {
      const uint32_t i = static_cast<uint32_t>(4 * k);
      uvs_[i] = {0, 0};
      uvs_[i + 1] = {0, 1};
      uvs_[i + 2] = {1, 0};
      uvs_[i + 3] = {1, 1};
      uint32_t* j = &indices_[6 * k];
      j[0] = i, j[1] = i + 1, j[2] = i + 2, j[3] = i + 2, j[4] = i + 1, j[5] = i + 3;
    }
    quadCapacity_ = n;
  }
  const float hx = haflSize.x, hy = haflSize.y;
  for (size_t k = 0; k < n; ++k) {
    const Vec2 p = drawPositions[k];
    Vec3* v = &vertices_[4 * k];
    // Corner order is left-bottom, left-top, right-bottom, right-top, matching the UVs above.
    // BrushStampShader checks this exact layout and otherwise hands the draw to the generic brush
    // shader.
    v[0] = {p.x - hx, p.y - hy, 0};
    v[1] = {p.x - hx, p.y + hy, 0};
    v[2] = {p.x + hx, p.y - hy, 0};
    v[3] = {p.x + hx, p.y + hy, 0};
  }
  Mesh& m = *brushMesh;
  m.Clear();
  // The buffers may still hold quads from a longer stroke, so the spans pass on just the first n.
  m.SetVertices(std::span<const Vec3>(vertices_.data(), 4 * n));
  m.SetUVs(0, std::span<const Vec2>(uvs_.data(), 4 * n));
  m.SetTriangles(std::span<const uint32_t>(indices_.data(), 6 * n), 0, true, 0);
}

void EraseBrushController::SetVisible(bool visible) {
  visible_ = visible;
  if (!maskRendererKnown_ && spriteRenderer) {
    maskRendererShown_ = spriteRenderer->enabled();
    maskRendererKnown_ = true;
  }
  // A mask renderer that was disabled to begin with stays disabled even when the eraser is shown.
  if (SpriteRenderer* r = spriteRenderer.get()) r->SetEnabled(visible && maskRendererShown_);
  for (Transform* child : transform().children())
    for (Renderer* r : child->gameObject()->GetComponentsInChildren<Renderer>(true)) r->SetEnabled(visible);
}

QV_REGISTER_COMPONENT(EraseBrushController)

}  // namespace qv
