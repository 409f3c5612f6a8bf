#include "level/hint_object.h"

namespace qv {

QV_REGISTER_COMPONENT(HintObject)

void HintObject::Start() {
  _anim = GetComponent<Animator>();
  spriteHint = GetComponent<SpriteRenderer>();
}

void HintObject::CallHint() {
  if (Animator* a = _anim.get()) a->SetEnabled(true);
}

void HintObject::CancelHint() {
  Animator* a = _anim.get();
  if (!a || !a->isActiveAndEnabled()) return;
  // The animation may have stopped half-faded; leave the image as authored.
  if (SpriteRenderer* sr = spriteHint.get()) sr->color = Color(1);
  a->SetEnabled(false);
}

}  // namespace qv
