/*
 * Carries a stroke from pointer events to the layers' masks and the verdict on lift. Pointer
 * events set a target position; EraseUpdate moves the current position towards it, queues stamp
 * positions in drawPositions and reports the covered path to the point detector. Erase then draws
 * the queue into the shared brush target, has the layers take it, and empties the queue.
 * Initialize has to run before a stroke can draw, and StartStage supplies the layers and reopens
 * erasing after a completed stage.
 */
#include "erasing/erasing_controller.h"

#include <algorithm>
#include <cstring>

#include "foundation/audio_manager.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace qv {
namespace {
const int kMainTex = Shader::PropertyToID("_MainTex");
}

void ErasingController::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("camera", camera);
  v("uvSpaceMaskMaterial", uvSpaceMaskMaterial);
  v("brushMaterial", brushMaterial);
  v("brushDragDistance", brushDragDistance);
  v("brushController", brushController);
  v("brushOffset", brushOffset);
  v("interpolateFactor", interpolateFactor);
}

void ErasingController::Initialize() {
  // Made once: masks sample this very target through the mask material, so replacing it on an
  // eraser change would leave later stages reading a released texture.
  if (drawPositions.capacity() == 0) drawPositions.reserve(256);
  if (!brushRenderTexture)
    brushRenderTexture = RenderTexture::Create(kBrushTextureSize, kBrushTextureSize, 0, TextureFormat::R8,
                                               PaddedStride(kBrushTextureSize, TextureFormat::R8));
  brushRenderTexture->name = "BrushRenderTexture";
  EraseBrushController* brush = brushController.get();
  if (!brush) {
    log::Error("ErasingController on '{}': no brush controller; erasing is off", name());
    return;
  }
  brush->Initialize();
  // The handler fetches the brush through the reference each time instead of keeping the local
  // pointer, so it can return quietly when the brush is gone.
  brush->ApplyPropertyEvent = [this] {
    EraseBrushController* b = brushController.get();
    if (!brushMaterial || !b) return;
    SpritePtr s = b->GetSprite();
    brushMaterial->SetTexture(kMainTex, s ? s->texture() : nullptr);
  };
  // The brush may have been applied before the subscription existed.
  if (brushMaterial) {
    SpritePtr s = brush->GetSprite();
    brushMaterial->SetTexture(kMainTex, s ? s->texture() : nullptr);
  }
  pointDetectManager = Ref<PointDetectManager>(PointDetectManager::Current());
  cachedEraserTransform = Ref<GameObject>(brush->gameObject());
}

void ErasingController::StartLevel() {
  isCompleted = false;
  if (brushRenderTexture) {
    RenderTexturePtr previous = RenderTexture::active();
    RenderTexture::SetActive(brushRenderTexture);
    Graphics::Clear(false, true, colors::Clear);
    RenderTexture::SetActive(previous);
  }
  if (EraseBrushController* b = brushController.get()) b->SetVisible(false);
  if (uvSpaceMaskMaterial) uvSpaceMaskMaterial->SetTexture(kMainTex, brushRenderTexture);
  if (brushMaterial && brushController) {
    SpritePtr s = brushController->GetSprite();
    brushMaterial->SetTexture(kMainTex, s ? s->texture() : nullptr);
  }
}

void ErasingController::StartStage(const std::vector<Ref<RendererMask>>& masks) {
  // The layers' matrices are built from the camera matrix: a stage started before this
  // component's first frame must not build them from a matrix not yet set.
  UpdateMatrixOnce();
  isCompleted = false;
  rendererMasks = masks;
  for (auto& ref : rendererMasks) {
    RendererMask* m = ref.get();
    if (!m) continue;
    m->UpdateMatrix();
    m->Initialize();
    m->ResetMask();
    m->uvSpaceMaskMaterial = uvSpaceMaskMaterial;
  }
}

// Covers only later checks: invalid points touched before the switch still count in GetResults
// until the points are reset.
void ErasingController::EnableHintMode(bool flag) {
  if (PointDetectManager* d = Detector()) d->invalidPointsDisabled = flag;
}

