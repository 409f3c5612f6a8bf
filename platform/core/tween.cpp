#include "platform/core/tween.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/log.h"

namespace qv {
namespace detail {

namespace {
// Frame times arrive as floats and item times are sums of them: points closer than this are
// the same moment.
constexpr double kEps = 1e-9;
constexpr double kInf = std::numeric_limits<double>::infinity();
// Bounds the boundary list of one frame (a forever-looping tiny tween inside a long sequence).
constexpr size_t kMaxBoundaries = 4096;

void Fire(const Callback& cb) {
  if (cb) {
    Callback keep = cb;  // the callback may replace itself
    (*keep)();
  }
}
}  // namespace

float ShortestAngleEnd(float start, float end) {
  float d = std::fmod(end - start, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  else if (d < -180.0f) d += 360.0f;
  return start + d;
}

// ---- TweenBase --------------------------------------------------------------------------

double TweenBase::FullDuration() const {
  const int n = EffectiveLoops();
  if (n < 0) return kInf;
  return delay + duration * n;
}

float TweenBase::Progress(long long loopIndex, double t) const {
  float u = duration > 0 ? static_cast<float>(t / duration) : 1.0f;
  if (t >= duration) u = 1.0f;
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) u = 1.0f - u;
  return easing.Evaluate(u);
}

double TweenBase::Step(double dt) {
  const double full = FullDuration();
  double t = position + dt;
  double rest = 0;
  if (t > full) {
    rest = t - full;
    t = full;
  }
  Goto(t);
  return rest;
}

void TweenBase::Goto(double pos) {
  const std::uint32_t gen = ++generation;
  const double full = FullDuration();
  if (pos < 0) pos = 0;
  if (pos >= full - kEps) pos = full;
  position = pos;
  double local = pos - delay;
  if (local < -kEps) {
    // Inside the start delay: only a nested tween driven backwards gets here after starting.
    if (startupDone && playedOnce) {
      RenderStart();
      loop = 0;
      SetComplete(false);
    }
    return;
  }
  if (local < 0) local = 0;
  if (!playedOnce) {
    playedOnce = true;
    loop = 0;
    Startup();
    Fire(onStart);
    if (Aborted(gen)) return;
    Fire(onPlay);
    if (Aborted(gen)) return;
  }
  const int n = EffectiveLoops();
  long long k;
  double within;
  if (duration <= 0) {
    k = n < 0 ? 0 : n - 1;
    within = 0;
  } else {
    k = static_cast<long long>(std::floor(local / duration));
    within = local - static_cast<double>(k) * duration;
    if (duration - within <= kEps) {
      ++k;
      within = 0;
    }
    if (within < 0) within = 0;
    if (n >= 0 && k >= n) {
      k = n - 1;
      within = duration;
    }
  }
  if (loop < k && !onStepComplete && StatelessRender()) loop = k;
  while (loop < k) {
    Render(loop, duration);
    if (Aborted(gen)) return;
    Fire(onStepComplete);
    if (Aborted(gen)) return;
    ++loop;
    LoopWrapped(loop);
    if (Aborted(gen)) return;
  }
  if (loop > k) loop = k;
  Render(k, within);
  if (Aborted(gen)) return;
  Fire(onUpdate);
  if (Aborted(gen)) return;
  if (n >= 0 && pos >= full) {
    if (!complete) {
      SetComplete(true);
      Fire(onStepComplete);
      if (Aborted(gen)) return;
      Fire(onComplete);
    }
  } else {
    SetComplete(false);
  }
}

void TweenBase::Rewind(bool includeDelay) {
  ++generation;
  if (startupDone && playedOnce) RenderStart();
  position = includeDelay ? 0 : delay;
  loop = 0;
  SetComplete(false);
  playedOnce = false;
}

void TweenBase::Restart(bool includeDelay) {
  if (killed) return;
  Rewind(includeDelay);
  playing = true;
}

void TweenBase::Complete() {
  if (killed || EffectiveLoops() < 0) return;
  Goto(FullDuration());
  FinishIfComplete();
}

void TweenBase::FinishIfComplete() {
  if (complete && autoKill && !killed && !parent) Kill(true);
}

void TweenBase::Kill(bool fireOnKill) {
  if (killed) return;
  killed = true;
  ++generation;
  playing = false;
  OnKilled();
  if (fireOnKill) Fire(onKill);
}

void TweenBase::CollectBoundaries(double offset, double lo, double hi, std::vector<double>& out) const {
  auto add = [&](double t) {
    if (t > lo + kEps && t < hi - kEps && out.size() < kMaxBoundaries) out.push_back(t);
  };
  add(offset);
  add(offset + delay);
  const int n = EffectiveLoops();
  if (duration > 0) {
    const double first = offset + delay;
    long long j0 = std::max<long long>(1, static_cast<long long>(std::floor((lo - first) / duration)));
    long long j1 = static_cast<long long>(std::ceil((hi - first) / duration));
    if (n >= 0) j1 = std::min<long long>(j1, n);
    for (long long j = j0; j <= j1 && out.size() < kMaxBoundaries; ++j) add(first + duration * j);
  }
  if (n >= 0) add(offset + FullDuration());
}

bool TweenBase::SetRelative(bool) { return false; }
bool TweenBase::ApplyFrom(bool) { return false; }

// ---- PathTween --------------------------------------------------------------------------

PathTween::PathTween(std::function<Vec3()> get, std::function<void(Vec3)> set, std::vector<Vec3> waypoints, double dur,
                     PathType type)
    : get_(std::move(get)), set_(std::move(set)), given_(std::move(waypoints)), type_(type) {
  duration = dur;
}

bool PathTween::SetRelative(bool r) {
  if (startupDone) return false;
  relative_ = r;
  return true;
}

Vec3 PathTween::SegmentPoint(int seg, float s) const {
  const int last = static_cast<int>(points_.size()) - 1;
  const Vec3& p1 = points_[seg];
  const Vec3& p2 = points_[seg + 1];
  if (type_ == PathType::Linear) return LerpExact(p1, p2, s);
  // Uniform Catmull-Rom; the ends get mirrored neighbours so the curve leaves along the path.
  const Vec3 p0 = seg > 0 ? points_[seg - 1] : p1 * 2.0f - p2;
  const Vec3 p3 = seg + 2 <= last ? points_[seg + 2] : p2 * 2.0f - p1;
  if (s <= 0) return p1;
  if (s >= 1) return p2;
  const float s2 = s * s, s3 = s2 * s;
  return 0.5f * (2.0f * p1 + (p2 - p0) * s + (2.0f * p0 - 5.0f * p1 + 4.0f * p2 - p3) * s2 +
                 (3.0f * p1 - p0 - 3.0f * p2 + p3) * s3);
}

void PathTween::Startup() {
  if (startupDone) return;
  startupDone = true;
  const Vec3 start = get_();
  points_.clear();
  points_.push_back(start);
  for (const Vec3& w : given_) points_.push_back(relative_ ? start + w : w);
  sampleParam_.clear();
  sampleLen_.clear();
  if (points_.size() < 2) return;
  const int segs = static_cast<int>(points_.size()) - 1;
  const int perSeg = type_ == PathType::Linear ? 1 : 24;
  float len = 0;
  Vec3 prev = points_[0];
  sampleParam_.push_back(0);
  sampleLen_.push_back(0);
  for (int s = 0; s < segs; ++s) {
    for (int i = 1; i <= perSeg; ++i) {
      const float f = static_cast<float>(i) / perSeg;
      const Vec3 p = SegmentPoint(s, f);
      len += glm::length(p - prev);
      prev = p;
      sampleParam_.push_back(static_cast<float>(s) + f);
      sampleLen_.push_back(len);
    }
  }
}

Vec3 PathTween::PointAt(float p) const {
  if (points_.empty()) return Vec3(0);
  if (points_.size() < 2 || p <= 0) return points_.front();
  if (p >= 1) return points_.back();
  const float total = sampleLen_.back();
  if (total <= 0) return points_.back();
  const float d = p * total;
  auto it = std::lower_bound(sampleLen_.begin(), sampleLen_.end(), d);
  const size_t i = std::clamp<size_t>(static_cast<size_t>(it - sampleLen_.begin()), 1, sampleLen_.size() - 1);
  const float l0 = sampleLen_[i - 1], l1 = sampleLen_[i];
  const float f = l1 > l0 ? (d - l0) / (l1 - l0) : 0.0f;
  const float param = sampleParam_[i - 1] + (sampleParam_[i] - sampleParam_[i - 1]) * f;
  const int seg = std::min(static_cast<int>(param), static_cast<int>(points_.size()) - 2);
  return SegmentPoint(seg, param - static_cast<float>(seg));
}

void PathTween::Render(long long loopIndex, double t) {
  if (points_.empty()) return;
  Vec3 p = PointAt(Progress(loopIndex, t));
  if (loopType == LoopType::Incremental && loopIndex > 0)
    p += (points_.back() - points_.front()) * static_cast<float>(loopIndex);
  set_(p);
}

// ---- SequenceTween ----------------------------------------------------------------------

bool SequenceTween::CanEdit(const char* what) const {
  if (killed) return false;
  if (playedOnce || startupDone) {
    log::Warning("Tween sequence: {} ignored, the sequence has already started", what);
    return false;
  }
  return true;
}

bool SequenceTween::Insert(double at, const std::shared_ptr<TweenBase>& t) {
  if (!CanEdit("adding a tween")) return false;
  if (!t || t->killed) {
    log::Warning("Tween sequence: cannot add a tween that is gone");
    return false;
  }
  if (t->parent) {
    log::Warning("Tween sequence: the tween is already in a sequence");
    return false;
  }
  for (const TweenBase* p = this; p; p = p->parent) {
    if (p == t.get()) {
      log::Warning("Tween sequence: cannot add a sequence to itself");
      return false;
    }
  }
  if (t->playedOnce) {
    log::Warning("Tween sequence: cannot add a tween that has already started");
    return false;
  }
  if (t->loops < 0) {
    log::Warning("Tween sequence: a forever-looping tween plays one loop inside a sequence");
    t->loops = 1;
  }
  if (at < 0) at = 0;
  t->parent = this;
  t->playing = true;
  t->position = 0;
  items_.push_back(Item{at, t, nullptr});
  lastInsert_ = at;
  duration = std::max(duration, at + t->FullDuration());
  return true;
}

bool SequenceTween::InsertCallback(double at, std::function<void()> cb) {
  if (!CanEdit("adding a callback")) return false;
  if (at < 0) at = 0;
  items_.push_back(Item{at, nullptr, std::make_shared<const std::function<void()>>(std::move(cb))});
  duration = std::max(duration, at);
  return true;
}

bool SequenceTween::AppendInterval(double d) {
  if (!CanEdit("adding an interval")) return false;
  duration += std::max(0.0, d);
  return true;
}

bool SequenceTween::PrependInterval(double d) {
  if (!CanEdit("adding an interval")) return false;
  d = std::max(0.0, d);
  for (Item& i : items_) i.start += d;
  lastInsert_ += d;
  duration += d;
  return true;
}

void SequenceTween::CollectBoundaries(double offset, double lo, double hi, std::vector<double>& out) const {
  TweenBase::CollectBoundaries(offset, lo, hi, out);
  // Items of a nested sequence only line up with the parent's time when it is not eased.
  if (easing.ease != Ease::Linear || duration <= 0) return;
  const int n = EffectiveLoops();
  const double first = offset + delay;
  long long j0 = std::max<long long>(0, static_cast<long long>(std::floor((lo - first) / duration)));
  long long j1 = static_cast<long long>(std::floor((hi - first) / duration));
  if (n >= 0) j1 = std::min<long long>(j1, n - 1);
  std::vector<double> inner;
  for (long long j = j0; j <= j1 && out.size() < kMaxBoundaries; ++j) {
    const double base = first + duration * static_cast<double>(j);
    const bool back = loopType == LoopType::Yoyo && (j & 1);
    inner.clear();
    for (const Item& i : items_) {
      if (i.tween) i.tween->CollectBoundaries(i.start, -kInf, kInf, inner);
      else inner.push_back(i.start);
    }
    for (double x : inner) {
      const double t = base + (back ? duration - x : x);
      if (t > lo + kEps && t < hi - kEps && out.size() < kMaxBoundaries) out.push_back(t);
    }
  }
}

void SequenceTween::Startup() {
  startupDone = true;
  inner_ = 0;
  atLoopStart_ = true;
}

void SequenceTween::Render(long long loopIndex, double t) {
  if (duration <= 0) {
    MoveInner(0);
    return;
  }
  double u = t >= duration ? 1.0 : t / duration;
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) u = 1.0 - u;
  double in;
  if (easing.ease == Ease::Linear) in = u * duration;
  else in = static_cast<double>(easing.Evaluate(static_cast<float>(u))) * duration;
  MoveInner(std::clamp(in, 0.0, duration));
}

void SequenceTween::LoopWrapped(long long) {
  if (loopType == LoopType::Yoyo) return;  // turns round where it is
  RewindChildren();
  inner_ = 0;
  atLoopStart_ = true;
}

void SequenceTween::RenderStart() {
  RewindChildren();
  inner_ = 0;
  atLoopStart_ = true;
}

void SequenceTween::RewindChildren() {
  // Latest first, so that where several items drive one value the earliest start wins.
  for (auto it = items_.rbegin(); it != items_.rend(); ++it) {
    if (it->tween && !it->tween->killed) it->tween->Rewind(true);
  }
}

void SequenceTween::OnKilled() {
  for (Item& i : items_) {
    if (i.tween) i.tween->Kill(false);
  }
}

void SequenceTween::MoveInner(double to) {
  const std::uint32_t gen = generation;
  const double from = inner_;
  const bool includeFrom = atLoopStart_;
  atLoopStart_ = false;
  if (to == from && !includeFrom) return;
  std::vector<double> cuts;
  const double lo = std::min(from, to), hi = std::max(from, to);
  for (const Item& i : items_) {
    if (i.tween) {
      if (!i.tween->killed) i.tween->CollectBoundaries(i.start, lo, hi, cuts);
    } else if (i.start > lo + kEps && i.start < hi - kEps) {
      cuts.push_back(i.start);
    }
  }
  if (to >= from) std::sort(cuts.begin(), cuts.end());
  else std::sort(cuts.begin(), cuts.end(), std::greater<>());
  cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
  double prev = from;
  if (includeFrom && !Drive(from, from, true, gen)) return;
  for (double c : cuts) {
    if (!Drive(prev, c, false, gen)) return;
    prev = c;
    inner_ = c;
  }
  if (!Drive(prev, to, false, gen)) return;
  inner_ = to;
}

bool SequenceTween::Drive(double from, double to, bool includeFrom, std::uint32_t gen) {
  const bool forward = to >= from;
  const size_t n = items_.size();
  for (size_t k = 0; k < n; ++k) {
    Item& item = items_[forward ? k : n - 1 - k];
    if (item.callback) {
      const double c = item.start;
      const bool hit = forward ? ((c > from + kEps && c <= to + kEps) || (includeFrom && std::abs(c - from) <= kEps))
                               : (c < from - kEps && c >= to - kEps);
      if (hit) {
        Fire(item.callback);
        if (Aborted(gen)) return false;
      }
      continue;
    }
    TweenBase& t = *item.tween;
    if (t.killed) continue;
    if (t.link && !t.link()) {
      t.Kill(false);
      continue;
    }
    const double full = t.FullDuration();
    double local = to - item.start;
    if (local < -kEps) {
      if (forward || !t.playedOnce) continue;  // not reached yet
      local = 0;
    }
    local = std::clamp(local, 0.0, full);
    if (full - local <= kEps) local = full;
    if (!forward && !t.startupDone) continue;
    if (t.playedOnce && t.position == local && !(local == full && !t.complete)) continue;
    t.Goto(local);
    if (Aborted(gen)) return false;
  }
  return true;
}

}  // namespace detail

