/*
 * Delivers HTTP answers on a fixed frame. Get queues a pending entry and starts the inner request,
 * whose callback only fills the entry's shared answer. A hook in the engine's input phase calls
 * Deliver, which takes due entries in request order and waits for any answer still absent.
 */
#include <chrono>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/services/net.h"

namespace qv {

struct FrameLockedHttp::State {
  struct Pending {
    std::uint64_t frame = 0;
    double timeoutSeconds = 0;
    std::string url;
    std::shared_ptr<std::optional<HttpResponse>> answer;
    HttpCallback done;
  };
  // Cleared by the destructor. A callback may destroy the client during Deliver; the hook's shared
  // pointer keeps this state valid until the loop sees the flag.
  bool alive = true;
  Engine* engine = nullptr;
  int hook = 0;
  std::vector<Pending> pending;  // in request order

  void Deliver() {
    if (!alive || !engine) return;
    const std::uint64_t now = engine->frameCount();
    while (alive && !pending.empty() && pending.front().frame <= now) {
      Pending p = std::move(pending.front());
      // Removed before waiting and calling back, because either may run code that calls Get and
      // grows the vector.
      pending.erase(pending.begin());
      WaitFor(p);
      if (p.done) p.done(**p.answer);
    }
  }

  // The answer is due this frame: a late network holds the frame, never the order of events.
  static void WaitFor(Pending& p) {
    using Clock = std::chrono::steady_clock;
    // Counted from the due frame, with one second extra: a 10-second timeout gives up after 11.
    const auto give_up = Clock::now() + std::chrono::duration<double>(p.timeoutSeconds + 1.0);
    while (!p.answer->has_value()) {
      if (Clock::now() > give_up) {
        HttpResponse late;
        late.error = "no answer within the request's timeout";
        log::Info("HTTP GET {}: {}", p.url, late.error);
        *p.answer = late;
        break;
      }
      // The inner client's completion may sit in this queue, which nobody else drains while the
      // frame is held.
      if (DrainMainThreadQueue() == 0) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
  }
};

// At least one frame of delay, so a request made from a callback is not due in the same frame.
FrameLockedHttp::FrameLockedHttp(std::unique_ptr<HttpClient> inner, int delayFrames)
    : inner_(inner ? std::move(inner) : std::make_unique<NullHttp>()),
      delayFrames_(std::max(1, delayFrames)),
      state_(std::make_shared<State>()) {}

FrameLockedHttp::~FrameLockedHttp() {
  state_->alive = false;
  // The stored pointer may outlive its engine, so it is compared with the current one before use.
  if (state_->engine && Engine::Exists() && &Engine::Get() == state_->engine) state_->engine->RemoveFrameHook(state_->hook);
}

void FrameLockedHttp::Get(const HttpRequest& request, HttpCallback done) {
  if (!Engine::Exists()) {
    inner_->Get(request, std::move(done));
    return;
  }
  Engine& engine = Engine::Get();
  if (state_->engine != &engine) {
    state_->engine = &engine;
    std::weak_ptr<State> weak = state_;
    state_->hook = engine.AddFrameHook(FramePhase::Input, [weak] {
      if (auto s = weak.lock()) s->Deliver();
    });
  }
  auto answer = std::make_shared<std::optional<HttpResponse>>();
  state_->pending.push_back({engine.frameCount() + static_cast<std::uint64_t>(delayFrames_), request.timeoutSeconds,
                             request.url, answer, std::move(done)});
  inner_->Get(request, [answer](const HttpResponse& r) { *answer = r; });
}

}  // namespace qv
