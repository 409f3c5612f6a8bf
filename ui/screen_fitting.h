#pragma once
// Makes room for the band at the top of the screen that notches and status bars cover: the
// element grows by that band and/or moves down by it, once, when it wakes.
#include "platform/core/engine.h"

namespace qv {

class Canvas;
class Image;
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

// Scales a background image so that it covers its whole canvas on any screen, overflowing in
// one direction rather than stretching. Runs once, when first activated.
class ImageFitScreen : public Component {
  QV_COMPONENT(ImageFitScreen)
 public:
  Ref<Canvas> canvas;  // its scaler's settings are used
  Ref<Image> image;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("canvas", canvas);
    v("image", image);
  }
  void Start() override;
  // The uniform scale that makes an image of `imageSize` cover the canvas of `screen`.
  static float CoverScale(Vec2 screen, Vec2 reference, float match, Vec2 imageSize);
};

// Keeps the whole reference width of a canvas on screens narrower than the reference (tall
// phones) by matching the width there, and matches the height on wider ones, so the top and
// bottom bands never run off the sides. Runs once, when it wakes, on its object's scaler.
class CanvasAspectFit : public Component {
  QV_COMPONENT(CanvasAspectFit)
 public:
  void Awake() override;
  // 0 (match width) when the screen is narrower than the reference, else 1 (match height).
  static float MatchFor(Vec2 screen, Vec2 reference);
};

}  // namespace qv
