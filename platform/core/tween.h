#pragma once
// Tweening: values driven over time through a getter and a setter, with easings, delays, loops,
// sequences, paths and delayed calls. Independent of the engine: the engine steps the default
// manager once per frame with `Tweens().Update(dt, unscaledDt)` and adds thin helpers
// (move a transform, fade a renderer) on top of To / ToAlpha / ToRotation / ToPath.
//
//   Tweens().To<float>([&] { return volume; }, [&](float v) { volume = v; }, 0.0f, 0.5f)
//       .SetEase(Ease::OutCubic).SetDelay(0.6f).OnComplete([&] { Stop(); });
//
// Time model: each tween owns a timeline [0, delay + duration x loops]. A step moves along it by
// the frame time and hands back what it did not need, so loops and sequence items split a frame
// exactly; positions are kept in double, so thousands of loops end on the frame they should and
// exactly on their last value.
//
// Lifetime: the manager (or the sequence a tween was put in) owns the tween. Handles are weak:
// every method is harmless once the tween has been killed or has completed and been removed.
// A completed tween is killed automatically unless SetAutoKill(false).
// Tweens created while the manager is updating (from a callback) start with the next update.
#include <cstdint>
#include <functional>
#include <limits>
#include <memory>
#include <type_traits>
#include <vector>

#include "platform/core/animation_curve.h"
#include "platform/core/math.h"
#include "platform/core/reflect.h"
#include "platform/core/routine.h"

namespace qv {

enum class Ease : std::uint8_t {
  Linear,
  InSine, OutSine, InOutSine,
  InQuad, OutQuad, InOutQuad,
  InCubic, OutCubic, InOutCubic,
  InQuart, OutQuart, InOutQuart,
  InQuint, OutQuint, InOutQuint,
  InExpo, OutExpo, InOutExpo,
  InCirc, OutCirc, InOutCirc,
  InBack, OutBack, InOutBack,
  InElastic, OutElastic, InOutElastic,
  InBounce, OutBounce, InOutBounce,
  Curve,  // an authored AnimationCurve, set through SetEase(curve)
};
QV_ENUM_NAMES(Ease, "Linear", "InSine", "OutSine", "InOutSine", "InQuad", "OutQuad", "InOutQuad", "InCubic",
              "OutCubic", "InOutCubic", "InQuart", "OutQuart", "InOutQuart", "InQuint", "OutQuint", "InOutQuint",
              "InExpo", "OutExpo", "InOutExpo", "InCirc", "OutCirc", "InOutCirc", "InBack", "OutBack", "InOutBack",
              "InElastic", "OutElastic", "InOutElastic", "InBounce", "OutBounce", "InOutBounce", "Curve")

// Restart: every loop runs start to end. Yoyo: odd loops run backwards. Incremental: each loop
// continues from where the previous ended (a sequence treats Incremental as Restart).
enum class LoopType : std::uint8_t { Restart = 0, Yoyo = 1, Incremental = 2 };
QV_ENUM_NAMES(LoopType, "Restart", "Yoyo", "Incremental")

enum class PathType : std::uint8_t { Linear, CatmullRom };

inline constexpr float kDefaultOvershoot = 1.70158f;

// Eased progress for t in [0, 1]; exactly 0 at 0 and 1 at 1. `overshoot` is the back easing's
// overshoot and the elastic easing's amplitude; `period` the elastic period (0: default).
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = 0.0f);

class TweenManager;

namespace detail {

using Callback = std::shared_ptr<const std::function<void()>>;
// Runs a callback that may replace itself while it runs.
void Fire(const Callback& cb);

struct Easing {
  Ease ease = Ease::OutQuad;
  float overshoot = kDefaultOvershoot;
  float period = 0;
  std::shared_ptr<const AnimationCurve> curve;
  float Evaluate(float u) const;
};

class SequenceTween;

class TweenBase {
 public:
  virtual ~TweenBase() = default;
  TweenBase(const TweenBase&) = delete;
  TweenBase& operator=(const TweenBase&) = delete;

