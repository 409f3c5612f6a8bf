#pragma once
// Turns the player's finger strokes into erased regions of the current stage's layers and
// decides, when the finger is lifted, whether the stage is solved. Every frame a finger is down
// it smooths the eraser towards the finger, samples the path at a fixed spacing, uncovers the
// check points under it, stamps the brush into a screen-space target and lets every layer add
// that target into its mask. It knows nothing of levels: the game controller hands it each
// stage's layers and listens to its events.
#include <functional>
#include <vector>

#include "erasing/eraser_brush.h"
#include "erasing/point_detect.h"
#include "erasing/renderer_mask.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"

namespace qv {

class ErasingController : public Component, public IPointerDownHandler, public IDragHandler, public IPointerUpHandler {
  QV_COMPONENT(ErasingController)
 public:
  static constexpr int kBrushTextureSize = 1024;

  // Authored.
  Ref<Camera> camera;
  MaterialPtr uvSpaceMaskMaterial;
  MaterialPtr brushMaterial;
  float brushDragDistance = 0.04f;
  Ref<EraseBrushController> brushController;
  Vec3 brushOffset{0};
  float interpolateFactor = 15.0f;

  // Run-time.
  std::vector<Ref<RendererMask>> rendererMasks;  // the game controller swaps in hint layers
  RenderTexturePtr brushRenderTexture;
  Vec2 eraserPositionTarget{0};
  Vec2 eraserPositionCurrent{0};
  std::vector<Vec2> drawPositions;
  Ref<PointDetectManager> pointDetectManager;
  std::function<void()> StageCompletedEvent;
  std::function<void()> PointerDownEvent;
  std::function<void()> PointerUpEvent;
  // A lift that fails, raised before the layers and points are reset (they still show the stroke).
  std::function<void()> StrokeFailedEvent;
  bool isCompleted = false;
  int pointerDownCount = 0;
  Mat4 viewProjectionMatrix{1};
  bool vpMatrixUpdated = false;
  Ref<GameObject> cachedEraserTransform;  // the brush's object

  static inline const int vpMatrixId = Shader::PropertyToID("_VPMatrix");

  void Reflect(FieldVisitor& v) override;

  // At start-up and on every eraser change. The list and the brush target are made once and
  // kept; a repeated call re-applies the brush.
  void Initialize();
  void StartLevel();
  void StartStage(const std::vector<Ref<RendererMask>>& masks);
  void EnableHintMode(bool flag);
  bool IsCompleted() const { return isCompleted; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;

  void Update() override;
  void OnDestroy() override;

  // One stroke step with the current frame time (the per-frame work while a finger is down).
  void EraseUpdate();
  // Stamps this frame's positions and lets the layers take them.
  void Erase();

 private:
  void UpdateMatrixOnce();
  Vec2 ScreenToEraser(Vec2 screen);
  void MoveBrushObject(Vec2 p);
  PointDetectManager* Detector();
  // Clears the brush target where the last pass drew: the same as a full clear, since nothing
  // outside its written area is non-zero.
  static void ClearWritten(RenderTexture& target);

  bool warnedNoCamera_ = false;
};

}  // namespace qv
