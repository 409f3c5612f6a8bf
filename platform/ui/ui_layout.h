#pragma once
// Rectangles laid out by anchors inside a canvas that scales with the screen; canvases, groups
// and the layout pass that drawing and raycasts share. Units: see platform/ui/ui.h.
#include <cstdint>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/ui/ui_events.h"

namespace qv {

class Canvas;
class CanvasGroup;
class RectTransform;

// ---- layout ----------------------------------------------------------------------------------

// 2D affine map (x, y) -> (a x + c y + tx, b x + d y + ty).
struct UiAffine {
  float a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
  Vec2 Apply(Vec2 p) const { return {a * p.x + c * p.y + tx, b * p.x + d * p.y + ty}; }
  // The axis-aligned box around the mapped rectangle: its lowest and highest corner.
  void Bounds(const Rect& r, Vec2& lo, Vec2& hi) const;
  UiAffine operator*(const UiAffine& o) const;
  UiAffine Inverse() const;
  // Scale and translation only, not mirrored in x and with y flipped exactly once (canvas y up
  // to screen y down): the fast drawing path.
  bool ScreenAxisAligned() const;
};

class RectTransform : public Component {
  QV_COMPONENT(RectTransform)
 public:
  enum class Axis : int32_t { Horizontal = 0, Vertical = 1 };

  // Normalised corners of the anchor box inside the parent rectangle.
  Vec2 anchorMin{0.5f};
  Vec2 anchorMax{0.5f};
  // Pivot offset from the anchor reference point, canvas units.
  Vec2 anchoredPosition{0};
  // Size minus the anchor box's size (the size itself when both anchors are equal).
  Vec2 sizeDelta{100, 100};
  // Normalised point of the own rectangle the position and rotations refer to.
  Vec2 pivot{0.5f};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("anchorMin", anchorMin);
    v("anchorMax", anchorMax);
    v("anchoredPosition", anchoredPosition);
    v("sizeDelta", sizeDelta);
    v("pivot", pivot);
  }
  void Awake() override;

  // The rectangle in its own space (origin at the pivot, y up): x, y is the bottom-left corner.
  Rect rect() const;
  Vec2 size() const {
    Rect r = rect();
    return {r.width, r.height};
  }
  // Sets the size along an axis, keeping the anchors.
  void SetSizeWithCurrentAnchors(Axis axis, float size);
  // The nearest rectangle above (nullptr at a root).
  RectTransform* parentRect() const;
  // The root canvas this element belongs to (nullptr outside any).
  Canvas* canvas() const;
  // Where the layout puts the pivot inside the parent rectangle (the local position).
  Vec2 LayoutLocalPosition() const;

  // Own space to screen pixels, for the current screen (identity outside a canvas).
  UiAffine LocalToScreen() const;
  // The four corners in screen pixels: bottom-left, top-left, top-right, bottom-right.
  void GetScreenCorners(Vec2 out[4]) const;
  // Bounding box in screen pixels (y down).
  Rect ScreenRect() const;
  bool ContainsScreenPoint(Vec2 screen) const;
  // A screen point in the own space; nullopt when the rectangle is degenerate.
  std::optional<Vec2> ScreenToLocalPoint(Vec2 screen) const;

  // Layout inside the parent's rectangle: takes over any move of the transform made since the
  // last layout, writes the local position into the transform and returns the own rectangle.
  // The draw and raycast passes run it for every element.
  Rect ApplyLayout(const Rect& parentRect);
  // The anchored position including a move of the transform not yet taken over.
  Vec2 EffectiveAnchoredPosition() const;
  // Sets where the element sits, whatever moves of the transform are pending.
  void SetAnchoredPosition(Vec2 p);

 private:
  Vec2 written_{0};
  bool hasWritten_ = false;
};

// Scales a canvas with the screen. ScaleWithScreenSize matches the reference resolution by
// width (0), height (1) or in between; ConstantPixelSize uses scaleFactor.
class CanvasScaler : public Component {
  QV_COMPONENT(CanvasScaler)
 public:
  enum class ScaleMode : int32_t { ConstantPixelSize = 0, ScaleWithScreenSize = 1 };
  ScaleMode uiScaleMode = ScaleMode::ScaleWithScreenSize;
  Vec2 referenceResolution{1080, 1920};
  float matchWidthOrHeight = 0.5f;
  float scaleFactor = 1.0f;
  // Sprite pixels per canvas unit at native size: 100 pixels-per-unit art is 1:1.
  float referencePixelsPerUnit = 100.0f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("uiScaleMode", uiScaleMode);
    v("referenceResolution", referenceResolution);
    v("matchWidthOrHeight", matchWidthOrHeight);
    v("scaleFactor", scaleFactor);
    v("referencePixelsPerUnit", referencePixelsPerUnit);
  }
  // k = (W / rw)^(1 - m) x (H / rh)^m.
  static float ScaleFactorFor(Vec2 screen, Vec2 reference, float match);
  float ScaleFactorFor(Vec2 screen) const;
};

