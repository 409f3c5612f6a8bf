// SDL mouse, touch and keyboard to the input layer. The left mouse button is a finger like any
// other (finger 0 unless a touch holds it); SDL finger ids are mapped to the lowest free index.
// Keys and typed text go to the field being edited, or else to the game's key state.
#include <SDL.h>

#include <utility>
#include <vector>

#include "platform/core/input.h"
#include "platform/ui/ui.h"
#include "platform/sdl/input_sdl.h"
#include "platform/services/window.h"

namespace qv {
namespace {

constexpr SDL_FingerID kMouseKey = -1;

struct Held {
  SDL_TouchID device;
  SDL_FingerID id;
  int finger;
};
std::vector<Held>& HeldFingers() {
  static std::vector<Held> held;
  return held;
}

int FingerOf(SDL_TouchID device, SDL_FingerID id) {
  for (const Held& h : HeldFingers())
    if (h.device == device && h.id == id) return h.finger;
  return -1;
}

int Allocate(SDL_TouchID device, SDL_FingerID id) {
  int f = 0;
  for (bool taken = true; taken; ++f) {
    taken = false;
    for (const Held& h : HeldFingers()) taken = taken || h.finger == f;
    if (!taken) break;
  }
  HeldFingers().push_back({device, id, f});
  return f;
}

KeyCode KeyOf(SDL_Keycode sym) {
  switch (sym) {
    case SDLK_ESCAPE:
    case SDLK_AC_BACK: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return KeyCode::Return;
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    default: return KeyCode::None;
  }
}

// While a field is edited its keys edit it; otherwise they reach the game.
bool HandleKey(const SDL_KeyboardEvent& k, InputSystem& input) {
  const KeyCode key = KeyOf(k.keysym.sym);
  const bool down = k.type == SDL_KEYDOWN;
  if (down && TextInput::Wanted()) {
    if (key == KeyCode::Backspace) TextInput::Key(EditKey::Backspace);
    else if (key == KeyCode::Return) TextInput::Key(EditKey::Enter);
    else if (key == KeyCode::Escape && !k.repeat) TextInput::Key(EditKey::Escape);
    return true;
  }
  if (key == KeyCode::None || k.repeat) return false;
  input.QueueKey(key, down);
  return true;
}

void Forget(int finger) { std::erase_if(HeldFingers(), [&](const Held& h) { return h.finger == finger; }); }

}  // namespace

bool HandleSdlInputEvent(const SDL_Event& e, const Window& window, int frameWidth, int frameHeight) {
  InputSystem* input = InputSystem::Current();
  if (!input) return false;
  // Keys and text need no frame on screen.
  if (e.type == SDL_KEYDOWN || e.type == SDL_KEYUP) return HandleKey(e.key, *input);
  if (e.type == SDL_TEXTINPUT) {
    // Typed characters (space included) belong to the field being edited, never to the game.
    if (!TextInput::Wanted()) return false;
    TextInput::Type(e.text.text);
    return true;
  }
  if (frameWidth <= 0 || frameHeight <= 0) return false;
  int fx, fy, fw, fh, ww, wh;
  window.FrameRect(frameWidth, frameHeight, fx, fy, fw, fh);
  window.Size(ww, wh);
  if (fw <= 0 || fh <= 0) return false;
  auto toFrame = [&](float wx, float wy) {
    return Vec2((wx - fx) * frameWidth / static_cast<float>(fw), (wy - fy) * frameHeight / static_cast<float>(fh));
  };
  auto inside = [&](Vec2 p) { return p.x >= 0 && p.y >= 0 && p.x < frameWidth && p.y < frameHeight; };

  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      const Vec2 p = toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      if (!inside(p) || FingerOf(0, kMouseKey) >= 0) return false;
      input->QueueDown(Allocate(0, kMouseKey), p);
      return true;
    }
    case SDL_MOUSEMOTION: {
      if (e.motion.which == SDL_TOUCH_MOUSEID) return false;
      const int f = FingerOf(0, kMouseKey);
      if (f < 0) return false;
      input->QueueMove(f, toFrame(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    }
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return false;
      const int f = FingerOf(0, kMouseKey);
      if (f < 0) return false;
      input->QueueUp(f, toFrame(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      Forget(f);
      return true;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return false;
      int mx = 0, my = 0;
      SDL_GetMouseState(&mx, &my);
      const Vec2 p = toFrame(static_cast<float>(mx), static_cast<float>(my));
      if (!inside(p)) return false;
#if SDL_VERSION_ATLEAST(2, 0, 18)
      Vec2 notches(e.wheel.preciseX, e.wheel.preciseY);
#else
      Vec2 notches(static_cast<float>(e.wheel.x), static_cast<float>(e.wheel.y));
#endif
      if (e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED) notches = -notches;
      input->QueueWheel(p, notches);
      return true;
    }
    case SDL_FINGERDOWN: {
      const Vec2 p = toFrame(e.tfinger.x * ww, e.tfinger.y * wh);
      if (!inside(p) || FingerOf(e.tfinger.touchId, e.tfinger.fingerId) >= 0) return false;
      input->QueueDown(Allocate(e.tfinger.touchId, e.tfinger.fingerId), p);
      return true;
    }
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      const int f = FingerOf(e.tfinger.touchId, e.tfinger.fingerId);
      if (f < 0) return false;
      const Vec2 p = toFrame(e.tfinger.x * ww, e.tfinger.y * wh);
      if (e.type == SDL_FINGERMOTION) {
        input->QueueMove(f, p);
      } else {
        input->QueueUp(f, p);
        Forget(f);
      }
      return true;
    }
    case SDL_WINDOWEVENT:
      // A lift outside an unfocused window may never arrive: end every held finger.
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST && !HeldFingers().empty()) {
        for (const Held& h : HeldFingers()) input->QueueCancel(h.finger);
        HeldFingers().clear();
        return true;
      }
      return false;
  }
  return false;
}

}  // namespace qv
