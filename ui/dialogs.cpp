/*
 * Opens and closes the dialogs and carries out what their buttons ask for: a store review, leaving
 * the game or a change of language. The shared part fades the canvas group and the dimmed
 * background together and switches the object off only when the group's fade has ended. A closing
 * dialog therefore still counts as open for a moment, and blocksRaycasts tells whether it takes
 * input. Code that waits for a dialog to go inactive, such as the level transition, goes on only
 * after that fade.
 */
#include "ui/dialogs.h"

#include "foundation/audio_manager.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/services/store.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_COMPONENT(RatingController)
QV_REGISTER_OPERATION(RatingController, Show)
QV_REGISTER_OPERATION(RatingController, SelectStar)
QV_REGISTER_OPERATION(RatingController, Submit)
QV_REGISTER_OPERATION(RatingController, Yes)
QV_REGISTER_OPERATION(RatingController, No)
QV_REGISTER_OPERATION(RatingController, CloseButtonPress)
QV_REGISTER_OPERATION(RatingController, Close)
QV_REGISTER_COMPONENT(QuitGameController)
QV_REGISTER_OPERATION(QuitGameController, Show)
QV_REGISTER_OPERATION(QuitGameController, YesButtonPress)
QV_REGISTER_OPERATION(QuitGameController, NoButtonPress)
QV_REGISTER_OPERATION(QuitGameController, CloseButtonPress)
QV_REGISTER_OPERATION(QuitGameController, BackKey)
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

// A running fade of the background is stopped first, so that quick opening and closing does not
// leave two fades pulling the alpha in different directions.
void Dialog::Dim(float alpha) {
  if (Image* bg = bgImage.get()) {
    Tweens().Kill(static_cast<Graphic*>(bg));
    UiTweens::Fade(*bg, alpha, kDimTime);
  }
}

void Dialog::OpenDialog(float duration) {
  // The object goes active before the group is opened, and input is switched back on because both
  // ways of closing turn it off.
  gameObject()->SetActive(true);
  if (CanvasGroup* g = canvasGroup.get()) {
    Tweens().Kill(g);
    g->blocksRaycasts = true;
    g->Open(duration);
  }
  Dim(kDimAlpha);
}

