// The page's canvas as the window: frames go out through putImageData, touches and the mouse
// come in through the browser's events, and the browser's frame callback drives the loop.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <deque>
#include <functional>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/web/browser.h"

namespace qv {
namespace {

// Selector for emscripten's event calls; the JavaScript functions here find the same element by
// its id.
constexpr const char* kCanvas = "#canvas";

// Draws one RGBA frame of width * height * 4 bytes straight from the program's memory. The view is
// made anew on each call because a growing heap replaces its buffer, and putImageData copies the
// pixels, so the caller may reuse them afterwards.
EM_JS(void, qv_canvas_put, (const std::uint8_t* rgba, int width, int height), {
  const canvas = document.getElementById('canvas');
  if (canvas.width != width || canvas.height != height) {
    // Assigning either dimension clears a canvas, so this happens only when the frame's size
    // changes.
    canvas.width = width;
    canvas.height = height;
    canvas.qvContext = null;
  }
  if (!canvas.qvContext) canvas.qvContext = canvas.getContext('2d');
  const pixels = new Uint8ClampedArray(HEAPU8.buffer, rgba, width * height * 4);
  canvas.qvContext.putImageData(new ImageData(pixels, width, height), 0, 0);
});

// One element is made on the first notice and reused, so a new text replaces the old one.
// textContent shows the text literally, never as markup.
EM_JS(void, qv_page_notice, (const char* text), {
  let line = document.getElementById('notice');
  if (!line) {
    line = document.createElement('div');
    line.id = 'notice';
    document.body.appendChild(line);
  }
  line.textContent = UTF8ToString(text);
  line.style.display = 'block';
});

// Fingers a browser may report at once; touch identifiers are mapped onto these.
constexpr int kMaxFingers = 10;

// The browser's callbacks hold a raw pointer to this object, so it must stay at one address from
// Open until the destructor. Handlers turn element positions into frame positions and queue them
// on the current InputSystem; without one, they leave the event to the page.
class CanvasWindow : public Window {
 public:
  CanvasWindow(int width, int height) : width_(width), height_(height) {}
  ~CanvasWindow() override {
    // A null callback unregisters the handler. Each one set in Open must be cleared here, or the
    // browser would call into a destroyed window.
    emscripten_set_mousedown_callback(kCanvas, nullptr, true, nullptr);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, nullptr, true, nullptr);
    WatchTouches(nullptr, nullptr);
    emscripten_set_wheel_callback(kCanvas, nullptr, true, nullptr);
  }

  bool Open(const std::string& title, int width, int height) override {
    width_ = width, height_ = height;
    SetTitle(title);
    emscripten_set_mousedown_callback(kCanvas, this, true, &CanvasWindow::OnMouse);
    // Moves and the release are followed outside the canvas, as a held finger leaving it.
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &CanvasWindow::OnMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_DOCUMENT, this, true, &CanvasWindow::OnMouse);
    WatchTouches(this, &CanvasWindow::OnTouch);
    emscripten_set_wheel_callback(kCanvas, this, true, &CanvasWindow::OnWheel);
    return true;
  }

  // Nothing to poll: input arrives through the registered callbacks between frames, so this only
  // tells the caller to go on.
  bool Pump(const WindowEvents& events) override { return true; }

  void Present(const std::uint8_t* rgba, int width, int height) override {
    // ToFrame scales by the size of the last frame shown, so it has to follow every change of
    // frame size.
    width_ = width, height_ = height;
    qv_canvas_put(rgba, width, height);
  }
  // Size on the page in CSS pixels, cut to whole numbers. It can differ from the frame's size,
  // which is why ToFrame has to scale.
  void Size(int& width, int& height) const override {
    double w = 0, h = 0;
    emscripten_get_element_css_size(kCanvas, &w, &h);
    width = static_cast<int>(w), height = static_cast<int>(h);
  }
  // The page keeps the canvas at the frame's shape, so the frame fills it.
  void FrameRect(int frameW, int frameH, int& x, int& y, int& w, int& h) const override {
    x = 0, y = 0;
    Size(w, h);
  }
  void SetTitle(const std::string& title) override { emscripten_set_window_title(title.c_str()); }

 private:
  // Registers all four touch events, or clears them when the handler is null, so Open and the
  // destructor cover the same set.
  static void WatchTouches(void* user, em_touch_callback_func handler) {
    emscripten_set_touchstart_callback(kCanvas, user, true, handler);
    emscripten_set_touchmove_callback(kCanvas, user, true, handler);
    emscripten_set_touchend_callback(kCanvas, user, true, handler);
    emscripten_set_touchcancel_callback(kCanvas, user, true, handler);
  }

