// The scroll view: dragging, inertia, the elastic edge and the normalised position.
#include <algorithm>
#include <cmath>

#include "platform/ui/ui.h"

namespace qv {

QV_REGISTER_COMPONENT(ScrollRect)

namespace {

// Critically damped spring towards `target` (the classic game-programming smooth damp).
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
  // Keeps the division below finite when the smoothing time is zero.
  smoothTime = std::max(0.0001f, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float x = omega * dt;
  const float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
  const float change = current - target;
  const float temp = (velocity + omega * change) * dt;
  velocity = (velocity - omega * temp) * e;
  float out = target + (change + temp) * e;
  // True once the step has passed the target from either side, or started on it without rising
  // above; the spring then stops dead instead of swinging back.
  if ((target - current > 0) == (out > target)) {
    out = target;
    velocity = 0;
  }
  return out;
}

// How far a drag past the edge shows: less and less the further it goes.
float RubberDelta(float overStretching, float viewSize) {
  if (viewSize <= 0) return 0;
  // Tends to viewSize without reaching it and keeps the sign. In a view of 550, a drag 100 past
  // the edge shows as 50 and one of 1000 as 275.
  return (1.0f - 1.0f / (std::abs(overStretching) * 0.55f / viewSize + 1.0f)) * viewSize *
         (overStretching < 0 ? -1.0f : 1.0f);
}

}  // namespace

RectTransform* ScrollRect::viewRect() const {
  if (RectTransform* v = viewport.get()) return v;
  return GetComponent<RectTransform>();
}

// Gives content and view as boxes in the view's local space; all four corners are mapped because
// the content may be rotated or scaled. On false the outputs are left unset, so callers must
// check.
bool ScrollRect::Bounds(Vec2& cmin, Vec2& cmax, Vec2& vmin, Vec2& vmax) const {
  RectTransform* view = viewRect();
  RectTransform* c = content.get();
  if (!view || !c) return false;
  const Rect vr = view->rect();
  vmin = {vr.x, vr.y};
  vmax = {vr.xMax(), vr.yMax()};
  const UiAffine toView = view->LocalToScreen().Inverse() * c->LocalToScreen();
  const Rect cr = c->rect();
  const Vec2 corners[4] = {{cr.x, cr.y}, {cr.x, cr.yMax()}, {cr.xMax(), cr.yMax()}, {cr.xMax(), cr.y}};
  cmin = cmax = toView.Apply(corners[0]);
  for (int i = 1; i < 4; ++i) {
    const Vec2 p = toView.Apply(corners[i]);
    cmin = glm::min(cmin, p);
    cmax = glm::max(cmax, p);
  }
  // Content smaller than the view behaves as if it filled it, placed by its pivot.
  const Vec2 csize = cmax - cmin, vsize = vmax - vmin;
  // View 0..100 with content 0..60 and pivot 0.5: the box becomes -20..80, CalculateOffset answers
  // +20, and the content ends up centred at 20..80.
  for (int i = 0; i < 2; ++i)
    if (csize[i] < vsize[i]) {
      const float diff = vsize[i] - csize[i];
      cmin[i] -= diff * c->pivot[i];
      cmax[i] += diff * (1.0f - c->pivot[i]);
    }
  return true;
}

// The shift still needed, after moving by `delta`, for the content to cover the view. With view
// 0..100 and content 0..300, a delta of +20 gives -20. One correction per axis is enough, because
// Bounds never returns content smaller than the view.
Vec2 ScrollRect::CalculateOffset(Vec2 delta) const {
  Vec2 offset{0};
  if (movementType == MovementType::Unrestricted) return offset;
  Vec2 cmin, cmax, vmin, vmax;
  if (!Bounds(cmin, cmax, vmin, vmax)) return offset;
  cmin += delta;
  cmax += delta;
  if (horizontal) {
    if (cmin.x > vmin.x) offset.x = vmin.x - cmin.x;
    else if (cmax.x < vmax.x) offset.x = vmax.x - cmax.x;
  }
  if (vertical) {
    if (cmax.y < vmax.y) offset.y = vmax.y - cmax.y;
    else if (cmin.y > vmin.y) offset.y = vmin.y - cmin.y;
  }
  return offset;
}

// Every move of the content here ends in this method, so locked axes and the change callback are
// handled in one place. An unchanged position returns early and stays silent.
void ScrollRect::SetContentPosition(Vec2 p) {
  RectTransform* c = content.get();
  if (!c) return;
  const Vec2 now = c->EffectiveAnchoredPosition();
  if (!horizontal) p.x = now.x;
  if (!vertical) p.y = now.y;
  if (p == now) return;
  c->SetAnchoredPosition(p);
  if (onValueChanged) onValueChanged(normalizedPosition());
}

// 0 means the low edges meet, 1 the high edges. View 0..100 with content -50..250 hides 200 and
// gives 50 / 200 = 0.25. The result isn't clamped, so it leaves 0..1 while the content is past an
// edge.
Vec2 ScrollRect::normalizedPosition() const {
  Vec2 cmin, cmax, vmin, vmax;
  if (!Bounds(cmin, cmax, vmin, vmax)) return Vec2(0);
  Vec2 out;
  for (int i = 0; i < 2; ++i) {
    const float hidden = (cmax[i] - cmin[i]) - (vmax[i] - vmin[i]);
    out[i] = hidden <= 0 ? (vmin[i] > cmin[i] ? 1.0f : 0.0f) : (vmin[i] - cmin[i]) / hidden;
  }
  return out;
}

void ScrollRect::SetNormalizedPosition(Vec2 value) {
  RectTransform* c = content.get();
  Vec2 cmin, cmax, vmin, vmax;
  if (!c || !Bounds(cmin, cmax, vmin, vmax)) return;
  Vec2 p = c->EffectiveAnchoredPosition();
  for (int i = 0; i < 2; ++i) {
    const float hidden = (cmax[i] - cmin[i]) - (vmax[i] - vmin[i]);
    // Inverse of normalizedPosition: in the same example 0.5 asks for a low edge at -100, so the
    // content moves by -50.
    const float wantedMin = vmin[i] - value[i] * hidden;
    p[i] += wantedMin - cmin[i];
  }
  velocity = Vec2(0);
  SetContentPosition(p);
}

void ScrollRect::SetVerticalNormalizedPosition(float v) {
  Vec2 n = normalizedPosition();
  n.y = v;
  const bool h = horizontal;
  horizontal = false;  // leave the other axis where it is
  const bool vv = vertical;
  // SetContentPosition obeys these flags, so this axis is opened even when the user can't scroll
  // it. Both are put back afterwards.
  vertical = true;
  SetNormalizedPosition(n);
  horizontal = h;
  vertical = vv;
}

void ScrollRect::SetHorizontalNormalizedPosition(float hPos) {
  Vec2 n = normalizedPosition();
  n.x = hPos;
  const bool h = horizontal, v = vertical;
  horizontal = true;
  vertical = false;
  SetNormalizedPosition(n);
  horizontal = h;
  vertical = v;
}

// A second finger landing during a drag leaves the velocity alone, as LateUpdate is still
// measuring it.
void ScrollRect::OnPointerDown(const PointerEventData& e) {
  // A finger on the view catches it.
  if (!dragging_) velocity = Vec2(0);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  RectTransform* view = viewRect();
  if (!content || !view) return;
  // Crossing the threshold only records the starting points. Measuring from here rather than from
  // the press keeps the content from jumping by the threshold distance.
  if (!dragging_) {
    if (glm::length(e.position - e.pressPosition) < dragThreshold) return;
    auto start = view->ScreenToLocalPoint(e.position);
    if (!start) return;
    dragging_ = true;
    dragPointer_ = e.pointerId;
    velocity = Vec2(0);
    pointerStartLocal_ = *start;
    contentStart_ = content->EffectiveAnchoredPosition();
    return;
  }
  if (e.pointerId != dragPointer_) return;
  auto local = view->ScreenToLocalPoint(e.position);
  if (!local) return;
  // Worked out from the start of the drag each time, so rounding and edge corrections don't pile
  // up between events.
  Vec2 p = contentStart_ + (*local - pointerStartLocal_);
  // Adding the offset puts the content exactly on the edge, where Clamped stops. Elastic then
  // gives part of it back: an offset of -100 in a view of 550 leaves the content 50 past the edge.
  const Vec2 offset = CalculateOffset(p - content->EffectiveAnchoredPosition());
  p += offset;
  if (movementType == MovementType::Elastic) {
    const Rect vr = view->rect();
    if (offset.x != 0) p.x -= RubberDelta(offset.x, vr.width);
    if (offset.y != 0) p.y -= RubberDelta(offset.y, vr.height);
  }
  SetContentPosition(p);
}

void ScrollRect::OnScroll(const PointerEventData& e) {
  RectTransform* c = content.get();
  if (!c || dragging_) return;  // the finger holding the list wins
  const float forward = -e.scrollDelta.y, across = e.scrollDelta.x;
  Vec2 move{0};
  if (vertical) {
    move = Vec2(horizontal ? -across : 0.0f, forward);
  } else if (horizontal) {
    // A list that only scrolls sideways follows the ordinary wheel as well as the sideways one.
    move = Vec2(-(forward + across), 0.0f);
  }
  const Vec2 now = c->EffectiveAnchoredPosition();
  Vec2 p = now + move * scrollSensitivity;
  // The wheel stops at the edge even in Elastic mode; only a drag or a glide can stretch past it.
  if (movementType != MovementType::Unrestricted) p += CalculateOffset(p - now);
  velocity = Vec2(0);
  SetContentPosition(p);
}

// Velocity is kept on purpose: it is what the content glides on after the lift.
void ScrollRect::EndDrag() {
  dragging_ = false;
  dragPointer_ = -1;
}

void ScrollRect::OnDisable() {
  EndDrag();
  velocity = Vec2(0);
  // Without this the first frame after enabling again could measure speed from an outdated
  // position.
  hasPrev_ = false;
}

void ScrollRect::LateUpdate() {
  RectTransform* c = content.get();
  if (!c) return;
  // The lift goes to whatever took the press (often a button in the list), so the view
  // watches the finger itself.
  if (dragging_) {
    InputSystem* in = InputSystem::Current();
    if (!in || !in->IsFingerDown(dragPointer_)) EndDrag();
  }
  const float dt = Engine::Get().unscaledDeltaTime();
  // A lift is noticed even in a frame without time, but the rest needs dt above zero because the
  // speed measurement divides by it.
  if (dt <= 0) return;
  Vec2 offset = CalculateOffset(Vec2(0));
  const Vec2 start = c->EffectiveAnchoredPosition();
  if (!dragging_ && (offset != Vec2(0) || velocity != Vec2(0))) {
    Vec2 p = start;
    for (int i = 0; i < 2; ++i) {
      if (!(i == 0 ? horizontal : vertical)) {
        velocity[i] = 0;
        continue;
      }
      if (movementType == MovementType::Elastic && offset[i] != 0) {
        float speed = velocity[i];
        p[i] = SmoothDamp(p[i], p[i] + offset[i], speed, elasticity, dt);
        if (std::abs(speed) < 1) speed = 0;
        // The spring approaches the edge without end; land on it once it is a hair away.
        if (speed == 0 && std::abs(start[i] + offset[i] - p[i]) < 0.05f) p[i] = start[i] + offset[i];
        velocity[i] = speed;
      } else if (inertia) {
        // Raising the rate to dt makes the decay independent of frame rate: at a rate of 0.1, a
        // speed of 1000 drops to 100 in one second at 30 or 60 frames.
        velocity[i] *= std::pow(decelerationRate, dt);
        if (std::abs(velocity[i]) < 1) velocity[i] = 0;
        p[i] += velocity[i] * dt;
      } else {
        velocity[i] = 0;
      }
    }
    // Corrected before the move is applied, so the content is never placed past the edge, not even
    // for one frame.
    if (movementType == MovementType::Clamped) p += CalculateOffset(p - start);
    SetContentPosition(p);
  }
  const Vec2 now = c->EffectiveAnchoredPosition();
  // Blends the measured speed in gradually, 20% of the difference at dt = 0.02, so one jerky frame
  // doesn't decide the throw. A finger held still lets it fade towards zero before the lift.
  if (dragging_ && inertia && hasPrev_) {
    const Vec2 v = (now - prevPosition_) / dt;
    velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10.0f);
  }
  // Recorded in idle frames too, so a new drag has a position to measure from.
  prevPosition_ = now;
  hasPrev_ = true;
}

}  // namespace qv
