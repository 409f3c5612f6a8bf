// Authored events, buttons and the tweens of UI values.
#include <algorithm>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/ui/ui.h"

namespace qv {

// Runs what a button press leads to, and animates UI values. Operations are registered by name in
// a process-wide table, and an AuthoredEvent looks up its authored calls there before running
// listeners added in code. Selectable tracks one pressing pointer and writes the matching tint to
// its graphic; Button adds the checks that turn a release into a click and then invokes its event.
// The tween helpers reach their component through a Ref, so a tween can outlast it without
// touching freed memory.
QV_REGISTER_COMPONENT(Button)

// ---- authored events -----------------------------------------------------------------------------

namespace {
// A function-local static is built on first use, so registrations made during static
// initialisation find a ready map whatever the order of the source files.
std::unordered_map<std::string, std::vector<OperationInvoker>>& Operations() {
  static std::unordered_map<std::string, std::vector<OperationInvoker>> ops;
  return ops;
}
std::string Describe(Object* o) {
  if (auto* c = dynamic_cast<Component*>(o)) return std::string(c->TypeName()) + " on '" + c->name() + "'";
  if (auto* g = dynamic_cast<GameObject*>(o)) return "object '" + g->name + "'";
  return "object";
}
}  // namespace

// One name may hold several invokers, each for a different kind of target; they are tried in order
// of registration.
void RegisterOperation(const char* method, OperationInvoker invoker) { Operations()[method].push_back(invoker); }

bool HasOperation(const std::string& method) { return Operations().count(method) != 0; }

// The first invoker that returns true ends the search. An unknown name and a target that every
// invoker declined both end in the same error and false.
bool InvokeOperation(Object* target, const AuthoredCall& call) {
  if (!target) return false;
  auto it = Operations().find(call.method);
  if (it != Operations().end())
    for (OperationInvoker inv : it->second)
      if (inv(target, call)) return true;
  log::Error("Authored call: no operation '{}' on {}", call.method, Describe(target));
  return false;
}

int AuthoredEvent::AddListener(std::function<void()> f) {
  // Ids only count up, so a removed listener's id is not handed to a later one.
  const int id = nextId_++;
  listeners_.push_back({id, std::make_shared<std::function<void()>>(std::move(f))});
  return id;
}

void AuthoredEvent::RemoveListener(int id) {
  std::erase_if(listeners_, [id](const Listener& l) { return l.id == id; });
}

void AuthoredEvent::RemoveAllListeners() { listeners_.clear(); }

// Authored calls run first, in their listed order, and a missing target skips only its own call.
void AuthoredEvent::Invoke() const {
  for (const AuthoredCall& c : calls) {
    Object* t = c.target.get();
    if (!t) {
      log::Warning("Authored call '{}': its target is gone", c.method);
      continue;
    }
    InvokeOperation(t, c);
  }
  // A listener may add or remove listeners (or destroy this event's owner): call a copy.
  std::vector<std::shared_ptr<std::function<void()>>> copy;
  // The copy is taken after the authored calls, so a listener they add already runs this time. The
  // shared pointers keep each function alive while it runs, even if it removes itself; a listener
  // removed by an earlier one still runs in this round.
  copy.reserve(listeners_.size());
  for (const Listener& l : listeners_) copy.push_back(l.fn);
  for (auto& f : copy)
    if (*f) (*f)();
}

// Common operations content binds to buttons.
namespace {
struct GameObjectOps {
  static bool SetActive(Object* o, const AuthoredCall& c) {
    auto* g = dynamic_cast<GameObject*>(o);
    // A component target stands for the object it sits on.
    if (!g)
      if (auto* comp = dynamic_cast<Component*>(o)) g = comp->gameObject();
    if (g) g->SetActive(c.boolArgument);
    // False tells InvokeOperation to try the next invoker of this name.
    return g != nullptr;
  }
};
// The comma expression registers the operation as a side effect of initialising this constant.
const bool registeredSetActive = (RegisterOperation("SetActive", &GameObjectOps::SetActive), true);
}  // namespace

// ---- Selectable and Button -----------------------------------------------------------------------

Graphic* Selectable::graphic() const {
  if (Graphic* g = targetGraphic.get()) return g;
  return GetComponent<Graphic>();
}

bool Selectable::IsInteractable() const {
  if (!interactable || !isActiveAndEnabled()) return false;
  // Starts at the control's own object, so a group placed there counts too.
  for (const Transform* t = &transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!g->interactable) return false;
      if (g->ignoreParentGroups) stop = true;
    }
    // Tested after all groups of the object, so another group beside the one that ignores its
    // parents can still block the control.
    if (stop) break;
  }
  return true;
}

void Selectable::ApplyLook() {
  Graphic* g = graphic();
  if (!g) return;
  // Not being interactable takes precedence over being pressed.
  if (!IsInteractable()) g->tint = disabledColor;
  else if (pressed_) g->tint = pressedColor;
  else g->tint = normalColor;
}

