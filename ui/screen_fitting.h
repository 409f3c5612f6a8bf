#pragma once
// Makes room for the band at the top of the screen that notches and status bars cover: the
// element grows by that band and/or moves down by it, once, when it wakes.
#include "platform/engine.h"

namespace qv {

class RectTransform;

class AvoidSafeArea : public Component {
  QV_COMPONENT(AvoidSafeArea)
 public:
  Ref<RectTransform> rectTransformCanvas;
  Ref<RectTransform> rectTransformTarget;
  bool updateSize = true;
  float sizeRatio = 1;
  bool updatePosition = false;
  float positionRatio = 1;

  // Share of the screen height above the top of the safe area; computed once per process.
  static inline float unsafeAreaRatio = -1;
  static float GetUnsafeAreaRatio();

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("rectTransformCanvas", rectTransformCanvas);
    v("rectTransformTarget", rectTransformTarget);
    v("updateSize", updateSize);
    v("sizeRatio", sizeRatio);
    v("updatePosition", updatePosition);
    v("positionRatio", positionRatio);
  }

  void Awake() override;

 private:
  float CanvasHeight() const;
};

}  // namespace qv