  // ---- settings
  double duration = 0;  // one loop, seconds
  double delay = 0;     // once, before the first loop
  int loops = 1;        // -1: forever
  LoopType loopType = LoopType::Restart;
  Easing easing;
  bool unscaled = false;
  bool autoKill = true;
  const void* target = nullptr;
  std::function<bool()> link;
  Callback onStart, onPlay, onUpdate, onStepComplete, onComplete, onKill;

  // ---- state
  TweenManager* manager = nullptr;
  SequenceTween* parent = nullptr;  // set when nested; the sequence drives it then
  double position = 0;              // on the own timeline, delay included
  long long loop = 0;               // loop being played
  bool playing = true;
  bool startupDone = false;  // start values captured (kept across restarts)
  bool playedOnce = false;   // OnStart fired since creation or the last restart
  bool complete = false;
  bool killed = false;
  // Outlives the tween, so a handle still tells that it completed after it was removed.
  std::shared_ptr<bool> completedFlag = std::make_shared<bool>(false);
  void SetComplete(bool c) {
    complete = c;
    *completedFlag = c;
  }
  std::uint32_t generation = 0;  // bumped by every jump; a callback that jumps ends the step

  int EffectiveLoops() const { return duration <= 0 && loops < 0 ? 1 : loops; }
  double FullDuration() const;

  // Moves along the own timeline by `dt`; returns the time not needed.
  double Step(double dt);
  // Jumps to `pos` (clamped), firing what is passed on the way forward.
  void Goto(double pos);
  // Values back to the start, state to before the first step; keeps the captured values.
  void Rewind(bool includeDelay);
  void Restart(bool includeDelay);
  void Complete();
  void Kill(bool fireOnKill);
  // Kills after completion when auto-kill is on (top-level tweens only).
  void FinishIfComplete();

  // Start/end points of loops and items within (lo, hi), offset on a parent's timeline.
  virtual void CollectBoundaries(double offset, double lo, double hi, std::vector<double>& out) const;
  virtual bool SetRelative(bool relative);
  virtual bool ApplyFrom(bool relative);
  virtual bool IsSequence() const { return false; }

 protected:
  TweenBase() = default;
  virtual void Startup() {}
  // Sets the state for time `t` within loop `loopIndex` (0 <= t <= duration).
  virtual void Render(long long loopIndex, double t) = 0;
  // Entering loop `newLoop` from the previous one.
  virtual void LoopWrapped(long long newLoop) {}
  // Values of the very start (loop 0, time 0), no callbacks.
  virtual void RenderStart() { Render(0, 0); }
  virtual void OnKilled() {}
  // Whether Render depends only on its arguments (lets Goto skip loops nobody watches).
  virtual bool StatelessRender() const { return true; }
  bool Aborted(std::uint32_t gen) const { return killed || gen != generation; }
  // eased progress in loop `loopIndex` at time t, yoyo applied
  float Progress(long long loopIndex, double t) const;

  friend class SequenceTween;
};

template <class T>
T LerpExact(const T& a, const T& b, float e) {
  if (e == 0.0f) return a;
  if (e == 1.0f) return b;
  return a + (b - a) * e;
}

// Wraps each component of `end - start` into [-180, 180] so the rotation takes the short way.
float ShortestAngleEnd(float start, float end);

template <class T>
class ValueTween final : public TweenBase {
 public:
  ValueTween(std::function<T()> get, std::function<void(T)> set, T end, double dur, bool rotation)
      : get_(std::move(get)), set_(std::move(set)), given_(end), rotation_(rotation) {
    duration = dur;
  }
  bool SetRelative(bool r) override {
    if (startupDone) return false;
    relative_ = r;
    return true;
  }
  bool ApplyFrom(bool r) override {
    if (startupDone) return false;
    end_ = get_();
    start_ = r ? end_ + given_ : given_;
    startupDone = true;
    FixRotation();
    set_(start_);
    return true;
  }

