/*
 * Shows RGBA frames in a resizable SDL window and turns SDL's events into window callbacks.
 * Present scales each frame to fit and remembers its size; Pump hands that size to the input
 * handler, which calls FrameRect to map pointer positions back into the frame. Both use Fit, so a
 * click lands on the pixel drawn there. Open has to succeed before the other calls, and
 * CreateSdlWindow returns only windows for which it did.
 */
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/core/log.h"
#include "platform/sdl/desktop.h"
#include "platform/sdl/input_sdl.h"
#include "platform/services/window.h"

namespace qv {
namespace {

class SdlWindow : public Window {
 public:
  // Each part is checked because Open can fail halfway and leave the rest unset. The order is the
  // reverse of creation, with the video subsystem last.
  ~SdlWindow() override {
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
    if (inited_) SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
  }

  bool Open(const std::string& title, int width, int height) override {
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
      log::Warning("No video device: {}", SDL_GetError());
      return false;
    }
    inited_ = true;
    // SDL reads this hint when a texture is created, so it has to be set before the first Present.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // The mouse is the finger: don't let SDL also invent touches from it, or mouse from touch.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
    // With high DPI allowed, the renderer's output can have more pixels than the window has units,
    // so the two sizes are queried separately below.
    window_ = SDL_CreateWindow(title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                               SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!window_) {
      log::Warning("Cannot create a window: {}", SDL_GetError());
      return false;
    }
    renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_PRESENTVSYNC);
    // Falls back to drawing in software when no renderer with vsync can be made.
    if (!renderer_) renderer_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
    if (!renderer_) {
      log::Warning("Cannot create a renderer: {}", SDL_GetError());
      return false;
    }
    return true;
  }

  bool Pump(const WindowEvents& ev) override {
    SDL_Event e;
    bool open = true;
    while (SDL_PollEvent(&e)) {
      HandleSdlInputEvent(e, *this, texW_, texH_);  // nothing shown yet: nothing to touch
      switch (e.type) {
        case SDL_QUIT:
          // The loop goes on after a close, so events queued behind it are still handled; the
          // result is false for this call.
          open = false;
          if (ev.closed) ev.closed();
          break;
        case SDL_WINDOWEVENT:
          switch (e.window.event) {
            case SDL_WINDOWEVENT_FOCUS_LOST:
            case SDL_WINDOWEVENT_MINIMIZED:
              // Losing focus and then being minimised sends two events; paused_ turns them into
              // one callback. It is updated even when no callback is set.
              if (!paused_ && ev.paused) ev.paused(true);
              paused_ = true;
              break;
            case SDL_WINDOWEVENT_FOCUS_GAINED:
            case SDL_WINDOWEVENT_RESTORED:
              if (paused_ && ev.paused) ev.paused(false);
              paused_ = false;
              break;
            case SDL_WINDOWEVENT_SIZE_CHANGED:
              if (ev.resized) ev.resized(e.window.data1, e.window.data2);
              break;
            case SDL_WINDOWEVENT_CLOSE:
              open = false;
              if (ev.closed) ev.closed();
              break;
          }
          break;
      }
    }
    return open;
  }

  void Present(const std::uint8_t* rgba, int width, int height) override {
    // A texture's size is fixed at creation, so a new frame size needs a new texture; otherwise
    // the old one is reused.
    if (!texture_ || texW_ != width || texH_ != height) {
      if (texture_) SDL_DestroyTexture(texture_);
      // The name describes a packed 32-bit value; on a little-endian machine its bytes lie in
      // memory as R, G, B, A, matching the input.
      texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ABGR8888, SDL_TEXTUREACCESS_STREAMING, width, height);
      texW_ = width;
      texH_ = height;
    }
    // Rows must be packed without padding: the pitch is exactly four bytes per pixel.
    SDL_UpdateTexture(texture_, nullptr, rgba, width * 4);
    SDL_SetRenderDrawColor(renderer_, 18, 18, 24, 255);
    SDL_RenderClear(renderer_);
    int x, y, w, h;
    int ow, oh;
    SDL_GetRendererOutputSize(renderer_, &ow, &oh);
    Fit(width, height, ow, oh, x, y, w, h);
    SDL_Rect dst{x, y, w, h};
    SDL_RenderCopy(renderer_, texture_, nullptr, &dst);
    SDL_RenderPresent(renderer_);
  }

  void Size(int& width, int& height) const override { SDL_GetWindowSize(window_, &width, &height); }

  // Works in window units, the ones SDL uses for mouse positions, while Present works in output
  // pixels.
  void FrameRect(int frameW, int frameH, int& x, int& y, int& w, int& h) const override {
    int ww, wh;
    SDL_GetWindowSize(window_, &ww, &wh);
    Fit(frameW, frameH, ww, wh, x, y, w, h);
  }

  void SetTitle(const std::string& title) override { SDL_SetWindowTitle(window_, title.c_str()); }

 private:
  // Keeps the aspect ratio and centres the frame. An 800x600 frame in 1920x1080 gets scale
  // min(2.4, 1.8) = 1.8, so 1440x1080 at x = 240, y = 0. The frame's sides must be above zero; the
  // result is at least 1x1 even in a tiny window.
  static void Fit(int fw, int fh, int ow, int oh, int& x, int& y, int& w, int& h) {
    double s = std::min(static_cast<double>(ow) / fw, static_cast<double>(oh) / fh);
    w = std::max(1, static_cast<int>(fw * s));
    h = std::max(1, static_cast<int>(fh * s));
    x = (ow - w) / 2;
    y = (oh - h) / 2;
  }

  bool inited_ = false;
  bool paused_ = false;
  SDL_Window* window_ = nullptr;
  SDL_Renderer* renderer_ = nullptr;
  SDL_Texture* texture_ = nullptr;
  int texW_ = 0, texH_ = 0;
};

}  // namespace

std::unique_ptr<Window> CreateSdlWindow(int width, int height) {
  auto w = std::make_unique<SdlWindow>();
  if (!w->Open("Quorvel", width, height)) return nullptr;
  return w;
}

bool HasDisplay() {
  const char* display = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  // A variable that is set but empty counts as no display.
  bool any = (display && *display) || (wayland && *wayland);
  if (!any) return false;
  const char* driver = std::getenv("SDL_VIDEODRIVER");
  // These drivers show nothing to the user, so they count as no display even when DISPLAY is set.
  if (driver && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) return false;
  return true;
}

}  // namespace qv
