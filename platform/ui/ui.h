#pragma once
// The user-interface toolkit: rectangles laid out by anchors inside a canvas that scales with
// the screen, images, text labels, buttons, group alpha with input switches, a vertical scroll
// view and a text input field. Canvases draw over the world in the frame renderer and take
// presses before the play area does.
//
// Units. Canvas units are the authored layout units (a 1080 x 1920 reference screen): x right,
// y UP, every rectangle relative to its pivot. Screen positions are pixels of the rendered
// frame, origin top-left, y down (as input reports them). The canvas scaler turns one into the
// other: k = (W / rw)^(1 - m) x (H / rh)^m, canvas size = screen size / k.
//
// A rectangle's anchored position is the truth for where it sits; the layout writes the
// matching local position into the object's transform each frame (so world-space tweens of UI
// objects work), and a transform moved by someone else moves the anchored position with it.
//
// Input. Every root canvas is a raycaster of the input system (platform/input.h) ordered above
// the play area: the topmost raycast target under the finger, in drawing order, takes the press;
// a press on no UI falls through to the play-area surface. Buttons click when the finger is
// lifted over them; a scroll view that started dragging cancels the click.
//
//   {"name": "Play", "components": [
//      {"type": "RectTransform", "anchoredPosition": [0, -300], "sizeDelta": [420, 140]},
//      {"type": "Image", "sprite": "ui/common/button.png", "imageType": 1, "border": [40, 40, 40, 40]},
//      {"type": "Button", "onClick": [{"target": "mainScreen", "method": "ButtonPressNext"}]}]}
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/core/tween.h"
#include "platform/render/render.h"
#include "platform/ui/text.h"

namespace qv {

class Canvas;
class CanvasGroup;
class RectTransform;

// ---- the screen ----------------------------------------------------------------------------

namespace Screen {
// Pixels of the rendered frame (the frame renderer's size).
int width();
int height();
// The area free of notches and status bars, in pixels with y measured from the BOTTOM edge;
// the whole screen unless a platform set one.
Rect safeArea();
void SetSafeArea(const Rect& area);
void ResetSafeArea();
}  // namespace Screen

// ---- authored events -----------------------------------------------------------------------

// One call bound in content: an object or component of the same file and one of its registered
// operations, with the argument the operation takes (if any).
struct AuthoredCall {
  Ref<Object> target;
  std::string method;
  bool boolArgument = false;
  int intArgument = 0;
  float floatArgument = 0;
  std::string stringArgument;

  void Reflect(FieldVisitor& v) {
    v("target", target);
    v("method", method);
    v("boolArgument", boolArgument);
    v("intArgument", intArgument);
    v("floatArgument", floatArgument);
    v("stringArgument", stringArgument);
  }
};

// A press or other moment that calls what content bound to it and what code added. Authored as
// an array of calls. Code listeners are separate: RemoveAllListeners leaves the authored ones.
class AuthoredEvent {
 public:
  std::vector<AuthoredCall> calls;

  int AddListener(std::function<void()> f);
  void RemoveListener(int id);
  void RemoveAllListeners();
  int listenerCount() const { return static_cast<int>(listeners_.size()); }
  // Authored calls first, then listeners in the order added. Safe against listeners that add
  // or remove listeners.
  void Invoke() const;

 private:
  struct Listener {
    int id;
    std::shared_ptr<std::function<void()>> fn;
  };
  std::vector<Listener> listeners_;
  int nextId_ = 1;
};

template <>
struct FieldCodec<AuthoredEvent> {
  static void Read(AuthoredEvent& f, const Json& j, LoadContext& c) { FieldCodec<std::vector<AuthoredCall>>::Read(f.calls, j, c); }
  static Json Write(const AuthoredEvent& f, SaveContext& c) { return FieldCodec<std::vector<AuthoredCall>>::Write(f.calls, c); }
};

// Operations that content may bind by name. An invoker answers false when the target is not of
// its type, so one name may be registered by several classes (and base-class operations work).
using OperationInvoker = bool (*)(Object* target, const AuthoredCall& call);
void RegisterOperation(const char* method, OperationInvoker invoker);
// False (logged) when no registered operation of that name fits the target.
bool InvokeOperation(Object* target, const AuthoredCall& call);
bool HasOperation(const std::string& method);

namespace detail {
template <class T>
void CallOperation(T* t, void (T::*m)(), const AuthoredCall&) { (t->*m)(); }
template <class T>
void CallOperation(T* t, void (T::*m)(bool), const AuthoredCall& c) { (t->*m)(c.boolArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(int), const AuthoredCall& c) { (t->*m)(c.intArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(float), const AuthoredCall& c) { (t->*m)(c.floatArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(const std::string&), const AuthoredCall& c) { (t->*m)(c.stringArgument); }
template <class T>
void CallOperation(T* t, void (T::*m)(std::string), const AuthoredCall& c) { (t->*m)(c.stringArgument); }
}  // namespace detail

}  // namespace qv

// In one .cpp: lets content bind Type::Method (no argument, or one bool, int, float or string).
#define QV_REGISTER_OPERATION(Type, Method)                                                        \
  namespace {                                                                                      \
  const bool qv_operation_##Type##_##Method = (::qv::RegisterOperation(                            \
      #Method, [](::qv::Object* o, const ::qv::AuthoredCall& c) {                                  \
        auto* t = dynamic_cast<Type*>(o);                                                          \
        if (t) ::qv::detail::CallOperation<Type>(t, &Type::Method, c);                             \
        return t != nullptr;                                                                       \
      }), true);                                                                                   \
  }