 protected:
  void Startup() override {
    if (startupDone) return;
    startupDone = true;
    start_ = get_();
    end_ = relative_ ? start_ + given_ : given_;
    FixRotation();
  }
  void Render(long long loopIndex, double t) override {
    const float e = Progress(loopIndex, t);
    if (loopType == LoopType::Incremental && loopIndex > 0) {
      const T step = (end_ - start_) * static_cast<float>(loopIndex);
      set_(LerpExact<T>(start_ + step, end_ + step, e));
    } else {
      set_(LerpExact<T>(start_, end_, e));
    }
  }

 private:
  void FixRotation() {
    if (!rotation_) return;
    if constexpr (std::is_same_v<T, float>) {
      end_ = ShortestAngleEnd(start_, end_);
    } else if constexpr (std::is_same_v<T, Vec3> || std::is_same_v<T, Vec2>) {
      for (int i = 0; i < T::length(); ++i) end_[i] = ShortestAngleEnd(start_[i], end_[i]);
    }
  }

  std::function<T()> get_;
  std::function<void(T)> set_;
  T given_{};
  T start_{};
  T end_{};
  bool relative_ = false;
  bool rotation_ = false;
};

class IntervalTween final : public TweenBase {
 public:
  explicit IntervalTween(double dur) { duration = dur; }

 protected:
  void Render(long long, double) override {}
};

class PathTween final : public TweenBase {
 public:
  PathTween(std::function<Vec3()> get, std::function<void(Vec3)> set, std::vector<Vec3> waypoints, double dur,
            PathType type);
  bool SetRelative(bool r) override;
  // Point at path progress p in [0, 1] (by length), after start-up.
  Vec3 PointAt(float p) const;

 protected:
  void Startup() override;
  void Render(long long loopIndex, double t) override;

 private:
  Vec3 SegmentPoint(int seg, float s) const;
  std::function<Vec3()> get_;
  std::function<void(Vec3)> set_;
  std::vector<Vec3> given_;
  PathType type_;
  bool relative_ = false;
  std::vector<Vec3> points_;      // current position first, then the waypoints
  std::vector<float> sampleParam_;  // path parameter (segment index + fraction) of each sample
  std::vector<float> sampleLen_;    // cumulative length at each sample
};

class SequenceTween final : public TweenBase {
 public:
  SequenceTween() { easing.ease = Ease::Linear; }
  bool Insert(double at, const std::shared_ptr<TweenBase>& t);
  bool Append(const std::shared_ptr<TweenBase>& t) { return Insert(duration, t); }
  bool Join(const std::shared_ptr<TweenBase>& t) { return Insert(lastInsert_, t); }
  bool InsertCallback(double at, std::function<void()> cb);
  bool AppendInterval(double d);
  bool PrependInterval(double d);
  void CollectBoundaries(double offset, double lo, double hi, std::vector<double>& out) const override;
  bool IsSequence() const override { return true; }

 protected:
  void Startup() override;
  void Render(long long loopIndex, double t) override;
  void LoopWrapped(long long newLoop) override;
  void RenderStart() override;
  void OnKilled() override;
  bool StatelessRender() const override { return false; }

 private:
  struct Item {
    double start = 0;
    std::shared_ptr<TweenBase> tween;  // or
    Callback callback;
  };
  bool CanEdit(const char* what) const;
  void MoveInner(double to);
  // Brings every item to inner time `to` coming from `from`; false when a callback ended the step.
  bool Drive(double from, double to, bool includeFrom, std::uint32_t gen);
  void RewindChildren();

  std::vector<Item> items_;
  double lastInsert_ = 0;
  double inner_ = 0;          // time on the sequence's own (un-looped) timeline
  bool atLoopStart_ = true;   // items at inner time 0 still to fire
};

}  // namespace detail