// Screen pixels and layout for one screen size: the draw and raycast passes run with this.
struct UiScreen {
  int width = 0, height = 0;
  float scale = 1;  // canvas scale factor k
  float referencePixelsPerUnit = 100;
};

// A root of UI. Draws its tree over the world (root canvases by sorting order, each in
// hierarchy order) and answers raycasts. Nested canvases are plain parts of their root's tree.
class Canvas : public Component, public PointerRaycaster {
  QV_COMPONENT(Canvas)
 public:
  // Root canvases take presses above the play area (order 0) by this much plus sortingOrder.
  static constexpr int kRaycastOrderBase = 1000;

  int sortingOrder = 0;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("sortingOrder", sortingOrder);
  }
  ~Canvas() override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool isRootCanvas() const;
  // For the current screen (Screen::width/height).
  float scaleFactor() const;
  Vec2 size() const;  // canvas units
  UiScreen ScreenFor(int width, int height) const;
  // Canvas space (origin at the canvas centre, y up) to screen pixels and back.
  Vec2 CanvasToScreen(Vec2 canvasPoint) const;
  Vec2 ScreenToCanvas(Vec2 screen) const;
  float referencePixelsPerUnit() const;

  // Draws this canvas's tree into `target`, whose size is taken as the screen.
  void Render(Texture& target);
  // The topmost raycast target under the point, for the current screen; nullptr when none.
  GameObject* Raycast(Vec2 screenPosition) override;
  int RaycastOrder() const override { return kRaycastOrderBase + sortingOrder; }

  // Enabled root canvases in drawing order.
  static std::vector<Canvas*> RootCanvases();
  // Draws every root canvas (the frame renderer's after-world hook).
  static void RenderAll(Texture& target);
  // Adds the after-world hook to the frame renderer (done by the first canvas enabled).
  static void InstallRenderHook();
};

// UI-first hit test across all canvases, for code that dispatches presses itself.
struct UiRaycaster {
  // The UI object that would take a press at this screen point, or nullptr (the play area's).
  static GameObject* Hit(Vec2 screen);
  static bool IsOverUi(Vec2 screen) { return Hit(screen) != nullptr; }
};

// Alpha and input switches for a subtree. Nested groups multiply their alpha; a group that is
// not interactable leaves its controls dead (presses on them are swallowed); a group that does
// not block raycasts lets presses through its subtree to whatever lies below.
class CanvasGroup : public Component {
  QV_COMPONENT(CanvasGroup)
 public:
  float alpha = 1;
  bool interactable = true;
  bool blocksRaycasts = true;
  bool ignoreParentGroups = false;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("alpha", alpha);
    v("interactable", interactable);
    v("blocksRaycasts", blocksRaycasts);
    v("ignoreParentGroups", ignoreParentGroups);
  }
  // With the groups above.
  float EffectiveAlpha() const;
  bool EffectiveInteractable() const;
  bool EffectiveBlocksRaycasts() const;

  // The dialog convention: activate with input off, fade 0 -> 1, then take input.
  TweenHandle Open(float duration, std::function<void()> opened = {});
  // The reverse: input off, fade to 0, deactivate at the end.
  TweenHandle Close(float duration, std::function<void()> closed = {});
};

// The state the layout pass gives every element.
struct UiNode {
  const UiScreen* screen = nullptr;
  UiAffine toScreen;        // own space to screen pixels
  Rect rect;                // own rectangle (own space)
  float alpha = 1;          // product of the groups above
  bool interactable = true;
  bool blocksRaycasts = true;
  IntRect clip;             // screen pixels drawing and presses are limited to
  float pixelScale = 1;     // screen pixels per own unit (uniform part)
};

// ---- the layout pass (shared by drawing and raycasts) ------------------------------------------

namespace ui_detail {
struct Visitor {
  virtual ~Visitor() = default;
  // False skips the subtree.
  virtual bool Enter(GameObject& go, const UiNode& node) = 0;
  virtual void Leave(GameObject& go, const UiNode& node) {}
};
// Lays the canvas's tree out for the screen and visits it in drawing order.
void Walk(Canvas& canvas, const UiScreen& screen, Visitor& visitor);
}  // namespace ui_detail

}  // namespace qv