// The content vanishes at once, while the object stays active for the duration and the background
// fades out. CloseFading differs only in leaving the alpha as it is, so the content fades as well.
void Dialog::CloseAtOnce(float duration) {
  CanvasGroup* g = canvasGroup.get();
  if (!g) {
    // Without a canvas group there is no fade to wait for, so the object is switched off straight
    // away.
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
  // The callback holds a Ref and not a plain pointer, because the dialog may be destroyed before
  // the fade is over.
  Ref<GameObject> self(gameObject());
  g->Close(duration, [self] {
    if (GameObject* go = self.get()) go->SetActive(false);
  });
  Dim(0);
}

// ---- rating --------------------------------------------------------------------------------

void RatingController::Show() {
  // Each opening starts again at five stars, whatever was chosen before. SelectStar also plays the
  // button sound, so opening is heard.
  OpenDialog(kOpenTime);
  SelectStar(5);
}

void RatingController::SelectStar(int scr) {
  score = scr;
  AudioManager::PlaySFX(SFXId::Button);
  // Stars with an index below the score are lit: a score of 3 lights 0, 1 and 2.
  for (size_t i = 0; i < starImages.size(); ++i)
    if (Image* star = starImages[i].get())
      star->sprite = static_cast<int>(i) < score ? imageStarSelected : imageStarNormal;
}

void RatingController::Submit() {
  AudioManager::PlaySFX(SFXId::Button);
  // One to three stars just close the dialog. The rated flag is left as it was, so
  // ShouldOfferRating can bring the offer back at a later listed level.
  if (score < 4) {
    Close();
    return;
  }
  log::Info("RATE = {}", score);
  // Set before the store has answered, so the offer does not come back even if the review flow
  // fails.
  if (UserData::current) UserData::current->rated = true;
  // The dialog stays open until ReviewRoutine closes it, and a level transition waiting on it
  // waits that long too.
  StartReview(true);
}

void RatingController::Yes() {
  AudioManager::PlaySFX(SFXId::Button);
  // Here the dialog closes first and the review goes on without it, so a waiting transition does
  // not depend on the store's answer.
  Close();
  if (UserData::current) UserData::current->rated = true;
  // The flow is the store's; it may finish after the dialog has gone.
  StartReview(false);
}

void RatingController::No() {
  AudioManager::PlaySFX(SFXId::Button);
  Close();
}

void RatingController::CloseButtonPress() { No(); }

void RatingController::StartReview(bool closeWhenDone) {
  // The routine is for the case where the dialog must outlast the flow. The callbacks further down
  // capture nothing of the dialog, so they can run after it has gone.
  if (closeWhenDone) {
    StartRoutine(ReviewRoutine());
    return;
  }
  // Not tied to the dialog's routines: those end with its closing fade. The flow is the
  // store's and may finish after the dialog has gone.
  Store().RequestReviewFlow([](bool ok, ReviewInfo info) {
    if (!ok) {
      // If the review cannot be requested or launched, the store page is opened instead.
      Store().OpenStorePage(StaticConfig::App_Url());
      log::Info("--------Review fail in request operation");
      return;
    }
    Store().LaunchReviewFlow(info, [](bool launched) {
      if (launched) {
        log::Info("--------Review success");
        return;
      }
      Store().OpenStorePage(StaticConfig::App_Url());
      log::Info("--------Review fail in launch operation");
    });
  });
}

Routine RatingController::ReviewRoutine() {
  // -1 waiting, 0 failed, 1 done; shared with the store's callbacks, which may outlive the routine.
  auto requested = std::make_shared<int>(-1);
  auto info = std::make_shared<ReviewInfo>();
  Store().RequestReviewFlow([requested, info](bool ok, ReviewInfo got) {
    *info = std::move(got);
    *requested = ok ? 1 : 0;
  });
  // The store may answer inside the call itself; then the result is already there and the wait is
  // skipped.
  if (*requested < 0) {
    WaitUntil answered([requested] { return *requested >= 0; });
    co_await answered;
  }
  if (*requested == 0) {
    Store().OpenStorePage(StaticConfig::App_Url());
    // Each way out of this routine has to call Close, or the dialog would stay up and hold back
    // whoever waits for it.
    Close();
    log::Info("--------Review fail in request operation");
    co_return;
  }
  auto launched = std::make_shared<int>(-1);
  Store().LaunchReviewFlow(*info, [launched](bool ok) { *launched = ok ? 1 : 0; });
  if (*launched < 0) {
    WaitUntil over([launched] { return *launched >= 0; });
    co_await over;
  }
  if (*launched == 0) {
    Store().OpenStorePage(StaticConfig::App_Url());
    Close();
    log::Info("--------Review fail in launch operation");
    co_return;
  }
  log::Info("--------Review success");
  // After a success the dialog stays for one more second before it starts to close.
  co_await WaitForSeconds(1.0);
  Close();
}

// ---- quit ----------------------------------------------------------------------------------

void QuitGameController::YesButtonPress() {
  AudioManager::PlaySFX(SFXId::Button);
  // The engine's quit gives every component its quit callback, which saves the record.
  Engine::Get().Quit();
}

void QuitGameController::NoButtonPress() {
  AudioManager::PlaySFX(SFXId::Button);
  Close();
}

void QuitGameController::CloseButtonPress() { NoButtonPress(); }

// During the closing fade the dialog is still open but no longer blocks raycasts. The key is
// ignored then, so it neither closes the dialog twice nor opens it again.
void QuitGameController::BackKey() {
  // The back key answers an open question with No, as the phone's back does.
  if (!IsOpen()) Show();
  else if (canvasGroup && canvasGroup->blocksRaycasts) NoButtonPress();
}

// ---- warning -------------------------------------------------------------------------------

void WarningController::CloseButtonPress() {
  AudioManager::PlaySFX(SFXId::Button);
  Close();
}

// ---- language ------------------------------------------------------------------------------

void LanguageSelection::Select() {
  // Changes only the tint of the entry. Storing and applying the language is left to
  // SelectLanguage.
  if (Image* face = GetComponent<Image>()) face->color = kSelected;
}

void LanguageSelection::Deselect() {
  if (Image* face = GetComponent<Image>()) face->color = Color(1, 1, 1, 1);
}

void LanguageController::Show() {
  LocalizeManager* lm = LocalizeManager::Existing();
  // Without a manager the language is UNKNOWN. If no entry matches, nothing new is highlighted and
  // current stays as it was.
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
  // Negative ids are caught before the cast, and an entry whose reference is empty is refused too.
  // With 5 entries the valid ids are 0 to 4.
  if (selectionId < 0 || static_cast<size_t>(selectionId) >= selections.size() || !selections[selectionId]) {
    log::Error("LanguageController: no language entry {} ({} entries); the authored button is wrong", selectionId,
               selections.size());
    return;
  }
  // The old entry is cleared before the new one is lit, so choosing the same language again leaves
  // it highlighted.
  if (LanguageSelection* old = current.get()) old->Deselect();
  current = selections[static_cast<size_t>(selectionId)];
  current->Select();
  const LanguageType chosen = current->language;
  // The choice is stored even when there is no manager to apply it now. Flush comes last so that
  // it covers the preference written here. The dialog stays open until Close.
  Prefs().SetInt(LocalizeManager::kLanguageKey, static_cast<int>(chosen));
  if (LocalizeManager* lm = LocalizeManager::Existing()) lm->SetCurrentLanguage(chosen);
  UserData::Save();
  Prefs().Flush();
}

void LanguageController::Close() {
  AudioManager::PlaySFX(SFXId::Button);
  CloseFading(kOpenTime);
}

}  // namespace qv
