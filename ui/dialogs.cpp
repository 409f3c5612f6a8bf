#include "ui/dialogs.h"

#include "foundation/audio_manager.h"
#include "platform/log.h"
#include "platform/prefs.h"

namespace qv {

QV_REGISTER_COMPONENT(WarningController)
QV_REGISTER_COMPONENT(LanguageSelection)
QV_REGISTER_COMPONENT(LanguageController)
QV_REGISTER_OPERATION(WarningController, Show)
QV_REGISTER_OPERATION(WarningController, CloseButtonPress)
QV_REGISTER_OPERATION(WarningController, Close)
QV_REGISTER_OPERATION(LanguageController, Show)
QV_REGISTER_OPERATION(LanguageController, SelectLanguage)
QV_REGISTER_OPERATION(LanguageController, Close)

// ---- opening and closing -------------------------------------------------------------------

bool Dialog::IsOpen() const { return gameObject()->activeSelf(); }

void Dialog::Dim(float alpha) {
  if (Image* bg = bgImage.get()) {
    Tweens().Kill(static_cast<Graphic*>(bg));
    UiTweens::Fade(*bg, alpha, kDimTime);
  }
}

void Dialog::OpenDialog(float duration) {
  gameObject()->SetActive(true);
  if (CanvasGroup* g = canvasGroup.get()) {
    Tweens().Kill(g);
    g->blocksRaycasts = true;
    g->Open(duration);
  }
  Dim(kDimAlpha);
}

void Dialog::CloseAtOnce(float duration) {
  CanvasGroup* g = canvasGroup.get();
  if (!g) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens().Kill(g);
  g->alpha = 0;
  // Nothing of it can be pressed from now on, though it stays active until the fade is over.
  g->blocksRaycasts = false;
  Ref<GameObject> self(gameObject());
  g->Close(duration, [self] {
    if (GameObject* go = self.get()) go->SetActive(false);
  });
  Dim(0);
}

void Dialog::CloseFading(float duration) {
  CanvasGroup* g = canvasGroup.get();
  if (!g) {
    gameObject()->SetActive(false);
    return;
  }
  Tweens().Kill(g);
  g->blocksRaycasts = false;
  Ref<GameObject> self(gameObject());
  g->Close(duration, [self] {
    if (GameObject* go = self.get()) go->SetActive(false);
  });
  Dim(0);
}

// ---- warning -------------------------------------------------------------------------------

void WarningController::CloseButtonPress() {
  AudioManager::PlaySFX(SFXId::Button);
  Close();
}

// ---- language ------------------------------------------------------------------------------

void LanguageSelection::Select() {
  if (Image* face = GetComponent<Image>()) face->color = kSelected;
}

void LanguageSelection::Deselect() {
  if (Image* face = GetComponent<Image>()) face->color = Color(1, 1, 1, 1);
}

void LanguageController::Show() {
  LocalizeManager* lm = LocalizeManager::Existing();
  const LanguageType now = lm ? lm->CurrentLanguage() : LanguageType::UNKNOWN;
  for (const Ref<LanguageSelection>& s : selections)
    if (LanguageSelection* sel = s.get(); sel && sel->language == now) {
      current = s;
      sel->Select();
    }
  OpenDialog(kOpenTime);
}

void LanguageController::SelectLanguage(int selectionId) {
  AudioManager::PlaySFX(SFXId::Button);
  if (selectionId < 0 || static_cast<size_t>(selectionId) >= selections.size() || !selections[selectionId]) {
    log::Error("LanguageController: no language entry {} ({} entries); the authored button is wrong", selectionId,
               selections.size());
    return;
  }
  if (LanguageSelection* old = current.get()) old->Deselect();
  current = selections[static_cast<size_t>(selectionId)];
  current->Select();
  const LanguageType chosen = current->language;
  Prefs().SetInt(LocalizeManager::kLanguageKey, static_cast<int>(chosen));
  if (LocalizeManager* lm = LocalizeManager::Existing()) lm->SetCurrentLanguage(chosen);
}

void LanguageController::Close() {
  AudioManager::PlaySFX(SFXId::Button);
  CloseFading(kOpenTime);
}

}  // namespace qv
