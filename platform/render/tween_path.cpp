/*
 * Turns authored waypoints into a single tween that moves the component's own Transform. Start
 * builds it when autoPlay is set, and other code can call CreateTween itself. The latest handle is
 * kept so that OnDestroy can kill it.
 */
#include "platform/render/tween_path.h"

namespace qv {

QV_REGISTER_COMPONENT(TweenPath)

void TweenPath::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("waypoints", waypoints);
  v("duration", duration);
  v("pathType", pathType);
  v("ease", ease);
  v("easeCurve", easeCurve);
  v("delay", delay);
  v("loops", loops);
  v("loopType", loopType);
  v("relative", relative);
  v("isLocal", isLocal);
  v("autoPlay", autoPlay);
}

TweenHandle TweenPath::CreateTween() {
  if (waypoints.empty()) log::Warning("TweenPath on '{}' has no waypoints", name());
  // The accessors below hold this raw pointer, so the AliveWhile link must stay on the tween to
  // tie it to the component's life.
  Transform* t = &transform();
  std::function<Vec3()> get;
  std::function<void(Vec3)> set;
  if (isLocal) {
    get = [t] { return t->localPosition; };
    set = [t](Vec3 p) { t->localPosition = p; };
  } else {
    get = [t] { return t->position(); };
    set = [t](Vec3 p) { t->SetPosition(p); };
  }
  tween = Tweens().ToPath(std::move(get), std::move(set), waypoints, duration, pathType);
  tween.SetLink(AliveWhile(*this)).SetTarget(this).SetDelay(delay).SetLoops(loops, loopType).SetRelative(relative);
  if (ease == Ease::Curve) tween.SetEase(easeCurve);
  else tween.SetEase(ease);
  return tween;
}

void TweenPath::Start() {
  if (autoPlay) CreateTween();
}

void TweenPath::OnDestroy() { tween.Kill(); }

}  // namespace qv
