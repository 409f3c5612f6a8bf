#pragma once
// The desktop window: shows the rendered frame letterboxed to portrait and reports what the
// player does to it. The SDL back-end lives in platform/sdl/ (platform/sdl/desktop.h).
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

namespace qv {

struct WindowEvents {
  std::function<void()> closed;             // the player closed the window
  std::function<void(bool)> paused;         // focus lost or minimised (true), back (false)
  std::function<void(int, int)> resized;    // new drawable size in pixels
};

class Window {
 public:
  virtual ~Window() = default;
  virtual bool Open(const std::string& title, int width, int height) = 0;
  // Handles pending events; false once the window was closed. Mouse and touch go straight to
  // the current input system, mapped onto the last presented frame.
  virtual bool Pump(const WindowEvents& events) = 0;
  // Shows an RGBA frame (rows top to bottom), scaled to fit with bars on the sides.
  virtual void Present(const std::uint8_t* rgba, int width, int height) = 0;
  virtual void Size(int& width, int& height) const = 0;
  // Where the frame sits inside the window, in window pixels (for pointer mapping).
  virtual void FrameRect(int frameW, int frameH, int& x, int& y, int& w, int& h) const = 0;
  virtual void SetTitle(const std::string& title) = 0;
};


}  // namespace qv
