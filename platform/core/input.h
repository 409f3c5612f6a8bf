#pragma once
// Fingers in, pointer events and touches out.
//
// A back-end (the SDL window, the injector of tests and headless play, a replayed recording)
// queues raw finger events: down, move, up, cancel, in screen pixels of the rendered frame
// (origin top-left, y down). At the start of every frame the input system applies them and
//  - keeps the touch list of the frame (count, finger id, position, phase),
//  - sends pointer down, drag and up events to the object under the finger: the raycasters
//    (the UI above, the play area below) are asked from the highest order down, the first hit
//    object, or its nearest parent with a handler, takes the press; drag and up go to the
//    object that took the press.
// A held left mouse button is finger 0, so the mouse produces both streams exactly as touch 0.
// The mouse wheel is no finger: its turns go to the scroll handler under the pointer.
//
// Each finger changes phase at most once per frame: a lift in the frame its finger went down
// waits for the next frame, so "began" and "ended" are both seen. Several moves in one frame
// give one drag at the last position. Main thread only.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace qv {

enum class TouchPhase { Began, Moved, Stationary, Ended, Canceled };
const char* TouchPhaseName(TouchPhase p);

struct Touch {
  int fingerId = 0;
  Vec2 position{0};
  Vec2 deltaPosition{0};  // since the previous frame
  TouchPhase phase = TouchPhase::Began;
};

struct PointerEventData {
  int pointerId = 0;
  Vec2 position{0};       // screen pixels
  Vec2 delta{0};          // since the previous event of this pointer
  Vec2 pressPosition{0};  // where the press began
  Vec2 scrollDelta{0};    // wheel notches of a scroll event: y > 0 turned away from the player
};

// Implemented by components that take pointer events.
class IPointerDownHandler {
 public:
  virtual ~IPointerDownHandler() = default;
  virtual void OnPointerDown(const PointerEventData& e) = 0;
};
class IDragHandler {
 public:
  virtual ~IDragHandler() = default;
  virtual void OnDrag(const PointerEventData& e) = 0;
};
class IPointerUpHandler {
 public:
  virtual ~IPointerUpHandler() = default;
  virtual void OnPointerUp(const PointerEventData& e) = 0;
};
class IScrollHandler {
 public:
  virtual ~IScrollHandler() = default;
  virtual void OnScroll(const PointerEventData& e) = 0;
};

// Answers "which object is under this screen point". Higher order is asked first.
class PointerRaycaster {
 public:
  virtual ~PointerRaycaster() = default;
  virtual int RaycastOrder() const { return 0; }
  // The object hit, or nullptr to let lower raycasters answer.
  virtual GameObject* Raycast(Vec2 screenPosition) = 0;
};

// Keys the game reads. Escape is also the phone's back key.
enum class KeyCode : std::uint8_t { None, Escape, Space, Return, Backspace };

struct InputEvent {
  enum class Kind : std::uint8_t { Down, Move, Up, Cancel, Wheel };
  Kind kind = Kind::Down;
  int finger = 0;
  Vec2 position{0};
  Vec2 scroll{0};  // Wheel: notches turned (y > 0 away from the player, x > 0 to the right)
};

class InputRecorder;

// Source of events polled at the start of every frame (a replayer).
class InputFeed {
 public:
  virtual ~InputFeed() = default;
  virtual void Feed(class InputSystem& input) = 0;
};

class InputSystem {
 public:
  // Steps with `engine`'s input phase; becomes the current system until destroyed (they nest).
  explicit InputSystem(Engine& engine = Engine::Get());
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // nullptr when none lives.
  static InputSystem* Current();

  // Raw finger events, applied at the start of the next frame, in order.
  void Queue(const InputEvent& e);
  void QueueDown(int finger, Vec2 position) { Queue({InputEvent::Kind::Down, finger, position}); }
  void QueueMove(int finger, Vec2 position) { Queue({InputEvent::Kind::Move, finger, position}); }
  void QueueUp(int finger, Vec2 position) { Queue({InputEvent::Kind::Up, finger, position}); }
  void QueueCancel(int finger) { Queue({InputEvent::Kind::Cancel, finger, {}}); }
  // The wheel turned with the pointer at `position`.
  void QueueWheel(Vec2 position, Vec2 notches) { Queue({InputEvent::Kind::Wheel, 0, position, notches}); }
  size_t PendingEvents() const { return queue_.size(); }
  // A key press or release, seen by the next frame.
  void QueueKey(KeyCode key, bool down);
  // Went down in this frame / is held.
  bool GetKeyDown(KeyCode key) const;
  bool GetKey(KeyCode key) const;

  // Raycasters are process-wide, so scene objects may register before a system exists.
  static void AddRaycaster(PointerRaycaster* r);
  static void RemoveRaycaster(PointerRaycaster* r);
  void AddFeed(InputFeed* f);
  void RemoveFeed(InputFeed* f);
  // At most one; receives every frame with the events applied in it.
  void SetRecorder(InputRecorder* r) { recorder_ = r; }

  const std::vector<Touch>& touches() const { return touches_; }
  // Whether a finger is down now (not ended or cancelled).
  bool IsFingerDown(int finger) const;
  // Finger 0 as the mouse: position of the last event of finger 0.
  Vec2 mousePosition() const { return mousePosition_; }
  bool mouseDown() const { return mouseDown_; }
  bool mouseUp() const { return mouseUp_; }

