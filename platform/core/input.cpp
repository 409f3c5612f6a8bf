/*
 * Turns queued pointer and key events into per-frame touch, mouse and key state, and sends press,
 * release, drag and scroll calls to the components under the pointer. ProcessFrame runs as an
 * Input-phase hook, so Start and Update later in the same frame read the new state. Events pass
 * through Apply in queue order, and one that would hide a press or a lift waits for the next
 * frame. Press picks the targets by raycast, and drags and the release go to those same objects.
 * The raycaster list is shared by all input systems.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <deque>

#include "platform/core/log.h"

namespace qv {
namespace {

InputSystem* g_current = nullptr;

// Built on first use and independent of any InputSystem, so a raycaster can register before one
// exists.
std::vector<PointerRaycaster*>& Raycasters() {
  static std::vector<PointerRaycaster*> r;
  return r;
}

// A disabled handler doesn't count, so FindUp goes on past it to the parents.
template <class Handler>
bool HasHandler(GameObject* go) {
  for (auto& c : go->components())
    if (dynamic_cast<Handler*>(c.get()) && c->isActiveAndEnabled()) return true;
  return false;
}

template <class Handler>
GameObject* FindUp(GameObject* hit) {
  for (Transform* t = hit ? &hit->transform() : nullptr; t; t = t->parent())
    if (HasHandler<Handler>(t->gameObject())) return t->gameObject();
  return nullptr;
}

// Calls every live handler on the object. A handler may destroy or deactivate things, so the
// list is taken first and each one is checked again before its call. The list's storage is
// kept between events (a handler that sends events itself gets its own).
template <class Handler, class Call>
void Send(const Ref<GameObject>& target, Call&& call) {
  GameObject* go = target.get();
  if (!go || !go->activeInHierarchy()) return;
  static std::deque<std::vector<Ref<Component>>> pool;  // growing keeps references valid
  static size_t depth = 0;
  if (pool.size() <= depth) pool.resize(depth + 1);
  // A nested Send finds depth at 1 and fills pool[1], leaving the outer list in pool[0] untouched
  // while it is still being walked.
  std::vector<Ref<Component>>& list = pool[depth];
  list.clear();
  for (auto& c : go->components())
    if (dynamic_cast<Handler*>(c.get())) list.emplace_back(c.get());
  ++depth;
  for (size_t i = 0; i < list.size(); ++i) {
    // The Ref reads as null if an earlier handler in this loop destroyed the component.
    Component* c = list[i].get();
    if (c && c->isActiveAndEnabled()) call(*dynamic_cast<Handler*>(c));
  }
  --depth;
}

}  // namespace

const char* TouchPhaseName(TouchPhase p) {
  switch (p) {
    case TouchPhase::Began: return "Began";
    case TouchPhase::Moved: return "Moved";
    case TouchPhase::Stationary: return "Stationary";
    case TouchPhase::Ended: return "Ended";
    case TouchPhase::Canceled: return "Canceled";
  }
  return "?";
}

InputSystem::InputSystem(Engine& engine) : engine_(&engine), previous_(g_current) {
  g_current = this;
  hook_ = engine.AddFrameHook(FramePhase::Input, [this] { ProcessFrame(); });
}

InputSystem::~InputSystem() {
  // The address is compared first, so engine_ is used only while it is the current engine.
  if (Engine::Exists() && &Engine::Get() == engine_) engine_->RemoveFrameHook(hook_);
  if (g_current == this) g_current = previous_;
}

InputSystem* InputSystem::Current() { return g_current; }

void InputSystem::Queue(const InputEvent& e) { queue_.push_back(e); }

void InputSystem::AddRaycaster(PointerRaycaster* r) {
  auto& list = Raycasters();
  if (std::find(list.begin(), list.end(), r) == list.end()) list.push_back(r);
}

void InputSystem::RemoveRaycaster(PointerRaycaster* r) {
  auto& list = Raycasters();
  list.erase(std::remove(list.begin(), list.end(), r), list.end());
}

void InputSystem::AddFeed(InputFeed* f) {
  if (std::find(feeds_.begin(), feeds_.end(), f) == feeds_.end()) feeds_.push_back(f);
}

void InputSystem::RemoveFeed(InputFeed* f) { feeds_.erase(std::remove(feeds_.begin(), feeds_.end(), f), feeds_.end()); }

// A lifted finger stays in touches_ until the next ProcessFrame, so the phase has to be checked as
// well.
bool InputSystem::IsFingerDown(int finger) const {
  for (const Touch& t : touches_)
    if (t.fingerId == finger) return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled;
  return false;
}

Touch* InputSystem::FindTouch(int finger) {
  for (Touch& t : touches_)
    if (t.fingerId == finger) return &t;
  return nullptr;
}

InputSystem::Pointer* InputSystem::FindPointer(int finger) {
  for (Pointer& p : pointers_)
    if (p.finger == finger) return &p;
  return nullptr;
}

// Sorts a copy, which keeps the shared list in registration order for later ties. The first hit
// wins and lower orders aren't asked.
GameObject* InputSystem::RaycastAll(Vec2 p) {
  // Highest order first; equal orders in registration order.
  std::vector<PointerRaycaster*> list = Raycasters();
  std::stable_sort(list.begin(), list.end(),
                   [](PointerRaycaster* a, PointerRaycaster* b) { return a->RaycastOrder() > b->RaycastOrder(); });
  for (PointerRaycaster* r : list)
    if (GameObject* hit = r->Raycast(p)) return hit;
  return nullptr;
}

void InputSystem::ProcessFrame() {
  mouseDown_ = mouseUp_ = false;
  applied_.clear();
  // Ended touches were readable for the rest of the last frame; dropping them now lets the same
  // finger press again.
  std::erase_if(touches_, [](const Touch& t) { return t.phase == TouchPhase::Ended || t.phase == TouchPhase::Canceled; });
  for (Touch& t : touches_) {
    t.phase = TouchPhase::Stationary;
    t.deltaPosition = Vec2(0);
  }
  keysDown_.clear();
  for (const KeyEvent& k : keyQueue_) {
    // A repeated down for a held key adds no second key-down. With down and up in one frame,
    // GetKeyDown is true and GetKey is already false.
    const bool held = std::find(keysHeld_.begin(), keysHeld_.end(), k.key) != keysHeld_.end();
    if (k.down && !held) {
      keysHeld_.push_back(k.key);
      keysDown_.push_back(k.key);
    } else if (!k.down) {
      std::erase(keysHeld_, k.key);
    }
  }
  // Cleared before the feeds run: a key they queue counts next frame, while their pointer events
  // are applied below in this one.
  keyQueue_.clear();
  // A feed may detach itself while fed; index, and re-check the size.
  for (size_t i = 0; i < feeds_.size(); ++i) feeds_[i]->Feed(*this);

  size_t done = 0;
  while (done < queue_.size()) {
    // Copied because a handler called from Apply may queue more events; the loop re-reads the size
    // and takes those too.
    const InputEvent e = queue_[done];
    // The waiting event holds back everything behind it, other fingers included, so the order is
    // kept.
    if (!Apply(e)) break;
    applied_.push_back(e);
    ++done;
  }
  queue_.erase(queue_.begin(), queue_.begin() + static_cast<std::ptrdiff_t>(done));

  // One drag per moved pointer, at its last position of the frame.
  for (size_t i = 0; i < pointers_.size(); ++i) {
    // A copy, since a drag handler may change pointers_. lastSent is written back by index before
    // the handler runs.
    Pointer p = pointers_[i];
    const Touch* t = FindTouch(p.finger);
    // Moves from 0 to 4 to 10 in one frame give a single drag with delta 10; a pointer that
    // returns to lastSent gives none.
    if (!t || t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled || t->position == p.lastSent) continue;
    PointerEventData data{p.finger, t->position, t->position - p.lastSent, p.pressPosition};
    pointers_[i].lastSent = t->position;
    Send<IDragHandler>(p.dragTarget, [&](IDragHandler& h) { h.OnDrag(data); });
  }
  if (recorder_) recorder_->OnFrame(engine_->unscaledDeltaTime(), applied_);
}

void InputSystem::QueueKey(KeyCode key, bool down) {
  if (key != KeyCode::None) keyQueue_.push_back({key, down});
}

bool InputSystem::GetKeyDown(KeyCode key) const {
  return std::find(keysDown_.begin(), keysDown_.end(), key) != keysDown_.end();
}

bool InputSystem::GetKey(KeyCode key) const {
  return std::find(keysHeld_.begin(), keysHeld_.end(), key) != keysHeld_.end();
}

// Returns false only when the event must wait for the next frame; an ignored event counts as
// consumed and is still recorded.
bool InputSystem::Apply(const InputEvent& e) {
  Touch* t = FindTouch(e.finger);
  const bool ended = t && (t->phase == TouchPhase::Ended || t->phase == TouchPhase::Canceled);
  switch (e.kind) {
    case InputEvent::Kind::Down: {
      if (ended) return false;  // lifted this frame: the new press starts next frame
      if (t) {
        log::Warning("Input: finger {} pressed again while down; ignored", e.finger);
        return true;
      }
      touches_.push_back({e.finger, e.position, Vec2(0), TouchPhase::Began});
      if (e.finger == 0) {
        mouseDown_ = true;
        mousePosition_ = e.position;
      }
      Press(touches_.back());
      return true;
    }
    case InputEvent::Kind::Move:
      // Moves without a touch are dropped, so the mouse position follows finger 0 only while it is
      // down.
      if (!t || ended) return true;
      t->deltaPosition += e.position - t->position;
      t->position = e.position;
      // Began is kept even if the finger moves, so the frame's readers still see the press.
      if (t->phase == TouchPhase::Stationary) t->phase = TouchPhase::Moved;
      if (e.finger == 0) mousePosition_ = e.position;
      return true;
    // Needs no touch: the target is looked up afresh at the event's position.
    case InputEvent::Kind::Wheel: {
      PointerEventData data{e.finger, e.position, Vec2(0), e.position, e.scroll};
      Send<IScrollHandler>(Ref<GameObject>(FindUp<IScrollHandler>(RaycastAll(e.position))),
                           [&](IScrollHandler& h) { h.OnScroll(data); });
      return true;
    }
    case InputEvent::Kind::Up:
    case InputEvent::Kind::Cancel: {
      if (!t || ended) return true;
      // Ending it now would overwrite Began before Update could see it. A down and up queued
      // together therefore take two frames.
      if (t->phase == TouchPhase::Began) return false;  // went down this frame
      // A cancel keeps the last known position.
      if (e.kind == InputEvent::Kind::Up) {
        t->deltaPosition += e.position - t->position;
        t->position = e.position;
      }
      t->phase = e.kind == InputEvent::Kind::Up ? TouchPhase::Ended : TouchPhase::Canceled;
      if (e.finger == 0) {
        mouseUp_ = true;
        mousePosition_ = t->position;
      }
      Release(e.finger, t->position);
      return true;
    }
  }
  return true;
}

void InputSystem::Press(Touch& t) {
  GameObject* hit = RaycastAll(t.position);
  Pointer p;
  p.finger = t.fingerId;
  p.pressPosition = t.position;
  p.lastSent = t.position;
  GameObject* press = FindUp<IPointerDownHandler>(hit);
  // An object that handles only the release can still be the press target.
  if (!press) press = FindUp<IPointerUpHandler>(hit);
  p.pressTarget = Ref<GameObject>(press);
  p.dragTarget = Ref<GameObject>(FindUp<IDragHandler>(hit));
  // Stored before the handlers run, so the pointer is already known if one of them looks it up.
  pointers_.push_back(p);
  const PointerEventData data{p.finger, p.pressPosition, Vec2(0), p.pressPosition};
  Send<IPointerDownHandler>(p.pressTarget, [&](IPointerDownHandler& h) { h.OnPointerDown(data); });
}

void InputSystem::Release(int finger, Vec2 position) {
  Pointer* found = FindPointer(finger);
  if (!found) return;
  // Copied because the erase below invalidates found. The pointer is gone before the handlers run.
  const Pointer p = *found;
  std::erase_if(pointers_, [&](const Pointer& q) { return q.finger == finger; });
  // The delta covers movement since the last drag sent, as a lifted touch gets no further drag.
  // Cancels arrive here too and also call OnPointerUp.
  const PointerEventData data{finger, position, position - p.lastSent, p.pressPosition};
  Send<IPointerUpHandler>(p.pressTarget, [&](IPointerUpHandler& h) { h.OnPointerUp(data); });
}

// ---- Unity-style reads ---------------------------------------------------------------------

namespace Input {
// Includes touches that ended or were cancelled this frame. Like the other reads here, it gives a
// neutral value when there is no input system.
int touchCount() {
  InputSystem* s = InputSystem::Current();
  return s ? static_cast<int>(s->touches().size()) : 0;
}
Touch GetTouch(int index) {
  InputSystem* s = InputSystem::Current();
  if (!s || index < 0 || index >= static_cast<int>(s->touches().size())) return {};
  return s->touches()[static_cast<size_t>(index)];
}
Vec2 mousePosition() {
  InputSystem* s = InputSystem::Current();
  return s ? s->mousePosition() : Vec2(0);
}
// Button 0 is finger 0; other buttons read as up.
bool GetMouseButton(int button) {
  InputSystem* s = InputSystem::Current();
  return s && button == 0 && s->IsFingerDown(0);
}
bool GetMouseButtonDown(int button) {
  InputSystem* s = InputSystem::Current();
  return s && button == 0 && s->mouseDown();
}
bool GetMouseButtonUp(int button) {
  InputSystem* s = InputSystem::Current();
  return s && button == 0 && s->mouseUp();
}
bool GetKeyDown(KeyCode key) {
  InputSystem* s = InputSystem::Current();
  return s && s->GetKeyDown(key);
}
bool GetKey(KeyCode key) {
  InputSystem* s = InputSystem::Current();
  return s && s->GetKey(key);
}
}  // namespace Input

// ---- the play area -------------------------------------------------------------------------

void PointerInputSurface::OnEnable() { InputSystem::AddRaycaster(this); }
void PointerInputSurface::OnDisable() { InputSystem::RemoveRaycaster(this); }
// The list holds raw pointers, so the surface must leave it before it dies; removing it twice does
// nothing.
PointerInputSurface::~PointerInputSurface() { InputSystem::RemoveRaycaster(this); }

QV_REGISTER_COMPONENT(PointerInputSurface)

}  // namespace qv