// ---- handles ----------------------------------------------------------------------------

template <class Self>
std::shared_ptr<detail::TweenBase> BasicTweenHandle<Self>::Live() const {
  auto p = ptr_.lock();
  if (p && p->killed) return nullptr;
  return p;
}

namespace {
bool TimingLocked(const detail::TweenBase& t, const char* what) {
  if (t.parent) {
    log::Warning("Tween: {} ignored on a tween inside a sequence", what);
    return true;
  }
  return false;
}
detail::Callback MakeCallback(std::function<void()> f) {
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
    p->easing.ease = ease == Ease::Curve && !p->easing.curve ? Ease::Linear : ease;
    p->easing.overshoot = overshoot;
    p->easing.period = period;
  }
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetEase(const AnimationCurve& curve) {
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
  if (auto p = Live()) p->target = target;
  return self();
}

template <class Self>
Self& BasicTweenHandle<Self>::SetLink(std::function<bool()> alive) {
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
  return done_ && *done_;
}

template <class Self>
float BasicTweenHandle<Self>::Elapsed(bool includeLoops) const {
  auto p = ptr_.lock();
  if (!p) return 0;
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
  return static_cast<int>(p->complete ? p->loop + 1 : p->loop);  // 0 once the tween is gone
}

template class BasicTweenHandle<TweenHandle>;
template class BasicTweenHandle<SequenceHandle>;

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
  if (t->easing.ease == Ease::OutQuad && !t->IsSequence()) t->easing.ease = defaultEase;
  if (!(t->duration >= 0) || !std::isfinite(t->duration)) {
    log::Warning("Tween: invalid duration {}; using 0", t->duration);
    t->duration = 0;
  }
  TweenHandle h{t};
  Register(std::move(t));
  return h;
}

void TweenManager::Register(std::shared_ptr<detail::TweenBase> t) {
  t->manager = this;
  (updating_ ? pending_ : active_).push_back(std::move(t));
}

TweenHandle TweenManager::ToAlpha(std::function<Color()> get, std::function<void(Color)> set, float endAlpha,
                                  float duration) {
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
  if (!(dt >= 0)) dt = 0;
  if (!(unscaledDt >= 0)) unscaledDt = 0;
  updating_ = true;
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
      log::Error("Tween: a callback failed ({}); the tween is killed", e.what());
      t->Kill(false);
    }
  }
  updating_ = false;
  Sweep();
}

void TweenManager::Sweep() {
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
  all.insert(all.end(), pending_.begin(), pending_.end());
  for (auto& t : all) {
    if (!t->killed && !t->parent) f(*t);
  }
}

int TweenManager::Kill(const void* target, bool complete) {
  if (!target) return 0;  // untagged tweens are not one group
  int count = 0;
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
  static TweenManager manager;
  return manager;
}

}  // namespace qv
