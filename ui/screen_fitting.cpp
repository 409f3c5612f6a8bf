#include "ui/screen_fitting.h"

#include <algorithm>

#include "platform/log.h"
#include "platform/ui.h"

namespace qv {

QV_REGISTER_COMPONENT(AvoidSafeArea)
QV_REGISTER_COMPONENT(CanvasAspectFit)

float AvoidSafeArea::GetUnsafeAreaRatio() {
  if (unsafeAreaRatio < 0) {
    const float h = static_cast<float>(Screen::height());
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
  const float band = GetUnsafeAreaRatio() * CanvasHeight();
  if (updateSize) target->sizeDelta.y += band * sizeRatio;
  if (updatePosition) target->anchoredPosition.y -= band * positionRatio;
}

float CanvasAspectFit::MatchFor(Vec2 screen, Vec2 reference) {
  if (screen.y <= 0 || reference.y <= 0) return 1;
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

}  // namespace qv
