/*
 * Moves tweens along their own timelines: Step adds frame time, Goto turns the position into a
 * loop index and a time within that loop, and Render writes the value for it. Start values are
 * captured at the first start and kept when the tween is rewound. A sequence is itself a tween
 * whose Render moves an inner time, cut at its children's boundaries, and drives the children
 * through Goto. A callback may jump or kill the tween that is running it, so Goto, MoveInner and
 * Drive hold on to the generation they began with and stop once it has changed.
 */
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

}  // namespace

void Fire(const Callback& cb) {
  if (cb) {
    Callback keep = cb;  // the callback may replace itself
    (*keep)();
  }
}

// The result may lie outside [0, 360): from 350 to 10 the difference is -340, which wraps to 20,
// so the end becomes 370 and the value keeps rising.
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

// A zero duration counts as finished, so u is 1. Yoyo flips u before the easing, so an odd loop
// retraces the same curve backwards instead of easing afresh from the far end.
float TweenBase::Progress(long long loopIndex, double t) const {
  float u = duration > 0 ? static_cast<float>(t / duration) : 1.0f;
  if (t >= duration) u = 1.0f;
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) u = 1.0f - u;
  return easing.Evaluate(u);
}

// At position 0.9 of 1.0, a dt of 0.25 lands on 1.0 and returns 0.15. The rest is worked out
// before Goto because callbacks in there can change the tween.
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

// Each callback or render below is followed by an Aborted check: a nested Goto, Rewind or Kill has
// already set the state, and carrying on would overwrite it.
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
      // playedOnce stays true here, so coming forward again out of the delay does not fire onStart
      // a second time; Rewind is what clears it.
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
    // Startup comes before onStart, so a value changed by that callback is not taken as the start
    // value.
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
    // Rounding can leave a loop just short of its end: 0.3 / 0.1 floors to 2 with almost 0.1 left
    // over, which is really the start of loop 3.
    if (duration - within <= kEps) {
      ++k;
      within = 0;
    }
    if (within < 0) within = 0;
    // The end of the last loop must not become the start of one more. With three loops of 0.5,
    // local 1.5 gives k = 3, which turns into loop 2 at time 0.5.
    if (n >= 0 && k >= n) {
      k = n - 1;
      within = duration;
    }
  }
  // Without a listener the loops in between can be skipped, but a sequence has to play them so
  // that its children and callbacks are not missed.
  if (loop < k && !onStepComplete && StatelessRender()) loop = k;
  while (loop < k) {
    // Each loop passed is shown at its end before onStepComplete fires, so the callback sees the
    // final value of that loop.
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
  // The loop above stops short of the last loop, so its onStepComplete fires here. The complete
  // flag keeps a repeated Goto to the end from firing both callbacks again; moving off the end
  // clears it.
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

// Clearing playedOnce makes onStart fire again, while startupDone stays set so the captured start
// values are reused. A tween that has not played yet writes no value.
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

// A nested tween stays alive after completing, since its sequence may rewind and play it again.
void TweenBase::FinishIfComplete() {
  if (complete && autoKill && !killed && !parent) Kill(true);
}

void TweenBase::Kill(bool fireOnKill) {
  if (killed) return;
  // Set before OnKilled and onKill run, so a Kill call from either returns at once.
  killed = true;
  ++generation;
  playing = false;
  OnKilled();
  if (fireOnKill) Fire(onKill);
}

// The limits are exclusive because the caller drives to them itself. With offset 2, delay 0.5 and
// two loops of 1, the points are 2, 2.5, 3.5 and 4.5; the last is added twice, and MoveInner drops
// equal points.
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
  // Relative waypoints are all offsets from the start, not from the waypoint before.
  for (const Vec3& w : given_) points_.push_back(relative_ ? start + w : w);
  sampleParam_.clear();
  sampleLen_.clear();
  if (points_.size() < 2) return;
  const int segs = static_cast<int>(points_.size()) - 1;
  // A straight segment has its exact length from one sample; a curve is measured as 24 short
  // chords.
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

// Turns a share of the length into a segment and a fraction. With straight segments of length 1
// and 3, p = 0.5 means distance 2, which is a third of the way into the second segment. Easings
// that overshoot are held at the ends of the path.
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
  // A repeated waypoint gives two samples of equal length, which would divide by zero.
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
  // startupDone survives Rewind, so a sequence that has started stays closed to edits even after a
  // restart. Drive relies on this: items_ cannot grow while a callback runs.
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
  // Also catches an outer sequence being put into one nested inside it, which would make the two
  // own each other.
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
  // The child's length is read only here, so changing its delay or loops later does not move the
  // sequence's end.
  duration = std::max(duration, at + t->FullDuration());
  return true;
}

// lastInsert_ is left alone, so a Join after a callback still lines up with the last tween.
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
      // A backward loop mirrors its items: with duration 4, an item at 1 falls at 4 + (4 - 1) = 7
      // in the second loop.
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
  // Computed in double instead of through Progress, which narrows to float; only a non-linear
  // easing goes through float here.
  double u = t >= duration ? 1.0 : t / duration;
  if (loopType == LoopType::Yoyo && (loopIndex & 1)) u = 1.0 - u;
  double in;
  if (easing.ease == Ease::Linear) in = u * duration;
  else in = static_cast<double>(easing.Evaluate(static_cast<float>(u))) * duration;
  // An overshooting easing would otherwise leave the inner timeline.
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

// Splits the move so that children meet in time order. With A on 0 to 1 and B following it, a move
// from 0.8 to 1.3 stops at 1, where A finishes before B reads its start value.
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
  // A move of zero length that lets callbacks at the very start of the loop fire; Drive otherwise
  // leaves out its starting point.
  if (includeFrom && !Drive(from, from, true, gen)) return;
  for (double c : cuts) {
    // inner_ is not written after an abort, because the callback's own jump may have set it
    // already.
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
      // The starting point is excluded and the end included, so a callback lying on a cut fires
      // once, not in both pieces.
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
    // A child already at rest there is not rendered again, so a finished tween does not overwrite
    // a later one driving the same value. It still gets its Goto when completion is due.
    if (t.playedOnce && t.position == local && !(local == full && !t.complete)) continue;
    t.Goto(local);
    if (Aborted(gen)) return false;
  }
  return true;
}

}  // namespace detail

}  // namespace qv
