/*
 * Plays the unlock banner as a chain of tweens: the picture grows, the ribbon opens, and Celebrate
 * then shows the claim button and starts the sparkles, firework and fanfare. ShowPopup mutes the
 * music and numbers each show; that number travels down the chain to ReleaseMusic, which lets only
 * the latest show end the mute. Claiming just fades the banner out, since the eraser is unlocked
 * on showing and the music follows the fanfare.
 */
#include "ui/popup_unlock_eraser.h"

#include "foundation/audio_manager.h"
#include "platform/core/log.h"
#include "platform/render/object_tweens.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/ui_particle_effect.h"

namespace qv {

void PopupUnlockEraser::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("canvasGroup", canvasGroup);
  v("bannerUnlock", bannerUnlock);
  v("imgEraser", imgEraser);
  v("btnClaim", btnClaim);
  v("fxUnlock", fxUnlock);
  v("firework", firework);
}

void PopupUnlockEraser::OnEnable() {
  Ref<PopupUnlockEraser> self(this);
  if (Button* b = btnClaim.get())
    claimListener_ = b->onClick.AddListener([self] {
      if (PopupUnlockEraser* p = self.get()) p->OnClickClaim();
    });
}

void PopupUnlockEraser::OnDisable() {
  // Clears every listener on the button, not just the one OnEnable added, so enabling again does
  // not stack a second claim.
  if (Button* b = btnClaim.get()) b->onClick.RemoveAllListeners();
  claimListener_ = 0;
}

namespace {
AudioSource* Music() {
  AudioManager* audio = AudioManager::Instance();
  return audio ? audio->musicSource.get() : nullptr;
}
}  // namespace

void PopupUnlockEraser::ShowPopup(const std::shared_ptr<EraserProperty>& eraser) {
  if (!eraser) {
    log::Warning("PopupUnlockEraser: no eraser to show; banner skipped");
    return;
  }
  const unsigned show = ++show_;
  shown_ = eraser;
  // A banner over a banner keeps the hold of the first: it must not take the muted music for
  // the player's choice.
  const bool holding = !isMusicMute;
  if (!holding) {
    isMusicMute = true;
    // isMusicMute turns false only when the banner did the muting. If the music was already muted
    // it stays true, and ReleaseMusic then leaves the music alone.
    if (AudioSource* music = Music(); music && !music->mute()) {
      music->SetMute(true);
      isMusicMute = false;
    }
  }
  if (CanvasController* cc = CanvasController::current()) cc->ShowNotiUnlockEraser(true);
  if (UserData::current) UserData::current->UnlockEraser(eraser->id);

  gameObject()->SetActive(true);
  if (CanvasGroup* group = canvasGroup.get()) {
    // A claim's fade-out may still be running, and its completion would switch the object off
    // under the new show.
    Tweens().Kill(group);
    group->alpha = 0;
    group->interactable = true;
    group->blocksRaycasts = true;
    UiTweens::Fade(*group, 1, kFadeTime);
  }
  if (Button* claim = btnClaim.get()) claim->gameObject()->SetActive(false);
  if (RectTransform* ribbon = bannerUnlock.get()) {
    Tweens().Kill(&ribbon->transform());
    ribbon->transform().localScale = Vec3(0, 1, 0);
  }
  if (UiParticleEffect* fx = fxUnlock.get()) fx->Stop();
  if (UiParticleEffect* fx = firework.get()) fx->Stop();
  // Drops a firework timer left by an earlier show; Celebrate registers it with this object as its
  // target.
  Tweens().Kill(this);

  Image* picture = imgEraser.get();
  if (!picture) {
    // The claim button and the music's release both hang on Celebrate, so it has to run even
    // without a picture.
    Celebrate(show);
    return;
  }
  picture->sprite = eraser->spriteDisplay;
  picture->preserveAspect = true;
  Transform& t = picture->transform();
  Tweens().Kill(&t);
  t.localScale = Vec3(0, 0, 0);
  Ref<PopupUnlockEraser> self(this);
  // Growing takes 0.3 s, followed by a 0.2 s wait and 0.4 s of ribbon, so the claim button appears
  // after 0.9 s and the firework 0.8 s later.
  tw::Scale(t, kPictureScale, kGrowTime).SetEase(Ease::Linear).OnComplete([self, show] {
    PopupUnlockEraser* p = self.get();
    if (!p) return;
    RectTransform* ribbon = p->bannerUnlock.get();
    if (!ribbon) {
      p->Celebrate(show);
      return;
    }
    tw::Scale(ribbon->transform(), Vec3(1, 1, 0), kRibbonTime).SetEase(Ease::Linear).SetDelay(kRibbonDelay).OnComplete([self, show] {
      if (PopupUnlockEraser* q = self.get()) q->Celebrate(show);
    });
  });
}

void PopupUnlockEraser::Celebrate(unsigned show) {
  if (UiParticleEffect* fx = fxUnlock.get()) fx->Play();
  if (Button* claim = btnClaim.get()) claim->gameObject()->SetActive(true);
  Ref<PopupUnlockEraser> self(this);
  Tweens().DelayedCall(kFireworkDelay, [self] {
    if (PopupUnlockEraser* p = self.get())
      if (UiParticleEffect* fx = p->firework.get(); fx && fx->gameObject()->activeInHierarchy()) fx->Play();
  }, true).SetTarget(this);
  auto release = [self, show] {
    if (PopupUnlockEraser* p = self.get()) p->ReleaseMusic(show);
  };
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::UnlockEraser, release);
  else release();
}

void PopupUnlockEraser::ReleaseMusic(unsigned show) {
  // Only the latest banner's fanfare ends the hold.
  if (show != show_ || isMusicMute) return;
  isMusicMute = true;
  AudioManager* audio = AudioManager::Instance();
  // Follows the player's setting at this moment, not the one at the time of the show, so music
  // switched off meanwhile stays muted.
  if (AudioSource* music = Music()) music->SetMute(audio && !audio->IsMusicEnabled());
}

void PopupUnlockEraser::OnClickClaim() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::ClaimReward);
  if (CanvasGroup* group = canvasGroup.get()) {
    // Stops a second click during the fade; raycasts stay blocked until the object goes inactive.
    group->interactable = false;
    Ref<GameObject> object(gameObject());
    UiTweens::Fade(*group, 0, kFadeTime).OnComplete([object] {
      if (GameObject* g = object.get()) g->SetActive(false);
    });
  } else {
    gameObject()->SetActive(false);
  }
}

QV_REGISTER_COMPONENT(PopupUnlockEraser)
QV_REGISTER_OPERATION(PopupUnlockEraser, OnClickClaim)

}  // namespace qv
