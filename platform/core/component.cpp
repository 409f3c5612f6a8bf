// Components: enabling, and the routines they run (started, resumed once a frame as their
// waits come due, stopped with them).
#include <algorithm>

#include "platform/core/engine.h"

namespace qv {

Component::~Component() = default;

Transform& Component::transform() const { return gameObject_->transform(); }
const std::string& Component::name() const { return gameObject_->name; }

// Accepts a component without an object, unlike transform() and name(), which need one attached.
bool Component::isActiveAndEnabled() const {
  return enabled_ && gameObject_ && gameObject_->activeInHierarchy() && IsAlive();
}

void Component::SetEnabled(bool e) {
  if (enabled_ == e) return;
  enabled_ = e;
  // Under an inactive object only the flag changes, as the component is not running either way.
  if (!gameObject_ || !gameObject_->activeInHierarchy()) return;
  if (e) Engine::Get().Activate(this);
  else Engine::Get().Deactivate(this);
}

// Returns an id for StopRoutine, or 0 when nothing was started, as ids count from 1. A routine
// that finishes before its first wait still yields its id.
std::uint64_t Component::StartRoutine(Routine routine) {
  static std::uint64_t nextId = 1;
  if (!routine.Valid()) return 0;
  if (!isActiveAndEnabled()) {
    log::Warning("Routine couldn't be started because '{}' ({}) is inactive or disabled",
                 gameObject_ ? gameObject_->name : "?", TypeName());
    return 0;
  }
  auto slot = std::make_unique<Slot>();
  slot->routine = std::move(routine);
  slot->id = nextId++;
  std::uint64_t id = slot->id;
  // Slots are allocated one by one, so this pointer holds even if the routine starts others and
  // routines_ reallocates.
  Slot* raw = slot.get();
  routines_.push_back(std::move(slot));
  // Run synchronously up to the first wait.
  ++runningDepth_;
  bool alive = Resume(*raw);
  --runningDepth_;
  if (!alive || raw->cancelled) {
    // At a greater depth an outer call may be walking the vector by index or running one of its
    // routines, so the slot is only marked and a later sweep removes it.
    if (runningDepth_ == 0) {
      auto it = std::find_if(routines_.begin(), routines_.end(), [&](auto& s) { return s.get() == raw; });
      if (it != routines_.end()) routines_.erase(it);
    } else {
      raw->cancelled = true;
    }
  }
  return id;
}

// Resumes the innermost child, since its parents are suspended until it is done. Returns false
// once the outermost routine has finished; an exception stored there is logged and goes no
// further.
bool Component::Resume(Slot& slot) {
  auto root = slot.routine.handle();
  detail::RoutinePromise* leaf = &root.promise();
  while (leaf->child) leaf = leaf->child;
  // Cleared before resuming, since clearing afterwards would wipe the wait the routine sets while
  // it runs.
  leaf->wait = detail::WaitKind::None;
  leaf->condition = nullptr;
  detail::RunRoutine(std::coroutine_handle<detail::RoutinePromise>::from_promise(*leaf));
  if (root.done()) {
    if (root.promise().error) {
      try {
        std::rethrow_exception(root.promise().error);
      } catch (const std::exception& e) {
        log::Error("Routine failed: {}", e.what());
      } catch (...) {
        log::Error("Routine failed with an unknown error");
      }
    }
    return false;
  }
  return true;
}

void Component::TickRoutines() {
  if (routines_.empty()) return;
  const auto frame = Engine::Get().frameCount();
  const double game = Engine::Get().time();
  const double real = Engine::Get().realtimeSinceStartup();
  constexpr double kEps = 1e-7;  // frame times summed in double land a hair either side
  ++runningDepth_;
  // Routines started during this pass are appended beyond n; StartRoutine has already run their
  // first step.
  const size_t n = routines_.size();
  for (size_t i = 0; i < n && i < routines_.size(); ++i) {
    Slot& s = *routines_[i];
    if (s.cancelled || !s.routine.Valid() || s.routine.Done()) continue;
    detail::RoutinePromise* leaf = &s.routine.handle().promise();
    while (leaf->child) leaf = leaf->child;
    if (leaf->frameQueued >= frame) continue;  // waits begun this frame resume later
    bool ready = false;
    switch (leaf->wait) {
      case detail::WaitKind::None:
      case detail::WaitKind::Frame: ready = true; break;
      // A wait until 2.0 is also met at 1.99999995, instead of one frame later.
      case detail::WaitKind::GameSeconds: ready = game + kEps >= leaf->until; break;
      case detail::WaitKind::RealSeconds: ready = real + kEps >= leaf->until; break;
      case detail::WaitKind::Until: ready = !leaf->condition || leaf->condition(); break;
    }
    if (!ready) continue;
    // Marked rather than erased, so the indices of this loop stay put until the sweep below.
    if (!Resume(s)) s.cancelled = true;
    if (!IsAlive()) break;
  }
  --runningDepth_;
  if (runningDepth_ == 0)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->cancelled; }),
                    routines_.end());
}

void Component::StopRoutine(std::uint64_t id) {
  for (auto& s : routines_)
    if (s->id == id) s->cancelled = true;
  // Inside a running routine the mark is enough, as TickRoutines skips marked slots; erasing could
  // destroy the coroutine frame that is still executing.
  if (runningDepth_ == 0)
    routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& s) { return s->cancelled; }),
                    routines_.end());
}

void Component::StopAllRoutines() {
  if (runningDepth_ == 0) {
    routines_.clear();
    return;
  }
  // A routine of ours is executing right now: its frame is destroyed once it suspends.
  for (auto& s : routines_) s->cancelled = true;
}

int Component::RunningRoutines() const {
  // Cancelled slots can linger until the next sweep, so the vector's size would count too many.
  return static_cast<int>(std::count_if(routines_.begin(), routines_.end(), [](auto& s) { return !s->cancelled; }));
}

}  // namespace qv