// Weak, copyable reference to a tween; an empty or dead handle ignores every call.
// Setters return the handle for chaining and act only on a tween that is still active.
template <class Self>
class BasicTweenHandle {
 public:
  BasicTweenHandle() = default;
  explicit BasicTweenHandle(const std::shared_ptr<detail::TweenBase>& p)
      : ptr_(p), done_(p ? p->completedFlag : nullptr) {}
  BasicTweenHandle(std::weak_ptr<detail::TweenBase> p, std::shared_ptr<const bool> done)
      : ptr_(std::move(p)), done_(std::move(done)) {}

  // ---- settings (timing settings must be made before the tween is put into a sequence)
  Self& SetDelay(float seconds);
  Self& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = 0.0f);
  Self& SetEase(const AnimationCurve& curve);
  Self& SetEase(std::shared_ptr<const AnimationCurve> curve);
  // loops: count, -1 forever.
  Self& SetLoops(int loops, LoopType type = LoopType::Restart);
  // true: real time, unaffected by the time scale.
  Self& SetUpdate(bool unscaled);
  // Tag used by TweenManager::Kill(target).
  Self& SetTarget(const void* target);
  // Checked before every step: when it answers false the tween is killed silently (no
  // OnComplete, no OnKill), because its target is gone.
  Self& SetLink(std::function<bool()> alive);
  Self& SetAutoKill(bool autoKill);
  // The end value is an offset from the start value. Value and path tweens only.
  Self& SetRelative(bool relative = true);
  // Plays from the given value to the current one; the target jumps to the given value now.
  Self& From(bool relative = false);

  Self& OnStart(std::function<void()> f);         // first play after the delay (again after Restart)
  Self& OnPlay(std::function<void()> f);          // at start and on every resume after Pause
  Self& OnUpdate(std::function<void()> f);        // after every change
  Self& OnStepComplete(std::function<void()> f);  // end of each loop
  Self& OnComplete(std::function<void()> f);      // end of the last loop
  Self& OnKill(std::function<void()> f);          // when killed, also after completing

  // ---- control
  // Stops where it is; `complete` first jumps to the end (firing OnComplete). Forever-looping
  // tweens cannot be completed.
  void Kill(bool complete = false) const;
  void Pause() const;
  void Play() const;
  void TogglePause() const;
  // From the beginning, the start delay included unless told otherwise.
  void Restart(bool includeDelay = true) const;
  void Complete() const;

  // ---- queries
  bool Empty() const { return ptr_.expired(); }
  bool IsActive() const;
  bool IsPlaying() const;
  // Completed (stays true after an auto-killed tween is gone; false after a plain Kill).
  bool IsComplete() const;
  // Time played since the delay; includeLoops false gives the time within the current loop.
  float Elapsed(bool includeLoops = true) const;
  float Duration(bool includeLoops = true) const;  // delay excluded; infinity for forever loops
  int CompletedLoops() const;
  void Reset() {
    ptr_.reset();
    done_.reset();
  }

  std::shared_ptr<detail::TweenBase> Lock() const { return ptr_.lock(); }
  bool operator==(const BasicTweenHandle& o) const { return !ptr_.owner_before(o.ptr_) && !o.ptr_.owner_before(ptr_); }

 protected:
  // the tween, if it is alive and not killed
  std::shared_ptr<detail::TweenBase> Live() const;
  Self& self() { return static_cast<Self&>(*this); }
  std::weak_ptr<detail::TweenBase> ptr_;
  std::shared_ptr<const bool> done_;
};

class TweenHandle : public BasicTweenHandle<TweenHandle> {
 public:
  using BasicTweenHandle::BasicTweenHandle;
};

// A timeline of tweens and callbacks. Items are put in before the sequence starts; a tween put
// in a sequence is driven by it from then on (its own delay and loops are part of its length;
// forever loops become one loop).
class SequenceHandle : public BasicTweenHandle<SequenceHandle> {
 public:
  using BasicTweenHandle::BasicTweenHandle;
  operator TweenHandle() const { return TweenHandle(ptr_, done_); }