// Looks the manager up again while the held reference is empty, since it may appear after
// Initialize. The result can still be null, so callers test it.
PointDetectManager* ErasingController::Detector() {
  if (!pointDetectManager) pointDetectManager = Ref<PointDetectManager>(PointDetectManager::Current());
  return pointDetectManager.get();
}

// Takes the camera matrix a single time, so a camera moved afterwards is not followed. Without a
// camera the flag stays false and the next call tries again.
void ErasingController::UpdateMatrixOnce() {
  if (vpMatrixUpdated) return;
  Camera* cam = camera.get();
  if (!cam) return;
  viewProjectionMatrix = cam->projectionMatrix() * cam->worldToCameraMatrix();
  if (brushMaterial) brushMaterial->SetMatrix(vpMatrixId, viewProjectionMatrix);
  vpMatrixUpdated = true;
  RendererMask::projectionViewMatrix = viewProjectionMatrix;
}

Vec2 ErasingController::ScreenToEraser(Vec2 screen) {
  Camera* cam = camera.get();
  if (!cam) {
    if (!warnedNoCamera_) log::Error("ErasingController on '{}': no camera; pointer positions cannot be placed", name());
    warnedNoCamera_ = true;
    // Returning the last target keeps the eraser where it is instead of sending it to the origin.
    return eraserPositionTarget;
  }
  const Vec3 w = cam->ScreenToWorldPoint(Vec3(screen, 0));
  return Vec2(w.x + brushOffset.x, w.y + brushOffset.y);
}

void ErasingController::MoveBrushObject(Vec2 p) {
  if (GameObject* go = cachedEraserTransform.get()) go->transform().localPosition = Vec3(p, 0);
}

void ErasingController::Update() {
  UpdateMatrixOnce();
  if (pointerDownCount > 0) EraseUpdate();
}

void ErasingController::OnPointerDown(const PointerEventData& e) {
  // A press in the very first frame comes before Update: the matrix must be there for its stamp.
  UpdateMatrixOnce();
  ++pointerDownCount;
  if (EraseBrushController* b = brushController.get()) b->SetVisible(true);
  // Target and current start equal, so a new stroke begins under the finger rather than gliding
  // over from where the last one ended.
  eraserPositionTarget = eraserPositionCurrent = ScreenToEraser(e.position);
  MoveBrushObject(eraserPositionCurrent);
  drawPositions.push_back(eraserPositionCurrent);
  if (PointDetectManager* d = Detector(); d && brushController)
    d->CheckCircle(eraserPositionCurrent + brushController->detectPointOffset, brushController->detectPointRadius);
  // Raised before Erase, so a handler that swaps rendererMasks still gets this press's stamp into
  // the new layers.
  if (PointerDownEvent) PointerDownEvent();
  Erase();
}

void ErasingController::OnDrag(const PointerEventData& e) { eraserPositionTarget = ScreenToEraser(e.position); }

void ErasingController::EraseUpdate() {
  const Vec2 d = eraserPositionTarget - eraserPositionCurrent;
  // The limit is on the squared distance: gaps up to about 0.032 units are left alone, and a
  // resting finger costs no drawing.
  if (d.x * d.x + d.y * d.y <= 0.001f) return;
  // At factor 15 and a frame of 1/60 s, t is 0.25, so a quarter of the gap is closed. The cap at 1
  // keeps a long frame from overshooting the finger.
  const float t = std::min(interpolateFactor * Time::deltaTime(), 1.0f);
  const Vec2 old = eraserPositionCurrent;
  const Vec2 now = old + d * t;
  eraserPositionCurrent = now;
  MoveBrushObject(now);
  const Vec2 s = now - old;
  const float length = std::sqrt(s.x * s.x + s.y * s.y);
  // A step of almost no length, as with a frame time of 0, has no usable direction and must not be
  // divided by.
  const Vec2 u = length > 0.00001f ? s / length : Vec2(0);
  if (brushDragDistance > 0) {
    const int n = static_cast<int>(length / brushDragDistance);
    // A step of 0.1 at spacing 0.04 gives n = 2: stamps at 0.04 and 0.08, then the end point at
    // 0.1 below. The start is left out because the previous step or the press already queued it.
    for (int i = 1; i <= n; ++i) drawPositions.push_back(old + u * (brushDragDistance * i));
  }
  drawPositions.push_back(now);
  // Tests the whole swept segment, not just the stamps, so a point lying between two samples is
  // found too. The offset moves both ends from the finger to the visible stamp's centre.
  if (PointDetectManager* det = Detector(); det && brushController)
    det->CheckLine(old + brushController->detectPointOffset, now + brushController->detectPointOffset,
                   brushController->detectPointRadius);
  Erase();
}

