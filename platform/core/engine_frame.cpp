// One frame of the engine.
#include <algorithm>

#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/core/tween.h"

namespace qv {

void Engine::Step(double dt) {
  if (!(dt >= 0)) dt = 0;
  ++frameCount_;
  unscaledDeltaTime_ = static_cast<float>(dt);
  deltaTime_ = static_cast<float>(dt * std::max(0.0f, timeScale));
  time_ += deltaTime_;
  realTime_ += dt;

  // Scene loads asked for in an earlier frame.
  if (!loads_.empty()) {
    auto loads = std::move(loads_);
    loads_.clear();
    for (auto& l : loads) {
      // A broken scene must not end the frame loop: the caller reads the error off the operation.
      try {
        LoadScene(l.name, l.additive);
      } catch (const std::exception& e) {
        l.op->error_ = e.what();
        log::Error("Scene '{}' not loaded: {}", l.name, l.op->error_);
      }
      l.op->done_ = true;
      l.op->progress_ = 1;
      if (l.op->completed) l.op->completed();
    }
  }

  DrainMainThreadQueue();
  RunHooks(FramePhase::Input);

  auto starts = std::move(pendingStart_);
  pendingStart_.clear();
  for (auto& r : starts) {
    Component* c = r.get();
    if (c && !c->started_ && !c->destroyPending_ && c->enabledCalled_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    }
  }

  RunHooks(FramePhase::PreUpdate);

  auto each = [this](auto&& call) {
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
      GameObject* go = objects_[i].get();
      if (!go->IsAlive() || !go->activeInHierarchy_ || go->destroyPending_) continue;
      for (size_t k = 0; k < go->components_.size(); ++k) {
        Component* c = go->components_[k].get();
        if (c->IsAlive() && !c->destroyPending_ && c->started_ && c->enabledCalled_) call(c);
        if (!go->IsAlive() || !go->activeInHierarchy_) break;
      }
    }
  };
  each([](Component* c) { c->Update(); });
  each([](Component* c) { c->LateUpdate(); });
  RunHooks(FramePhase::LateUpdate);

  // Routines of components that are started or not: a routine begun in Awake resumes too.
  {
    const size_t n = objects_.size();
    for (size_t i = 0; i < n; ++i) {
      GameObject* go = objects_[i].get();
      if (!go->IsAlive() || !go->activeInHierarchy_) continue;
      for (size_t k = 0; k < go->components_.size(); ++k) {
        Component* c = go->components_[k].get();
        if (c->IsAlive() && !c->routines_.empty() && c->enabledCalled_) c->TickRoutines();
        if (!go->IsAlive()) break;
      }
    }
  }
  Tweens().Update(deltaTime_, unscaledDeltaTime_);
  RunHooks(FramePhase::PostRoutines);

  ProcessPendingDestroys();
  StepUnloads();
  Compact();
  RunHooks(FramePhase::EndOfFrame);
  RunHooks(FramePhase::Render);
  // Asked for during the frame: the components hear of it once the frame is over.
  if (quitRequested_) NotifyQuit();
}

}  // namespace qv