  SequenceHandle& Append(const TweenHandle& t);
  // At the start time of the item put in last.
  SequenceHandle& Join(const TweenHandle& t);
  SequenceHandle& Insert(float at, const TweenHandle& t);
  SequenceHandle& AppendInterval(float seconds);
  SequenceHandle& PrependInterval(float seconds);
  SequenceHandle& AppendCallback(std::function<void()> f);
  SequenceHandle& InsertCallback(float at, std::function<void()> f);

 private:
  detail::SequenceTween* Seq() const;
};

class TweenManager {
 public:
  TweenManager() = default;
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // One frame: game-time tweens advance by dt (0 while the game is paused by time scale 0),
  // real-time ones by unscaledDt.
  void Update(float dt, float unscaledDt);

  template <class T>
  TweenHandle To(std::type_identity_t<std::function<T()>> get, std::type_identity_t<std::function<void(T)>> set,
                 T end, float duration) {
    return Add(std::make_shared<detail::ValueTween<T>>(std::move(get), std::move(set), end, duration, false));
  }
  // Only the alpha of a colour; red, green and blue are read back each step and left alone.
  TweenHandle ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration);
  // Euler angles in degrees, each axis the shortest way round.
  TweenHandle ToRotation(std::function<Vec3()> get, std::function<void(Vec3)> set, Vec3 endEuler, float duration);
  TweenHandle ToRotation(std::function<float()> get, std::function<void(float)> set, float endAngle, float duration);
  // From the current position through the waypoints, at constant speed along the path.
  TweenHandle ToPath(std::function<Vec3()> get, std::function<void(Vec3)> set, std::vector<Vec3> waypoints,
                     float duration, PathType type = PathType::Linear);
  SequenceHandle Sequence();
  // Calls `f` after `delay` seconds of game time, or of real time when `unscaled`.
  TweenHandle DelayedCall(float delay, std::function<void()> f, bool unscaled);

  // Kills top-level tweens tagged with `target`; returns how many.
  int Kill(const void* target, bool complete = false);
  int Pause(const void* target);
  int Play(const void* target);
  // Engine reset: every tween, without completing.
  void KillAll(bool complete = false);
  // Tweens not yet killed (top-level; nested ones count through their sequence).
  int ActiveCount() const;

  // Easing of value and path tweens that do not set one.
  Ease defaultEase = Ease::OutQuad;

 private:
  TweenHandle Add(std::shared_ptr<detail::TweenBase> t);
  void Register(std::shared_ptr<detail::TweenBase> t);
  void Sweep();
  template <class F>
  void ForEachTop(F&& f);

  std::vector<std::shared_ptr<detail::TweenBase>> active_;
  std::vector<std::shared_ptr<detail::TweenBase>> pending_;  // created during Update
  bool updating_ = false;
};

// The process-wide manager the engine steps once per frame.
TweenManager& Tweens();

extern template class BasicTweenHandle<TweenHandle>;
extern template class BasicTweenHandle<SequenceHandle>;

// A routine's wait for a tween: resumes on the first later frame after the tween has completed
// or was killed (a killed one never completes); no wait when it already has, or for an empty
// handle. `co_await WaitForTween(fade);`
//
// The handle leaves the awaiter before the routine suspends or goes on, so the awaiter owns
// nothing when it is destroyed (GCC 12 may destroy a co_await temporary twice).
class WaitForTween {
 public:
  explicit WaitForTween(TweenHandle tween) : tween_(std::move(tween)) {}
  bool await_ready() noexcept {
    if (!Over(tween_)) return false;
    tween_.Reset();
    return true;
  }
  void await_suspend(std::coroutine_handle<detail::RoutinePromise> h) {
    auto& p = h.promise();
    p.wait = detail::WaitKind::Until;
    p.condition = [t = std::exchange(tween_, TweenHandle())] { return Over(t); };
    p.frameQueued = detail::NowFrame();
  }
  void await_resume() const noexcept {}

 private:
  static bool Over(const TweenHandle& t) { return t.IsComplete() || !t.IsActive(); }
  TweenHandle tween_;
};

}  // namespace qv