void ErasingController::ClearWritten(RenderTexture& target) {
  const IntRect r = target.dirtyRect();
  if (r.Empty() || !target.IsCreated()) return;
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride()), bpp = static_cast<size_t>(target.bytesPerPixel());
  // Works on the raw bytes: each row starts at y * stride, and x0 is scaled by the pixel size. Row
  // y1 itself is excluded.
  for (int y = r.y0; y < r.y1; ++y) std::memset(px + y * stride + r.x0 * bpp, 0, r.Width() * bpp);
  target.ResetDirty();
}

void ErasingController::Erase() {
  EraseBrushController* brush = brushController.get();
  if (!isCompleted && !drawPositions.empty() && brush && brushRenderTexture) {
    brush->UpdateMesh(drawPositions);
    RenderTexturePtr previous = RenderTexture::active();
    RenderTexture::SetActive(brushRenderTexture);
    // The target must hold only this call's stamps; the masks are what accumulate the stroke.
    ClearWritten(*brushRenderTexture);
    if (brushMaterial && brushMaterial->SetPass(0)) Graphics::DrawMeshNow(*brush->brushMesh, Mat4(1));
    RenderTexture::SetActive(previous);
    for (auto& ref : rendererMasks)
      if (RendererMask* m = ref.get()) m->UpdateMask();
  }
  // Emptied even when nothing was drawn, so positions queued after completion or without a brush
  // cannot surface in a later stroke.
  drawPositions.clear();
}

void ErasingController::OnPointerUp(const PointerEventData& e) {
  // The floor at 0 keeps a lift without a matching press from making the count negative, which
  // would leave the next press unable to start updates.
  pointerDownCount = std::max(pointerDownCount - 1, 0);
  eraserPositionTarget = ScreenToEraser(e.position);
  // Takes one more smoothed step before judging, so the last movement counts; it does not jump to
  // the lift position.
  EraseUpdate();
  if (EraseBrushController* b = brushController.get()) b->SetVisible(false);
  if (!isCompleted) {
    int remainingValid = 0, removedInvalid = 0;
    PointDetectManager* det = Detector();
    if (det) det->GetResults(remainingValid, removedInvalid);
    // One valid point left out of five fails the lift, and so does a single touched invalid point.
    // Both counts are 0 when no points are registered, and the lift then succeeds.
    if (remainingValid > 0 || removedInvalid >= 1) {
      AudioManager::PlaySFX(SFXId::Erase_Failed);
      if (StrokeFailedEvent) StrokeFailedEvent();
      if (det) det->ResetPoints();
      for (auto& ref : rendererMasks)
        if (RendererMask* m = ref.get()) m->ResetMask();
    } else {
      // The flag is set and the points are cleared before the event. A handler that starts the
      // next stage would otherwise have its isCompleted = false overwritten and its newly
      // registered points wiped.
      isCompleted = true;
      AudioManager::PlaySFX(SFXId::Erase_Complete);
      if (det) det->Clear();
      if (StageCompletedEvent) StageCompletedEvent();
    }
  }
  if (PointerUpEvent) PointerUpEvent();
}

void ErasingController::OnDestroy() {
  drawPositions = {};
  if (brushRenderTexture) brushRenderTexture->Release();
  // Dropping the pointer as well lets a later Initialize create a new target instead of keeping
  // the released one.
  brushRenderTexture.reset();
}

QV_REGISTER_COMPONENT(ErasingController)

}  // namespace qv
