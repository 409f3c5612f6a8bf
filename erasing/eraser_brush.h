#pragma once
// The eraser the player drags: shows the selected skin while a finger is down, knows the size
// of one brush stamp and the radius within which it uncovers check points, and builds for each
// erase pass the strip of quads that stamps the brush at every sampled position.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render_scene.h"

namespace qv {

class EraserProperty;

class EraseBrushController : public Component {
  QV_COMPONENT(EraseBrushController)
 public:
  // Authored.
  std::shared_ptr<EraserProperty> eraserProperty;  // replaced by SetProperty
  Ref<SpriteRenderer> spriteRenderer;  // on the brush object; the stamp image and its size (found there when unset)

  // Run-time.
  float detectPointRadius = 0;  // world units
  Vec2 detectPointOffset{0};    // of the judged circle's centre from the finger
  std::shared_ptr<Mesh> brushMesh;
  Vec2 haflSize{0};  // half a stamp's world size
  std::function<void()> ApplyPropertyEvent;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

  void Initialize();
  void SetProperty(std::shared_ptr<EraserProperty> property);
  void ApplyProperty();
  SpritePtr GetSprite() const;
  // One quad per position (world units), built into buffers that are kept and only grow.
  void UpdateMesh(const std::vector<Vec2>& drawPositions);

  // Shows or hides the eraser image by switching its renderers; the object stays active, so
  // its bounds and the stamp size stay valid while no finger is down.
  void SetVisible(bool visible);
  bool visible() const { return visible_; }

 private:
  SpriteRenderer* DisplayRenderer() const;  // the first child's, showing the skin under the finger

  std::vector<Vec3> vertices_;
  std::vector<Vec2> uvs_;
  std::vector<uint32_t> indices_;
  size_t quadCapacity_ = 0;  // quads whose UVs and indices are written
  bool visible_ = true;
  bool maskRendererShown_ = false;  // whether the mask renderer is meant to be seen at all
  bool maskRendererKnown_ = false;
};

}  // namespace qv
