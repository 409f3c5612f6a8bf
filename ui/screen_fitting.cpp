/*
 * Fits the interface and the game camera to the shape of the screen through four components that
 * each do their work once. CanvasAspectFit sets its scaler's match value in Awake, and
 * ImageFitScreen reads a scaler's match value in Start, so the background is measured against the
 * adjusted canvas. The sums sit in static functions that take plain numbers, while the component
 * methods gather the inputs, warn when a reference is absent and write the result.
 */
#include "ui/screen_fitting.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"

namespace qv {

QV_REGISTER_COMPONENT(AvoidSafeArea)
QV_REGISTER_COMPONENT(CameraSetup)
QV_REGISTER_OPERATION(CameraSetup, Execute)
QV_REGISTER_COMPONENT(CanvasAspectFit)
QV_REGISTER_COMPONENT(ImageFitScreen)

float AvoidSafeArea::GetUnsafeAreaRatio() {
  // A negative ratio means not computed yet. Afterwards the stored value is returned even if the
  // screen changes.
  if (unsafeAreaRatio < 0) {
    const float h = static_cast<float>(Screen::height());
    // On a screen 2000 high, a safe area with y 60 and height 1840 ends at 1900, so the ratio is 1
    // - 1900 / 2000 = 0.05.
    const Rect safe = Screen::safeArea();
    // A platform reporting a safe area taller than the screen gets no band rather than a negative one.
    unsafeAreaRatio = h > 0 ? std::clamp(1.0f - (safe.height + safe.y) / h, 0.0f, 1.0f) : 0.0f;
  }
  return unsafeAreaRatio;
}

float AvoidSafeArea::CanvasHeight() const {
  RectTransform* canvas = rectTransformCanvas.get();
  if (!canvas) return 0;
  if (canvas->sizeDelta.y > 0) return canvas->sizeDelta.y;
  // A root canvas is laid out by its scaler: its height in canvas units is the screen's over k.
  const float h = static_cast<float>(Screen::height());
  if (CanvasScaler* scaler = canvas->GetComponent<CanvasScaler>()) {
    const float k = scaler->ScaleFactorFor(Vec2(static_cast<float>(Screen::width()), h));
    if (k > 0) return h / k;
  }
  return h;
}

void AvoidSafeArea::Awake() {
  RectTransform* target = rectTransformTarget.get();
  if (!target) {
    log::Warning("AvoidSafeArea on '{}' has no target; nothing moves", name());
    return;
  }
  // The ratio has no unit, so it is multiplied by the height in canvas units: 0.05 of 2000 units
  // is a band of 100. Both changes below add to the authored values, so running this twice would
  // apply the band twice.
  const float band = GetUnsafeAreaRatio() * CanvasHeight();
  if (updateSize) target->sizeDelta.y += band * sizeRatio;
  if (updatePosition) target->anchoredPosition.y -= band * positionRatio;
}

float CameraSetup::SizeFor(float aspect, Vec2 tallRatio, float tallSize, Vec2 wideRatio, float wideSize, float& t) {
  const float lo = tallRatio.y != 0 ? tallRatio.x / tallRatio.y : 0;
  const float hi = wideRatio.y != 0 ? wideRatio.x / wideRatio.y : 0;
  // Two equal ratios leave nothing to interpolate between: the tall end's size.
  t = hi != lo ? 1 - (aspect - lo) / (hi - lo) : 1;
  // With the default ratios and sizes, aspect 9:16 (0.5625) lies between 0.4286 and 0.75: t is
  // about 0.583 and the size 10 * 0.583 + 25, about 30.8.
  return (tallSize - wideSize) * t + wideSize;
}

void CameraSetup::Execute(Vec2 tallRatio, float tallSize, Vec2 wideRatio, float wideSize) {
  Camera* camera = GetComponent<Camera>();
  if (!camera) {
    log::Warning("CameraSetup on '{}' has no camera", name());
    return;
  }
  camera->SyncPixelSize();
  const float size = SizeFor(camera->aspect(), tallRatio, tallSize, wideRatio, wideSize, match);
  // With the default sizes the floor is 25 / 4 = 6.25. Aspect 1.5 gives t of about -2.33 and a
  // size near 1.67, so 6.25 is used, while match keeps the raw t.
  const float floor = orthoSizeFloor > 0 ? orthoSizeFloor : wideSize / 4;
  if (size < floor) {
    log::Warning("CameraSetup: aspect {:.3f} extrapolates to orthographic size {:.2f}; using the floor {:.2f}",
                 camera->aspect(), size, floor);
    camera->orthographicSize = floor;
    return;
  }
  camera->orthographicSize = size;
}

float CanvasAspectFit::MatchFor(Vec2 screen, Vec2 reference) {
  if (screen.y <= 0 || reference.y <= 0) return 1;
  // A 1080 x 2400 screen (0.45) against a 1080 x 1920 reference (0.5625) gives 0, matching the
  // width.
  return screen.x / screen.y < reference.x / reference.y ? 0.0f : 1.0f;
}

void CanvasAspectFit::Awake() {
  CanvasScaler* scaler = GetComponent<CanvasScaler>();
  if (!scaler) {
    log::Warning("CanvasAspectFit on '{}' has no canvas scaler", name());
    return;
  }
  scaler->matchWidthOrHeight =
      MatchFor(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())), scaler->referenceResolution);
}

float ImageFitScreen::CoverScale(Vec2 screen, Vec2 reference, float match, Vec2 imageSize) {
  if (imageSize.x <= 0 || imageSize.y <= 0) return 1;
  const float k = CanvasScaler::ScaleFactorFor(screen, reference, match);
  if (k <= 0) return 1;
  const Vec2 canvasSize = screen / k;
  // The larger ratio leaves no gap on either axis. A 1080 x 2400 canvas and a 1080 x 1920 image
  // give 1 and 1.25; at 1.25 the height fits exactly and the width overflows to 1350.
  return std::max(canvasSize.x / imageSize.x, canvasSize.y / imageSize.y);
}

void ImageFitScreen::Start() {
  Canvas* c = canvas.get();
  Image* img = image.get();
  CanvasScaler* scaler = c ? c->GetComponent<CanvasScaler>() : nullptr;
  RectTransform* rt = img ? img->rectTransform() : nullptr;
  if (!scaler || !rt) {
    log::Warning("ImageFitScreen on '{}' needs a canvas with a scaler and an image", name());
    return;
  }
  const float s = CoverScale(Vec2(static_cast<float>(Screen::width()), static_cast<float>(Screen::height())),
                             scaler->referenceResolution, scaler->matchWidthOrHeight, rt->sizeDelta);
  img->transform().localScale = Vec3(s, s, 1);
}

}  // namespace qv
