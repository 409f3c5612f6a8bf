/*
 * Offers an eraser skin for an advertisement after some of the wins. LevelRewardHost decides
 * whether an offer is due and which skin it is, fills in the popup's skin and closing callback,
 * and only then shows it. Claim grants the skin from the ad's callback, Lose grants nothing, and
 * both end in Close, which runs the closing callback once.
 */
#include "ui/reward_controller.h"

#include <algorithm>

#include "erasing/eraser_brush.h"
#include "foundation/audio_manager.h"
#include "platform/core/log.h"
#include "platform/render/object_tweens.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/rewarded_ad.h"

namespace qv {

void RewardController::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("canvasGroup", canvasGroup);
  v("loseItCanvasGroup", loseItCanvasGroup);
  v("ribbonTransform", ribbonTransform);
  v("claimTransform", claimTransform);
  v("claimTweenCurve", claimTweenCurve);
  v("eraserImage", eraserImage);
  v("eraserProperty", eraserProperty);
  v("brushController", brushController);
}

bool RewardController::IsOpen() const { return gameObject()->activeSelf(); }

void RewardController::Show() {
  gameObject()->SetActive(true);
  if (CanvasGroup* group = canvasGroup.get()) {
    group->alpha = 1;
    group->interactable = true;
    group->blocksRaycasts = true;
  }
  if (Image* picture = eraserImage.get(); picture && eraserProperty && eraserProperty->spriteDisplay) {
    picture->sprite = eraserProperty->spriteDisplay;
    picture->SetNativeSize();
    const Rect px = picture->sprite->rect();
    // The smaller ratio keeps the whole picture inside a square of side kBox: one twice as wide as
    // it is high is fitted by its width.
    const float k = std::min(kBox / px.width, kBox / px.height);
    picture->transform().localScale = Vec3(k, k, 1);
  }
  if (CanvasGroup* lose = loseItCanvasGroup.get()) {
    // Ends the timer of an earlier Show, which has this group as its target, so the wait starts
    // over.
    Tweens().Kill(lose);
    lose->gameObject()->SetActive(false);
    lose->alpha = 0;
    Ref<CanvasGroup> ref(lose);
    Tweens().DelayedCall(kLoseDelay, [ref] {
      if (CanvasGroup* g = ref.get()) {
        g->gameObject()->SetActive(true);
        UiTweens::Fade(*g, 1, kLoseFade);
      }
    }, false).SetTarget(lose).SetLink(tw::Alive(*lose));
  }
  // The pulse loops without end, so the old one has to be killed before the scale is reset and a
  // new one starts.
  claimTween.Kill();
  if (RectTransform* claim = claimTransform.get()) {
    Transform& t = claim->transform();
    t.localScale = Vec3(1, 1, 1);
    claimTween = tw::Scale(t, Vec3(kPulseScale, kPulseScale, 1), kPulseTime).SetLoops(-1, LoopType::Restart);
    if (!claimTweenCurve.keys.empty()) claimTween.SetEase(claimTweenCurve);
  }
}

void RewardController::Claim() {
  AudioManager::PlaySFX(SFXId::Button);
  Ref<RewardController> self(this);
  RewardedAd::Show(
      [self] {
        RewardController* r = self.get();
        // The popup can be gone by the time the ad reports back; then nothing is counted or
        // granted.
        if (!r || !r->eraserProperty) return;
        RewardedAd::Count(kAdPosition);
        if (auto& record = UserData::current) {
          record->eraserId = r->eraserProperty->id;
          // The check keeps an id from entering the list twice.
          if (!record->EraserIsUnlocked(r->eraserProperty->id)) record->unlockedEraserIds.push_back(r->eraserProperty->id);
          UserData::Save();  // a skin paid for is kept even if the game is killed
        }
        if (EraseBrushController* brush = r->brushController.get()) brush->SetProperty(r->eraserProperty);
        r->Close();
      },
      kAdPosition);
}

void RewardController::Lose() {
  AudioManager::PlaySFX(SFXId::Button);
  Close();
}

void RewardController::Close() {
  claimTween.Kill();
  claimTween = {};
  if (CanvasGroup* lose = loseItCanvasGroup.get()) Tweens().Kill(lose);
  gameObject()->SetActive(false);
  // The callback is moved out and the member cleared before the call, so it runs once and may
  // itself set up another offer without losing the new callback.
  if (auto closed = std::move(closedAction)) {
    closedAction = nullptr;
    closed();
  }
}

// ---- the host -------------------------------------------------------------------------------

void LevelRewardHost::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("rewardController", rewardController);
  v("eraserPropertyPool", eraserPropertyPool);
  v("levelInterval", levelInterval);
}

std::shared_ptr<EraserProperty> LevelRewardHost::OfferFor(int won) const {
  const auto& record = UserData::current;
  // With an interval of 5, win 10 gets past this line and win 12 does not, as 12 % 5 = 2. An
  // interval below 1 is refused before it can become a zero divisor.
  if (!record || levelInterval < 1 || won < 1 || won % levelInterval != 0) return nullptr;
  const auto pool = eraserPropertyPool ? eraserPropertyPool : EraserPropertyPool::Shipped();
  // Picks the first ad skin not yet owned, in pool order; once all are owned there is no offer.
  for (const auto& e : pool->eraserProperties)
    if (e && e->unlock.unlockType == UnlockType::Ads && !record->EraserIsUnlocked(e->id)) return e;
  return nullptr;
}

bool LevelRewardHost::OfferAfterWin(std::function<void()> closed) {
  // The event track has its own counting; the offer follows the main track.
  if (AppTempData::level_event_summer || !UserData::current) return false;
  RewardController* popup = rewardController.get();
  if (!popup) return false;
  // Expects the record's level to have moved past the won one already: level 11 here means win 10.
  auto skin = OfferFor(UserData::current->level - 1);
  if (!skin) return false;
  popup->eraserProperty = skin;
  popup->closedAction = std::move(closed);
  popup->Show();
  return true;
}

QV_REGISTER_COMPONENT(RewardController)
QV_REGISTER_COMPONENT(LevelRewardHost)
QV_REGISTER_OPERATION(RewardController, Claim)
QV_REGISTER_OPERATION(RewardController, Lose)

}  // namespace qv