namespace qv {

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

// ---- drawing ----------------------------------------------------------------------------------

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

// Something drawn in the UI pass.
class Graphic : public Component {
 public:
  Color color{1};
  bool raycastTarget = true;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
  }
  // Laid over `color` at draw time (buttons show pressed and disabled looks with it).
  Color tint{1};

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  virtual void Draw(Texture& target, const UiNode& node) = 0;
};

// Drawn after the element's children (the input field's caret).
class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  virtual void DrawOverlay(Texture& target, const UiNode& node) = 0;
};

// A sprite (or a plain colour without one) stretched, nine-sliced or partly filled in its
// rectangle. Authored sprites are stretched with good filtering once per size and cached.
class Image : public Graphic {
  QV_COMPONENT(Image)
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin : int32_t { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Nine-slice borders in sprite pixels: left, bottom, right, top (Sliced).
  Vec4 border{0};

  void Reflect(FieldVisitor& v) override {
    Graphic::Reflect(v);
    v("sprite", sprite);
    v("imageType", type);  // "type" names the component in content
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("border", border);
  }
  Image();
  ~Image() override;

  // The rectangle takes the sprite's size (pixels at the canvas's pixels-per-unit).
  void SetNativeSize();
  void Draw(Texture& target, const UiNode& node) override;

  struct Cache;  // the stretched sprite, kept while the size stays

 private:
  std::unique_ptr<Cache> cache_;
};

// Draws Text components (platform/text.h) that sit on UI elements: the label fills its
// element's rectangle, its font size is in canvas units, its alpha is taken with the groups'.
namespace ui_text {
void Draw(Text& text, Texture& target, const UiNode& node);
// Drops cached layouts of labels not drawn for a while.
void Trim();
}  // namespace ui_text

// ---- controls ---------------------------------------------------------------------------------

// A control that can be switched off and shows its state on a graphic (colour tint).
class Selectable : public Component, public IPointerDownHandler, public IPointerUpHandler {
 public:
  bool interactable = true;
  Ref<Graphic> targetGraphic;  // the object's own Graphic when not set
  Color normalColor{1, 1, 1, 1};
  Color pressedColor{0.784f, 0.784f, 0.784f, 1};
  Color disabledColor{0.784f, 0.784f, 0.784f, 0.5f};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("interactable", interactable);
    v("targetGraphic", targetGraphic);
    v("normalColor", normalColor);
    v("pressedColor", pressedColor);
    v("disabledColor", disabledColor);
  }
  // The own switch and every group above.
  bool IsInteractable() const;
  bool isPressed() const { return pressed_; }
  Graphic* graphic() const;

  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 protected:
  void ApplyLook();
  bool pressed_ = false;
  int pointer_ = -1;
};

class Button : public Selectable {
  QV_COMPONENT(Button)
 public:
  AuthoredEvent onClick;

  void Reflect(FieldVisitor& v) override {
    Selectable::Reflect(v);
    v("onClick", onClick);
  }
  void Awake() override;
  void OnPointerUp(const PointerEventData& e) override;
  // A click as the player would make it: nothing when not interactable.
  void Click();
};

// A vertically (or horizontally) scrolling view: drag with the finger, keep moving with inertia
// when let go, stretch elastically past the ends and spring back. The content is a child of the
// viewport; its anchored position is what moves.
class ScrollRect : public Component, public IPointerDownHandler, public IDragHandler {
  QV_COMPONENT(ScrollRect)
 public:
  enum class MovementType : int32_t { Unrestricted = 0, Elastic = 1, Clamped = 2 };

