#pragma once
// Tweens of engine objects: each is tagged with its target (so Kill(target) stops it) and
// linked to its object's life (a destroyed target ends the tween silently).
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/render/render_scene.h"

namespace qv::tw {

inline std::function<bool()> Alive(const Object& o) {
  std::weak_ptr<void> life = o.LifeToken();
  return [life] { return !life.expired(); };
}

inline TweenHandle Bind(TweenHandle h, Transform& t) {
  return h.SetTarget(&t).SetLink(Alive(*t.gameObject()));
}

inline TweenHandle MoveLocal(Transform& t, Vec3 to, float duration) {
  return Bind(Tweens().To<Vec3>([&t] { return t.localPosition; }, [&t](Vec3 v) { t.localPosition = v; }, to, duration), t);
}

inline TweenHandle Move(Transform& t, Vec3 to, float duration) {
  return Bind(Tweens().To<Vec3>([&t] { return t.position(); }, [&t](Vec3 v) { t.SetPosition(v); }, to, duration), t);
}

inline TweenHandle Scale(Transform& t, Vec3 to, float duration) {
  return Bind(Tweens().To<Vec3>([&t] { return t.localScale; }, [&t](Vec3 v) { t.localScale = v; }, to, duration), t);
}
inline TweenHandle Scale(Transform& t, float to, float duration) { return Scale(t, Vec3(to, to, to), duration); }

// Local Euler angles, each axis the shortest way round.
inline TweenHandle Rotate(Transform& t, Vec3 toEuler, float duration) {
  return Bind(Tweens().ToRotation([&t] { return t.localEulerAngles; }, [&t](Vec3 v) { t.localEulerAngles = v; },
                                  toEuler, duration),
              t);
}

inline TweenHandle Tint(SpriteRenderer& r, qv::Color to, float duration) {
  return Tweens().To<qv::Color>([&r] { return r.color; }, [&r](qv::Color c) { r.color = c; }, to, duration)
      .SetTarget(&r)
      .SetLink(Alive(r));
}

inline TweenHandle Fade(SpriteRenderer& r, float alpha, float duration) {
  return Tweens().ToAlpha([&r] { return r.color; }, [&r](qv::Color c) { r.color = c; }, alpha, duration)
      .SetTarget(&r)
      .SetLink(Alive(r));
}

}  // namespace qv::tw
