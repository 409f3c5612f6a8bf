#pragma once
// The full-screen panels (collection, daily track) close the same way: their group fades out,
// then the object hides.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace qv {

// False when the panel is already closing: a second Back press during the fade does nothing.
inline bool FadeOutAndHide(GameObject& object, CanvasGroup* group, float seconds) {
  if (!group) {
    object.SetActive(false);
    return true;
  }
  if (!group->interactable) return false;
  group->interactable = false;
  Ref<GameObject> held(&object);
  UiTweens::Fade(*group, 0, seconds).OnComplete([held] {
    if (GameObject* g = held.get()) g->SetActive(false);
  });
  return true;
}

}  // namespace qv