void Selectable::OnPointerDown(const PointerEventData& e) {
  if (!IsInteractable()) return;
  pressed_ = true;
  // A press by a second finger replaces the id, and lifting the first finger then changes nothing.
  pointer_ = e.pointerId;
  ApplyLook();
}

void Selectable::OnPointerUp(const PointerEventData& e) {
  if (e.pointerId != pointer_) return;
  pressed_ = false;
  pointer_ = -1;
  ApplyLook();
}

// A group above can change without telling the control, so the tint is worked out again each
// frame.
void Selectable::LateUpdate() { ApplyLook(); }

void Selectable::OnDisable() {
  pressed_ = false;
  pointer_ = -1;
  // Set directly because ApplyLook picks disabledColor for a control that is not active and
  // enabled.
  if (Graphic* g = graphic()) g->tint = normalColor;
}

// Reports misspelled method names at start-up instead of at the first click. Only the name is
// checked, not whether the operation accepts its target.
void Button::Awake() {
  for (const AuthoredCall& c : onClick.calls)
    if (!HasOperation(c.method)) log::Error("Button '{}': onClick: no operation named '{}'", name(), c.method);
  ApplyLook();
}

namespace {
// Whether the press became a drag of a scroll view above the control (no click then).
bool DraggedAway(const Component& c, int pointer) {
  for (const Transform* t = c.transform().parent(); t; t = t->parent())
    for (ScrollRect* s : t->gameObject()->GetComponents<ScrollRect>())
      if (s->IsDragging(pointer)) return true;
  return false;
}
}  // namespace

void Button::OnPointerUp(const PointerEventData& e) {
  // Must be read before the base method, which clears both fields.
  const bool wasPressed = pressed_ && e.pointerId == pointer_;
  Selectable::OnPointerUp(e);
  if (!wasPressed || !IsInteractable() || DraggedAway(*this, e.pointerId)) return;
  // Only when the finger is lifted over this button (or something of it).
  GameObject* over = UiRaycaster::Hit(e.position);
  if (!over || !over->transform().IsChildOf(&transform())) return;
  onClick.Invoke();
}

// Skips the pointer, drag and hit tests of OnPointerUp; only interactability is checked.
void Button::Click() {
  if (!IsInteractable()) return;
  onClick.Invoke();
}

// ---- tweens -----------------------------------------------------------------------------------------

namespace UiTweens {
namespace {
template <class T>
TweenHandle Tag(TweenHandle h, T& c) {
  // The link captures a Ref rather than the raw pointer, so it can be tested after the component
  // is destroyed.
  Ref<T> ref(&c);
  return h.SetTarget(&c).SetLink([ref] { return static_cast<bool>(ref); });
}
}  // namespace

// The 0 fallback is read only when the group is gone.
TweenHandle Fade(CanvasGroup& group, float endAlpha, float duration) {
  Ref<CanvasGroup> g(&group);
  return Tag(Tweens().To<float>([g] { return g ? g->alpha : 0.0f; }, [g](float a) { if (g) g->alpha = a; },
                                endAlpha, duration),
             group);
}

// Changes color, while Selectable writes tint, so a fade on a button's graphic is not overwritten
// by its per-frame look.
TweenHandle Fade(Graphic& graphic, float endAlpha, float duration) {
  Ref<Graphic> g(&graphic);
  return Tag(Tweens().ToAlpha([g] { return g ? g->color : Color(0); }, [g](Color c) { if (g) g->color = c; }, endAlpha,
                              duration),
             graphic);
}

TweenHandle ColorTo(Graphic& graphic, const Color& end, float duration) {
  Ref<Graphic> g(&graphic);
  return Tag(Tweens().To<Color>([g] { return g ? g->color : Color(0); }, [g](Color c) { if (g) g->color = c; }, end,
                                duration),
             graphic);
}

TweenHandle FillAmount(Image& image, float end, float duration) {
  Ref<Image> i(&image);
  return Tag(Tweens().To<float>([i] { return i ? i->fillAmount : 0.0f; }, [i](float f) { if (i) i->fillAmount = f; },
                                end, duration),
             image);
}

// Goes through the rectangle's accessors because the anchored position is tied to the transform,
// which other code may also move.
TweenHandle AnchorPos(RectTransform& rect, Vec2 end, float duration) {
  Ref<RectTransform> r(&rect);
  return Tag(Tweens().To<Vec2>([r] { return r ? r->EffectiveAnchoredPosition() : Vec2(0); },
                               [r](Vec2 p) { if (r) r->SetAnchoredPosition(p); },
                               end, duration),
             rect);
}

TweenHandle SizeDelta(RectTransform& rect, Vec2 end, float duration) {
  Ref<RectTransform> r(&rect);
  return Tag(Tweens().To<Vec2>([r] { return r ? r->sizeDelta : Vec2(0); }, [r](Vec2 s) { if (r) r->sizeDelta = s; },
                               end, duration),
             rect);
}

}  // namespace UiTweens

}  // namespace qv