  // The frame step; the engine hook calls it before components update.
  void ProcessFrame();

 private:
  struct Pointer {
    int finger;
    Ref<GameObject> pressTarget;
    Ref<GameObject> dragTarget;
    Vec2 pressPosition;
    Vec2 lastSent;
  };
  bool Apply(const InputEvent& e);  // false: wait for the next frame
  void Press(Touch& t);
  void Release(int finger, Vec2 position);
  Touch* FindTouch(int finger);
  Pointer* FindPointer(int finger);
  GameObject* RaycastAll(Vec2 p);

  Engine* engine_;
  int hook_ = 0;
  InputSystem* previous_ = nullptr;
  std::vector<InputEvent> queue_;
  std::vector<InputEvent> applied_;  // this frame's, for the recorder
  std::vector<Touch> touches_;
  std::vector<Pointer> pointers_;
  std::vector<InputFeed*> feeds_;
  InputRecorder* recorder_ = nullptr;
  struct KeyEvent {
    KeyCode key;
    bool down;
  };
  std::vector<KeyEvent> keyQueue_;
  std::vector<KeyCode> keysHeld_, keysDown_;
  Vec2 mousePosition_{0};
  bool mouseDown_ = false, mouseUp_ = false;
};

// Unity-style reads of the current system's state; all zero without one.
namespace Input {
int touchCount();
Touch GetTouch(int index);  // index < touchCount()
Vec2 mousePosition();
bool GetMouseButton(int button);      // only button 0, the finger
bool GetMouseButtonDown(int button);  // went down this frame
bool GetMouseButtonUp(int button);    // went up this frame
bool GetKeyDown(KeyCode key);         // went down this frame
bool GetKey(KeyCode key);
}  // namespace Input

// A full-screen input surface: every press that no higher raycaster takes lands on this
// object (the play area). Put it on the object whose components handle the pointer events.
class PointerInputSurface : public Component, public PointerRaycaster {
  QV_COMPONENT(PointerInputSurface)
 public:
  ~PointerInputSurface() override;
  int order = 0;  // below the UI's raycasters
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("order", order);
  }
  void OnEnable() override;
  void OnDisable() override;
  int RaycastOrder() const override { return order; }
  GameObject* Raycast(Vec2) override { return gameObject(); }
};

// Sends finger events for tests and headless play.
class InputInjector {
 public:
  // Where injected fingers go when set: out as the platform's own events (the browser page
  // posts them as touches on its canvas), which come back in through the back-end as a
  // player's would. Unset, they are queued on the input system directly.
  using Route = std::function<void(const InputEvent&)>;
  static void SetRoute(Route route);

  explicit InputInjector(InputSystem& input) : input_(input) {}
  void Down(Vec2 p, int finger = 0) { Send({InputEvent::Kind::Down, finger, p}); }
  void Move(Vec2 p, int finger = 0) { Send({InputEvent::Kind::Move, finger, p}); }
  void Up(Vec2 p, int finger = 0) { Send({InputEvent::Kind::Up, finger, p}); }
  void Cancel(int finger = 0) { Send({InputEvent::Kind::Cancel, finger, {}}); }
  void Wheel(Vec2 p, float notches) { input_.QueueWheel(p, Vec2(0, notches)); }
  // One finger along a path, one point per frame: down at path[0] and a frame, a move and a
  // frame per further point, the lift at the last point and a frame.
  void Stroke(Engine& engine, std::span<const Vec2> path, double frameTime, int finger = 0);

 private:
  void Send(const InputEvent& e);
  InputSystem& input_;
};

// One recorded frame: its frame time and the events applied in it.
struct InputFrame {
  double dt = 0;
  std::vector<InputEvent> events;
};

// Records what the input system applied, frame by frame, so a session can be played again.
// Format (one JSON object per line): {"dt": seconds, "e": [["down", finger, x, y], ...]}; a
// wheel turn is ["wheel", 0, x, y, notches across, notches up].
class InputRecorder {
 public:
  explicit InputRecorder(InputSystem& input);
  ~InputRecorder();
  void OnFrame(double dt, std::span<const InputEvent> events);
  const std::vector<InputFrame>& frames() const { return frames_; }
  void Write(std::ostream& out) const;
  bool Save(const std::string& path) const;  // false (logged) when it cannot be written

 private:
  InputSystem& input_;
  std::vector<InputFrame> frames_;
};

// Plays recorded frames back: frame k of the recording is applied in the k-th frame after
// the replayer was attached. Step(engine) runs a frame with the recorded frame time.
class InputReplayer : public InputFeed {
 public:
  InputReplayer(InputSystem& input, std::vector<InputFrame> frames);
  ~InputReplayer() override;
  // Parses a recording; a bad line is logged with its number and the load fails (nullopt).
  static bool Parse(std::istream& in, std::vector<InputFrame>& out, const std::string& sourceName);
  static bool Load(const std::string& path, std::vector<InputFrame>& out);

  bool Finished() const { return next_ >= frames_.size(); }
  size_t FramesLeft() const { return frames_.size() - next_; }
  // Runs the next recorded frame; false when there is none.
  bool Step(Engine& engine);
  void Feed(InputSystem& input) override;

 private:
  InputSystem& input_;
  std::vector<InputFrame> frames_;
  size_t next_ = 0;
};

}  // namespace qv
