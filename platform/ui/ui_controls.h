#pragma once
// Controls: buttons, the vertical scroll view, the clipping mask and the text input field.
#include <functional>
#include <string>
#include <string_view>

#include "platform/ui/ui_events.h"
#include "platform/ui/ui_graphics.h"
#include "platform/ui/ui_layout.h"

namespace qv {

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
class ScrollRect : public Component, public IPointerDownHandler, public IDragHandler, public IScrollHandler {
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
  float scrollSensitivity = 120.0f;  // canvas units one wheel notch moves the content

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
    v("scrollSensitivity", scrollSensitivity);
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
  // The wheel moves the content at once, never past its edges; turning towards the player
  // shows what comes next (below, or to the right in a list that only scrolls across).
  void OnScroll(const PointerEventData& e) override;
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

}  // namespace qv