  // Element pixels to frame pixels.
  Vec2 ToFrame(long targetX, long targetY) const {
    // With an 800-wide frame on a canvas shown 400 wide, x = 100 becomes 200. A canvas with no
    // area gives the origin instead of a division by zero.
    int w = 0, h = 0;
    Size(w, h);
    if (w <= 0 || h <= 0) return {0, 0};
    return {static_cast<float>(targetX) * width_ / w, static_cast<float>(targetY) * height_ / h};
  }

  static EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* user) {
    auto* self = static_cast<CanvasWindow*>(user);
    InputSystem* input = InputSystem::Current();
    // Only the main button counts. Browsers report button 0 for plain moves as well, so those pass
    // here and are sorted out by mouseDown_ below.
    if (!input || e->button != 0) return EM_FALSE;
    const Vec2 p = self->ToFrame(e->targetX, e->targetY);
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) {
      self->mouseDown_ = true;
      // The mouse plays finger 0, so the game handles a click as it does a touch.
      input->QueueDown(0, p);
    } else if (!self->mouseDown_) {
      // Hovering, or releasing a press that began off the canvas, is not game input.
      return EM_FALSE;
    } else if (type == EMSCRIPTEN_EVENT_MOUSEMOVE) {
      input->QueueMove(0, p);
    } else {
      self->mouseDown_ = false;
      input->QueueUp(0, p);
    }
    return EM_TRUE;
  }

  // A wheel's notch is 100 pixels or 3 lines in the browsers' reports; y > 0 is away from the
  // player, as the desktop's wheel reports it.
  static EM_BOOL OnWheel(int, const EmscriptenWheelEvent* e, void* user) {
    auto* self = static_cast<CanvasWindow*>(user);
    InputSystem* input = InputSystem::Current();
    if (!input) return EM_FALSE;
    // The remaining mode counts pages, taken as one notch each. A deltaY of -200 in pixel mode
    // gives 2 notches away from the player.
    const double perNotch = e->deltaMode == DOM_DELTA_PIXEL ? 100.0 : e->deltaMode == DOM_DELTA_LINE ? 3.0 : 1.0;
    const Vec2 notches(static_cast<float>(e->deltaX / perNotch), static_cast<float>(-e->deltaY / perNotch));
    input->QueueWheel(self->ToFrame(e->mouse.targetX, e->mouse.targetY), notches);
    return EM_TRUE;  // the page itself does not scroll
  }

  // A touch event lists every finger on the screen, and isChanged marks those it is about. A start
  // claims a finger number, later events look it up by the browser's identifier, and an end or
  // cancel frees it.
  static EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* user) {
    auto* self = static_cast<CanvasWindow*>(user);
    InputSystem* input = InputSystem::Current();
    if (!input) return EM_FALSE;
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      if (!t.isChanged) continue;
      const Vec2 p = self->ToFrame(t.targetX, t.targetY);
      if (type == EMSCRIPTEN_EVENT_TOUCHSTART) {
        const int finger = self->Claim(t.identifier);
        // An eleventh touch gets no number and is ignored; its moves and its end find no slot
        // later and are skipped as well.
        if (finger >= 0) input->QueueDown(finger, p);
        continue;
      }
      const int finger = self->FingerOf(t.identifier);
      if (finger < 0) continue;
      if (type == EMSCRIPTEN_EVENT_TOUCHMOVE) {
        input->QueueMove(finger, p);
      } else {
        if (type == EMSCRIPTEN_EVENT_TOUCHEND) input->QueueUp(finger, p);
        else input->QueueCancel(finger);
        // Freed only after the up or cancel is queued, so the next touch can take the number
        // without mixing into this one.
        self->fingers_[finger] = -1;
      }
    }
    return EM_TRUE;  // handled: no scrolling, zooming, or mouse events made from the touch
  }

  // The lowest free finger for a new touch, as a phone numbers them; -1 when all are down.
  int Claim(long identifier) {
    // With fingers 0 and 1 down, lifting 0 makes the next touch finger 0 again while 1 keeps its
    // number.
    for (int f = 0; f < kMaxFingers; ++f)
      if (fingers_[f] < 0) {
        fingers_[f] = identifier;
        return f;
      }
    return -1;
  }
  int FingerOf(long identifier) const {
    for (int f = 0; f < kMaxFingers; ++f)
      if (fingers_[f] == identifier) return f;
    return -1;
  }

  // Size of the frame, not of the element on the page.
  int width_, height_;
  // Set only by a press on the canvas, so the document-wide move and release handlers act on such
  // presses alone.
  bool mouseDown_ = false;
  // The index is the finger number, the value the browser's touch identifier, with -1 for free.
  // Raising kMaxFingers needs more -1 entries here: slots left out start at 0 and would count as
  // taken.
  long fingers_[kMaxFingers] = {-1, -1, -1, -1, -1, -1, -1, -1, -1, -1};
};

