// The main screen past the last authored level: the label keeps counting ('Level 31') while a
// small tag says the puzzle is a replay, and a note says once that every puzzle has been seen.
#include "platform/core/tween.h"
#include "platform/services/prefs.h"
#include "ui/canvas_controller.h"
#include "ui/level_view.h"

namespace qv {

void CanvasController::ShowFolding(int level) {
  LevelViewController* view = levelViewController.get();
  const int authored = view && view->levelMetaData ? LevelViewController::LevelCountOf(*view->levelMetaData) : 0;
  const bool folded = authored > 0 && level > authored;
  if (GameObject* tag = replayTag.get()) tag->SetActive(folded);
  GameObject* note = noteAllPuzzles.get();
  if (!folded || !note || Prefs().GetInt(kAllPuzzlesSeenKey, 0) == 1) return;
  Prefs().SetInt(kAllPuzzlesSeenKey, 1);
  Prefs().Flush();
  note->SetActive(true);
  Ref<GameObject> shown(note);
  Tweens().DelayedCall(noteSeconds, [shown] {
    if (GameObject* n = shown.get()) n->SetActive(false);
  }, false);
}

}  // namespace qv
