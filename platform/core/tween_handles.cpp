// Handles that code holds on tweens, and the manager that steps them all once a frame.
#include <algorithm>
#include <exception>

#include "platform/core/log.h"
#include "platform/core/tween.h"

namespace qv {

// ---- handles ----------------------------------------------------------------------------

template <class Self>
std::shared_ptr<detail::TweenBase> BasicTweenHandle<Self>::Live() const {
  // The manager can still hold a killed tween until its next sweep, so a successful lock is not
  // enough: a killed tween counts as gone, and the setters then do nothing.
  auto p = ptr_.lock();
  if (p && p->killed) return nullptr;
  return p;
}

namespace {
// TweenManager::Update does not step a tween that has a parent, so its own timing is closed to
// callers and they get a warning instead.
bool TimingLocked(const detail::TweenBase& t, const char* what) {
  if (t.parent) {
    log::Warning("Tween: {} ignored on a tween inside a sequence", what);
    return true;
  }
  return false;
}
detail::Callback MakeCallback(std::function<void()> f) {
  // An empty function becomes a null pointer, so passing one removes a callback set earlier.
  if (!f) return nullptr;
  return std::make_shared<const std::function<void()>>(std::move(f));
}
}  // namespace

template <class Self>
Self& BasicTweenHandle<Self>::SetDelay(float seconds) {
  auto p = Live();
  if (!p || TimingLocked(*p, "SetDelay")) return self();
  if (p->playedOnce) log::Warning("Tween: SetDelay ignored, the tween has already started");
  else p->delay = std::max(0.0f, seconds);
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetEase(Ease ease, float overshoot, float period) {
  if (auto p = Live()) {
    // Ease::Curve needs a curve from an earlier SetEase; without one it falls back to linear.
    // Choosing another ease leaves the stored curve in place, so Ease::Curve can bring it back
    // later.
    p->easing.ease = ease == Ease::Curve && !p->easing.curve ? Ease::Linear : ease;
    p->easing.overshoot = overshoot;
    p->easing.period = period;
  }
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetEase(const AnimationCurve& curve) {
  // Takes a copy, so later edits to the caller's curve do not reach the tween. The shared_ptr
  // overload shares the object instead.
  return SetEase(std::make_shared<const AnimationCurve>(curve));
}

template <class Self>
Self& BasicTweenHandle<Self>::SetEase(std::shared_ptr<const AnimationCurve> curve) {
  if (auto p = Live()) {
    if (!curve || curve->Empty()) {
      log::Warning("Tween: an animation curve without keys was given as easing; using linear");
      p->easing.ease = Ease::Linear;
      p->easing.curve.reset();
    } else {
      p->easing.ease = Ease::Curve;
      p->easing.curve = std::move(curve);
    }
  }
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetLoops(int loops, LoopType type) {
  if (auto p = Live(); p && !TimingLocked(*p, "SetLoops")) {
    // 0 becomes 1 and any negative count becomes -1, so -5 is stored as -1 and 3 stays 3.
    if (loops == 0) loops = 1;
    p->loops = loops < 0 ? -1 : loops;
    p->loopType = type;
  }
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetUpdate(bool unscaled) {
  if (auto p = Live()) p->unscaled = unscaled;
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetTarget(const void* target) {
  // The pointer is a tag that the manager compares in Kill, Pause and Play; it does not keep the
  // object alive.
  if (auto p = Live()) p->target = target;
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetLink(std::function<bool()> alive) {
  // Update asks this before it steps the tween, even while the tween is paused, and kills the
  // tween once the answer is false.
  if (auto p = Live()) p->link = std::move(alive);
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetAutoKill(bool autoKill) {
  if (auto p = Live()) p->autoKill = autoKill;
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetRelative(bool relative) {
  if (auto p = Live(); p && !p->SetRelative(relative))
    log::Warning("Tween: SetRelative ignored (not a value or path tween, or already started)");
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::From(bool relative) {
  if (auto p = Live(); p && !p->ApplyFrom(relative))
    log::Warning("Tween: From ignored (not a value tween, or already started)");
  return self();
}

// Generates one setter per callback. A new function replaces the earlier one, and there is no
// sequence check, so children can have callbacks too.
#define QV_TWEEN_CALLBACK(Name, member)                              \
  template <class Self>                                              \
  Self& BasicTweenHandle<Self>::Name(std::function<void()> f) {      \
    if (auto p = Live()) p->member = MakeCallback(std::move(f));     \
    return self();                                                   \
  }
QV_TWEEN_CALLBACK(OnStart, onStart)
QV_TWEEN_CALLBACK(OnPlay, onPlay)
QV_TWEEN_CALLBACK(OnUpdate, onUpdate)
QV_TWEEN_CALLBACK(OnStepComplete, onStepComplete)
QV_TWEEN_CALLBACK(OnComplete, onComplete)
QV_TWEEN_CALLBACK(OnKill, onKill)
#undef QV_TWEEN_CALLBACK

template <class Self>
void BasicTweenHandle<Self>::Kill(bool complete) const {
  auto p = Live();
  if (!p) return;
  // A child is killed without being completed, because its sequence drives it. The shared pointer
  // p keeps the tween alive if a callback drops the other references.
  if (complete && !p->parent) p->Complete();
  p->Kill(true);
}

template <class Self>
void BasicTweenHandle<Self>::Pause() const {
  if (auto p = Live(); p && !TimingLocked(*p, "Pause")) p->playing = false;
}

template <class Self>
void BasicTweenHandle<Self>::Play() const {
  auto p = Live();
  // onPlay fires here only on a real resume: a tween already playing returns early, and one that
  // has not started or is complete gets just the flag.
  if (!p || TimingLocked(*p, "Play") || p->playing) return;
  p->playing = true;
  if (p->playedOnce && !p->complete) detail::Fire(p->onPlay);
}

template <class Self>
void BasicTweenHandle<Self>::TogglePause() const {
  auto p = Live();
  if (!p) return;
  if (p->playing) Pause();
  else Play();
}

template <class Self>
void BasicTweenHandle<Self>::Restart(bool includeDelay) const {
  if (auto p = Live(); p && !TimingLocked(*p, "Restart")) p->Restart(includeDelay);
}

template <class Self>
void BasicTweenHandle<Self>::Complete() const {
  if (auto p = Live(); p && !TimingLocked(*p, "Complete")) p->Complete();
}

template <class Self>
bool BasicTweenHandle<Self>::IsActive() const {
  return Live() != nullptr;
}

template <class Self>
bool BasicTweenHandle<Self>::IsPlaying() const {
  auto p = Live();
  if (!p) return false;
  if (p->parent) return !p->complete && p->parent->playing && !p->parent->killed;
  return p->playing && !p->complete;
}

template <class Self>
bool BasicTweenHandle<Self>::IsComplete() const {
  // Reads a flag held apart from the tween, so it can still answer once the tween is gone.
  return done_ && *done_;
}

template <class Self>
float BasicTweenHandle<Self>::Elapsed(bool includeLoops) const {
  auto p = ptr_.lock();
  if (!p) return 0;
  // position includes the delay. With delay 1, duration 2 and position 6, local is 5; in loop 2
  // the time within the loop is 5 - 4 = 1. During the delay local is 0.
  const double local = std::max(0.0, p->position - p->delay);
  if (includeLoops) return static_cast<float>(local);
  if (p->complete) return static_cast<float>(p->duration);
  return static_cast<float>(local - p->duration * static_cast<double>(p->loop));
}

template <class Self>
float BasicTweenHandle<Self>::Duration(bool includeLoops) const {
  auto p = ptr_.lock();
  if (!p) return 0;
  return static_cast<float>(includeLoops ? p->FullDuration() - p->delay : p->duration);
}

template <class Self>
int BasicTweenHandle<Self>::CompletedLoops() const {
  auto p = ptr_.lock();
  if (!p) return 0;
  // While running, loop is the number of finished loops; on completion it still points at the last
  // one, so 1 is added: loop 2 gives 3.
  return static_cast<int>(p->complete ? p->loop + 1 : p->loop);  // 0 once the tween is gone
}

// The template bodies live in this .cpp file, so other files link against these instantiations;
// another handle type needs its own line here.
template class BasicTweenHandle<TweenHandle>;
template class BasicTweenHandle<SequenceHandle>;

// The returned pointer does not own the sequence: the lock ends with this function, so use the
// pointer at once and do not store it.
detail::SequenceTween* SequenceHandle::Seq() const {
  auto p = Live();
  return p && p->IsSequence() ? static_cast<detail::SequenceTween*>(p.get()) : nullptr;
}

SequenceHandle& SequenceHandle::Append(const TweenHandle& t) {
  if (auto* s = Seq()) s->Append(t.Lock());
  return *this;
}
SequenceHandle& SequenceHandle::Join(const TweenHandle& t) {
  if (auto* s = Seq()) s->Join(t.Lock());
  return *this;
}
SequenceHandle& SequenceHandle::Insert(float at, const TweenHandle& t) {
  if (auto* s = Seq()) s->Insert(at, t.Lock());
  return *this;
}
SequenceHandle& SequenceHandle::AppendInterval(float seconds) {
  if (auto* s = Seq()) s->AppendInterval(seconds);
  return *this;
}
SequenceHandle& SequenceHandle::PrependInterval(float seconds) {
  if (auto* s = Seq()) s->PrependInterval(seconds);
  return *this;
}
SequenceHandle& SequenceHandle::AppendCallback(std::function<void()> f) {
  // duration is read now, so the callback sits at the end of the sequence as built so far.
  if (auto* s = Seq()) s->InsertCallback(s->duration, std::move(f));
  return *this;
}
SequenceHandle& SequenceHandle::InsertCallback(float at, std::function<void()> f) {
  if (auto* s = Seq()) s->InsertCallback(at, std::move(f));
  return *this;
}

// ---- manager ----------------------------------------------------------------------------

TweenManager::~TweenManager() = default;

TweenHandle TweenManager::Add(std::shared_ptr<detail::TweenBase> t) {
  // OutQuad on arrival is taken as no choice made and becomes defaultEase. This happens before the
  // caller gets the handle, so a later SetEase(Ease::OutQuad) is kept.
  if (t->easing.ease == Ease::OutQuad && !t->IsSequence()) t->easing.ease = defaultEase;
  // Written as a negation so that NaN is caught along with negative values.
  if (!(t->duration >= 0) || !std::isfinite(t->duration)) {
    log::Warning("Tween: invalid duration {}; using 0", t->duration);
    t->duration = 0;
  }
  TweenHandle h{t};
  Register(std::move(t));
  return h;
}

void TweenManager::Register(std::shared_ptr<detail::TweenBase> t) {
  // During Update new tweens wait in pending_, so active_ keeps its size while it is walked and a
  // new tween is first stepped by a later Update.
  t->manager = this;
  (updating_ ? pending_ : active_).push_back(std::move(t));
}

TweenHandle TweenManager::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                                  float duration) {
  // Both lambdas share one getter. The setter reads the colour again on every step, so changes
  // made elsewhere to the other channels survive.
  auto g = std::make_shared<std::function<Color()>>(std::move(get));
  auto s = std::make_shared<std::function<void(Color)>>(std::move(set));
  return To<float>([g] { return (*g)().a; },
                   [g, s](float a) {
                     Color c = (*g)();
                     c.a = a;
                     (*s)(c);
                   },
                   endAlpha, duration);
}

TweenHandle TweenManager::ToRotation(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 endEuler,
                                     float duration) {
  return Add(std::make_shared<detail::ValueTween<Vec3>>(std::move(get), std::move(set), endEuler, duration, true));
}

TweenHandle TweenManager::ToRotation(std::function<float()> get, std::function<void(float)> set, float endAngle,
                                     float duration) {
  return Add(std::make_shared<detail::ValueTween<float>>(std::move(get), std::move(set), endAngle, duration, true));
}

TweenHandle TweenManager::ToPath(std::function<Vec3()> get, std::function<void(Vec3)> set,
                                 std::vector<Vec3> waypoints, float duration, PathType type) {
  if (waypoints.empty()) log::Warning("Tween: path without waypoints; it stays where it is");
  return Add(std::make_shared<detail::PathTween>(std::move(get), std::move(set), std::move(waypoints), duration, type));
}

SequenceHandle TweenManager::Sequence() {
  auto s = std::make_shared<detail::SequenceTween>();
  SequenceHandle h{std::shared_ptr<detail::TweenBase>(s)};
  Register(std::move(s));
  return h;
}

TweenHandle TweenManager::DelayedCall(float delay, std::function<void()> f, bool unscaled) {
  // The wait is the tween's duration rather than its delay, so Elapsed counts it, and the function
  // runs as onComplete. Add is bypassed, so defaultEase does not apply.
  auto t = std::make_shared<detail::IntervalTween>(std::max(0.0f, delay));
  t->onComplete = MakeCallback(std::move(f));
  t->unscaled = unscaled;
  t->easing.ease = Ease::Linear;
  TweenHandle h{std::shared_ptr<detail::TweenBase>(t)};
  Register(std::move(t));
  return h;
}

void TweenManager::Update(float dt, float unscaledDt) {
  if (updating_) {
    log::Warning("Tweens: Update called from inside a tween callback; ignored");
    return;
  }
  // Negative and NaN steps count as 0, so time does not run backwards.
  if (!(dt >= 0)) dt = 0;
  if (!(unscaledDt >= 0)) unscaledDt = 0;
  updating_ = true;
  // While updating_ is set, Register, Kill and KillAll leave active_ alone, so indexes below n
  // stay valid even if callbacks create or kill tweens.
  const size_t n = active_.size();
  for (size_t i = 0; i < n; ++i) {
    std::shared_ptr<detail::TweenBase> t = active_[i];
    if (t->killed || t->parent) continue;
    try {
      if (t->link && !t->link()) {
        t->Kill(false);
        continue;
      }
      if (!t->playing || t->complete) continue;
      t->Step(t->unscaled ? unscaledDt : dt);
      t->FinishIfComplete();
    } catch (const std::exception& e) {
      // The failure stays with this tween; the rest still get their step this frame.
      log::Error("Tween: a callback failed ({}); the tween is killed", e.what());
      t->Kill(false);
    }
  }
  updating_ = false;
  Sweep();
}

void TweenManager::Sweep() {
  // Erasing shifts elements, so Sweep must not run while Update walks the list. Tweens that joined
  // a sequence are dropped too, and the sequence has to hold them from then on.
  std::erase_if(active_, [](const std::shared_ptr<detail::TweenBase>& t) { return t->killed || t->parent; });
  for (auto& t : pending_) {
    if (!t->killed && !t->parent) active_.push_back(std::move(t));
  }
  pending_.clear();
}

template <class F>
void TweenManager::ForEachTop(F&& f) {
  // Copies: callbacks fired by `f` may create or kill tweens.
  std::vector<std::shared_ptr<detail::TweenBase>> all = active_;
  // Pending tweens are included, so one created earlier in the same Update can already be found.
  all.insert(all.end(), pending_.begin(), pending_.end());
  for (auto& t : all) {
    if (!t->killed && !t->parent) f(*t);
  }
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;  // untagged tweens are not one group
  int count = 0;
  // Children of a sequence are not visited, so a target set on one has no effect here; tag the
  // sequence instead.
  ForEachTop([&](detail::TweenBase& t) {
    if (t.target != target || t.killed) return;
    if (complete) t.Complete();
    t.Kill(true);
    ++count;
  });
  if (!updating_) Sweep();
  return count;
}

int TweenManager::Pause(const void* target) {
  int count = 0;
  ForEachTop([&](detail::TweenBase& t) {
    if (t.target == target && t.playing) {
      t.playing = false;
      ++count;
    }
  });
  return count;
}

int TweenManager::Play(const void* target) {
  int count = 0;
  ForEachTop([&](detail::TweenBase& t) {
    if (t.target == target && !t.playing) {
      t.playing = true;
      if (t.playedOnce && !t.complete) detail::Fire(t.onPlay);
      ++count;
    }
  });
  return count;
}

void TweenManager::KillAll(bool complete) {
  // Works on a snapshot, so tweens that callbacks create during this call survive it.
  ForEachTop([&](detail::TweenBase& t) {
    if (complete) t.Complete();
    t.Kill(true);
  });
  if (!updating_) Sweep();
}

int TweenManager::ActiveCount() const {
  int count = 0;
  for (const auto* list : {&active_, &pending_})
    for (const auto& t : *list)
      if (!t->killed && !t->parent) ++count;
  return count;
}

TweenManager& Tweens() {
  // Built on the first call, so static initialisers in other files can use it.
  static TweenManager manager;
  return manager;
}

}  // namespace qv