// The main loop accepts only a plain function pointer, so the callable that LoopTick runs is kept
// here.
std::function<void(double)>& LoopFrame() {
  static std::function<void(double)> frame;
  return frame;
}

void LoopTick() {
  // Set on the first tick, which therefore reports about zero seconds. Later ticks report the full
  // time since the one before, so a 2-second gap between callbacks arrives as 2.0.
  static double last = emscripten_get_now();
  const double now = emscripten_get_now();
  const double seconds = (now - last) / 1000.0;
  last = now;
  if (LoopFrame()) LoopFrame()(seconds);
}

std::vector<std::function<void(bool)>>& VisibilityHandlers() {
  static std::vector<std::function<void(bool)>> handlers;
  return handlers;
}

void NotifyVisibility(bool hidden) {
  for (auto& h : VisibilityHandlers()) h(hidden);
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void*) {
  NotifyVisibility(e->hidden != 0);
  return EM_FALSE;
}

// Leaving a page can fire both this and the visibility change, so handlers must accept being told
// of hiding twice in a row.
EM_JS(void, qv_watch_pagehide, (), {
  window.addEventListener('pagehide', () => _qv_page_hidden());
});

// Returns a heap string the caller must free, or 0 when the address has no such parameter.
EM_JS(char*, qv_page_parameter, (const char* name), {
  const value = new URLSearchParams(location.search).get(UTF8ToString(name));
  return value === null ? 0 : allocateUTF8(value);
});

// Frame pixels to the canvas's client position; the touch list keeps every finger still down.
EM_JS(void, qv_post_touch, (int kind, int finger, double x, double y), {
  const canvas = document.getElementById('canvas');
  const box = canvas.getBoundingClientRect();
  const down = Module.qvPostedTouches || (Module.qvPostedTouches = new Map());
  const touch = new Touch({identifier: finger, target: canvas,
                           clientX: box.left + x * box.width / canvas.width,
                           clientY: box.top + y * box.height / canvas.height});
  const type = ['touchstart', 'touchmove', 'touchend', 'touchcancel'][kind];
  if (kind <= 1) down.set(finger, touch); else down.delete(finger);
  const touches = Array.from(down.values());
  canvas.dispatchEvent(new TouchEvent(type, {bubbles: true, cancelable: true, touches: touches,
                                             targetTouches: touches, changedTouches: [touch]}));
});

}  // namespace

// A missing parameter and an empty one both come back as an empty string.
std::string PageParameter(const std::string& name) {
  char* value = qv_page_parameter(name.c_str());
  std::string text = value ? value : "";
  free(value);
  return text;
}

void PostTouchOnCanvas(const InputEvent& e) {
  if (e.kind == InputEvent::Kind::Wheel) {  // no finger: the wheel goes straight in
    if (InputSystem* input = InputSystem::Current()) input->Queue(e);
    return;
  }
  // Sent as a real DOM event, so it passes through OnTouch like a player's finger. The number
  // indexes the list of event names in qv_post_touch, so the kinds must stay in the order down,
  // move, up, cancel.
  qv_post_touch(static_cast<int>(e.kind), e.finger, e.position.x, e.position.y);
}

extern "C" EMSCRIPTEN_KEEPALIVE void qv_page_hidden() { NotifyVisibility(true); }

std::unique_ptr<Window> CreateCanvasWindow(int width, int height) {
  auto window = std::make_unique<CanvasWindow>(width, height);
  window->Open("Quorvel", width, height);
  return window;
}

// Returns at once and the frames run later from the browser, so whatever the callable refers to
// must outlive this call.
void RunBrowserLoop(std::function<void(double)> frame) {
  LoopFrame() = std::move(frame);
  // 0: the browser's own frame rate (requestAnimationFrame); no return into main().
  emscripten_set_main_loop(&LoopTick, 0, false);
}

void OnPageVisibility(std::function<void(bool hidden)> handler) {
  // The browser's listeners are attached once, with the first handler. Attaching the pagehide one
  // again for each handler would notify the whole list several times per event.
  if (VisibilityHandlers().empty()) {
    emscripten_set_visibilitychange_callback(nullptr, false, &OnVisibility);
    qv_watch_pagehide();
  }
  VisibilityHandlers().push_back(std::move(handler));
}

void ShowPageNotice(const std::string& text) { qv_page_notice(text.c_str()); }

}  // namespace qv
