#pragma once
// A player's mouse for the window build's end-to-end tests: events go through SDL's own queue,
// and the script takes one decision a frame once the events of earlier decisions have gone out.
#include <SDL.h>

#include <deque>
#include <string>
#include <vector>

#include "monetisation/ads_manager_admob.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"
#include "platform/services/window.h"
#include "platform/ui/ui.h"
#include "tools/solution_replayer.h"

namespace qv::test {

class MouseScript {
 public:
  static constexpr double kFrame = 1.0 / 60;

  // A run longer than `maxFrames` of game time fails with `overrun`.
  MouseScript(int maxFrames, std::string overrun) : maxFrames_(maxFrames), overrun_(std::move(overrun)) {}
  virtual ~MouseScript() = default;

  void Frame(Engine&, Window& window) {
    window_ = &window;
    if (++frames_ > maxFrames_ && !quitting_) Fail(overrun_);
    if (!timeline_.empty()) {
      for (SDL_Event& e : timeline_.front()) SDL_PushEvent(&e);
      timeline_.pop_front();
      return;
    }
    if (!quitting_) Decide();
  }

  std::string error;  // the first thing that went wrong; empty when all went as planned

  static SDL_Event Mouse(Uint32 type, Vec2 p) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
      e.motion.x = static_cast<int>(p.x);
      e.motion.y = static_cast<int>(p.y);
      e.motion.state = SDL_BUTTON_LMASK;
    } else {
      e.button.x = static_cast<int>(p.x);
      e.button.y = static_cast<int>(p.y);
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.clicks = 1;
    }
    return e;
  }

 protected:
  virtual void Decide() = 0;

  void Fail(const std::string& why) {
    if (error.empty()) error = why;
    Quit();
  }
  // Closes the window two frames on; no decision is taken after this.
  void Quit() {
    timeline_.clear();
    SDL_Event q{};
    q.type = SDL_QUIT;
    Later(2, {q});
    quitting_ = true;
  }
  void Wait(int frames) { Later(frames, {}); }
  // `events` go out `frames` frames after the ones already planned.
  void Later(int frames, std::vector<SDL_Event> events) {
    for (int i = 1; i < frames; ++i) timeline_.emplace_back();
    timeline_.push_back(std::move(events));
  }

  Vec2 ToWindow(Vec2 framePixel) const {
    const auto& fr = FrameRenderer::Get();
    int x, y, w, h;
    window_->FrameRect(fr.width(), fr.height(), x, y, w, h);
    return {x + framePixel.x * w / fr.width(), y + framePixel.y * h / fr.height()};
  }
  // A press and lift at the centre of a frame rectangle, as a mouse click sends them.
  void ClickAt(const Rect& r) {
    const Vec2 p = ToWindow({r.x + r.width / 2, r.y + r.height / 2});
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, p)});
    timeline_.emplace_back();
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONUP, p)});
  }
  bool Click(Component* control) {
    auto* rt = control ? control->GetComponent<RectTransform>() : nullptr;
    if (!rt || !control->gameObject()->activeInHierarchy()) return false;
    ClickAt(rt->ScreenRect());
    return true;
  }
  // The finger along a world path at the replayer's speed, resting before the lift while the
  // eraser catches up.
  void Drag(const std::vector<Vec2>& worldPath) {
    std::vector<Vec2> samples = SolutionReplayer::FingerSamples(worldPath, *Camera::main(), 6.0f, kFrame);
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONDOWN, ToWindow(samples.front()))});
    for (size_t i = 1; i < samples.size(); ++i) timeline_.push_back({Mouse(SDL_MOUSEMOTION, ToWindow(samples[i]))});
    Wait(60);
    timeline_.push_back({Mouse(SDL_MOUSEBUTTONUP, ToWindow(samples.back()))});
    Wait(10);
  }

  // The banner comes up after the network's latency and lifts the bottom controls: a click
  // planned before that lands on the banner.
  static bool BannerUp() {
    const AdsManagerAdmob* ads = AdsManagerAdmob::Existing();
    return ads && ads->BannerHeightPixels() > 0;
  }

  bool quitting() const { return quitting_; }
  std::deque<std::vector<SDL_Event>> timeline_;

 private:
  Window* window_ = nullptr;
  int frames_ = 0;
  const int maxFrames_;
  const std::string overrun_;
  bool quitting_ = false;
};

}  // namespace qv::test