  Ref<RectTransform> content;
  Ref<RectTransform> viewport;  // the own rectangle when not set
  bool horizontal = false;
  bool vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;  // seconds the spring takes, roughly
  bool inertia = true;
  float decelerationRate = 0.135f;  // velocity kept after one second
  // Screen pixels a finger must travel before a press becomes a drag (and buttons under it
  // stop being clicked).
  float dragThreshold = 10.0f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("content", content);
    v("viewport", viewport);
    v("horizontal", horizontal);
    v("vertical", vertical);
    v("movementType", movementType);
    v("elasticity", elasticity);
    v("inertia", inertia);
    v("decelerationRate", decelerationRate);
    v("dragThreshold", dragThreshold);
  }

  Vec2 velocity{0};  // canvas units per second
  std::function<void(Vec2)> onValueChanged;  // normalised position after a move

  // 0 shows the start (left, bottom), 1 the end (right, top).
  Vec2 normalizedPosition() const;
  void SetNormalizedPosition(Vec2 p);
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetVerticalNormalizedPosition(float v);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  void SetHorizontalNormalizedPosition(float h);
  void StopMovement() { velocity = Vec2(0); }
  bool dragging() const { return dragging_; }
  // Whether this pointer's press turned into a drag of this view.
  bool IsDragging(int pointerId) const { return dragging_ && dragPointer_ == pointerId; }

  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void LateUpdate() override;
  void OnDisable() override;

 private:
  RectTransform* viewRect() const;
  // Content and view boxes in the view's own space.
  bool Bounds(Vec2& contentMin, Vec2& contentMax, Vec2& viewMin, Vec2& viewMax) const;
  Vec2 CalculateOffset(Vec2 delta) const;
  void SetContentPosition(Vec2 p);
  void EndDrag();

  bool dragging_ = false;
  bool pending_ = false;  // a drag seen but not past the threshold yet
  int dragPointer_ = -1;
  Vec2 pointerStartLocal_{0};
  Vec2 contentStart_{0};
  Vec2 prevPosition_{0};
  bool hasPrev_ = false;
};

// Limits drawing and presses of its subtree to its rectangle (axis-aligned).
class RectMask2D : public Component {
  QV_COMPONENT(RectMask2D)
};

enum class EditKey { Backspace, Enter, Escape };

// A one-line (or multi-line) text entry: pressing it takes the focus, typed characters go to
// the focused field, backspace removes the last character, enter submits.
class InputField : public Selectable, public UiOverlay {
  QV_COMPONENT(InputField)
 public:
  enum class LineType : int32_t { SingleLine = 0, MultiLineSubmit = 1, MultiLineNewline = 2 };

  Ref<Text> textComponent;
  Ref<Text> placeholder;  // shown while the text is empty
  std::string text;
  int characterLimit = 0;  // code points; 0 = no limit
  LineType lineType = LineType::SingleLine;
  Color caretColor{0.196f, 0.196f, 0.196f, 1};
  float caretBlinkRate = 0.85f;  // blinks per second
  float caretWidth = 3;          // canvas units

  void Reflect(FieldVisitor& v) override {
    Selectable::Reflect(v);
    v("textComponent", textComponent);
    v("placeholder", placeholder);
    v("text", text);
    v("characterLimit", characterLimit);
    v("lineType", lineType);
    v("caretColor", caretColor);
    v("caretBlinkRate", caretBlinkRate);
    v("caretWidth", caretWidth);
  }

  std::function<void(const std::string&)> onValueChanged;
  std::function<void(const std::string&)> onEndEdit;  // focus lost or submitted
  std::function<void(const std::string&)> onSubmit;   // enter

  bool isFocused() const;
  void ActivateInputField();
  void DeactivateInputField();
  static InputField* focused();

  // Typed text (UTF-8); line breaks only where the line type allows them.
  void AppendText(std::string_view utf8);
  void ProcessKey(EditKey key);
  void SetTextWithoutNotify(std::string value);

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void Update() override;
  void OnDisable() override;
  void DrawOverlay(Texture& target, const UiNode& node) override;

 private:
  void Refresh();
  void Changed();
  double focusTime_ = 0;
  std::uint64_t pressFrame_ = ~0ull;
};

// Keyboard text for the focused input field; the window back-end feeds it.
namespace TextInput {
void Type(std::string_view utf8);
void Key(EditKey key);
// Whether a field wants typed text (the back-end may turn the on-screen keyboard on).
bool Wanted();
}  // namespace TextInput

// ---- tweens of UI values ------------------------------------------------------------------------

// Each is tagged with the component (TweenManager::Kill(component)) and dies with it.
namespace UiTweens {
TweenHandle Fade(CanvasGroup& group, float endAlpha, float duration);
TweenHandle Fade(Graphic& graphic, float endAlpha, float duration);
TweenHandle ColorTo(Graphic& graphic, const Color& end, float duration);
TweenHandle FillAmount(Image& image, float end, float duration);
TweenHandle AnchorPos(RectTransform& rect, Vec2 end, float duration);
TweenHandle SizeDelta(RectTransform& rect, Vec2 end, float duration);
}  // namespace UiTweens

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
// A colour over a pixel rectangle of an RGBA target.
void FillScreenRect(Texture& target, const IntRect& area, const Color& color);
}  // namespace ui_detail

}  // namespace qv
