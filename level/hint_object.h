#pragma once
// An authored hint object (an arrow, a glow) whose animator content switches on and off.
#include "platform/core/engine.h"
#include "platform/render/animation.h"
#include "platform/render/render_scene.h"

namespace qv {

class HintObject : public Component {
  QV_COMPONENT(HintObject)
 public:
  Ref<Animator> _anim;             // of the same object, found on the first frame
  Ref<SpriteRenderer> spriteHint;  // of the same object, found on the first frame

  void Start() override;
  void CallHint();
  void CancelHint();
};

}  // namespace qv
