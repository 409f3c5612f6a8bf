#pragma once
// Makes room for the band at the top of the screen that notches and status bars cover: the
// element grows by that band and/or moves down by it, once, when it wakes.
#include "platform/core/engine.h"

namespace qv {

class Camera;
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

// Chooses the game camera's orthographic size from its aspect ratio, once, when it wakes: tall
// phones see more of the scene vertically than tablets. Sizes between the two authored ratios
// are interpolated linearly and ratios outside them extrapolate, but never below a positive floor.
class CameraSetup : public Component {
  QV_COMPONENT(CameraSetup)
 public:
  Vec2 minCameraRatio{9, 21};       // the tallest ratio of the range, width and height
  float maxCameraOrthoSize = 35;    // at minCameraRatio
  Vec2 maxCameraRatio{3, 4};        // the widest
  float minCameraOrthoSize = 25;    // at maxCameraRatio
  // The smallest size ever set; 0 or less means a quarter of minCameraOrthoSize. Past about
  // 1.55:1 the extrapolation would reach zero and then turn the picture upside down.
  float orthoSizeFloor = 0;
  float match = 0;  // t of the last run: 1 at the tall end, 0 at the wide end

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("minCameraRatio", minCameraRatio);
    v("maxCameraOrthoSize", maxCameraOrthoSize);
    v("maxCameraRatio", maxCameraRatio);
    v("minCameraOrthoSize", minCameraOrthoSize);
    v("orthoSizeFloor", orthoSizeFloor);
  }

  void Awake() override { Execute(); }
  void Execute() { Execute(minCameraRatio, maxCameraOrthoSize, maxCameraRatio, minCameraOrthoSize); }
  void Execute(Vec2 tallRatio, float tallSize, Vec2 wideRatio, float wideSize);

  // The size for `aspect` (width / height); `t` gets the interpolation factor. Unfloored.
  static float SizeFor(float aspect, Vec2 tallRatio, float tallSize, Vec2 wideRatio, float wideSize, float& t);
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
