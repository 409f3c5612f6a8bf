/*
 * Shows the skins as buttons, each working out from the player's record and its skin's unlock rule
 * whether it is locked, unlocked or in use. InitView hands skin i to button i; until then a press
 * only plays its sound, because the click handler needs the skin and record set there. When the
 * skin in use changes, UpdateCurrentEraser first resets every listed button, and the pressed
 * button then marks itself and passes its skin to the record. A locked skin instead leads to an
 * advertisement, the daily reward screen or nothing, depending on its rule.
 */
#include "ui/erasers_view.h"

#include "foundation/audio_manager.h"
#include "foundation/localize.h"
#include "monetisation/tracker_controller.h"
#include "platform/core/log.h"
#include "platform/render/object_tweens.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/rewarded_ad.h"
#include "ui/screen_fade.h"

namespace qv {

// ---- one skin button ------------------------------------------------------------------------

void ButtonEraser::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("thisButton", thisButton);
  v("imgButton", imgButton);
  v("eraserImg", eraserImg);
  v("txtLevel", txtLevel);
  v("objCurrent", objCurrent);
  v("objAds", objAds);
  v("currentSprite", currentSprite);
  v("normalprite", normalprite);
  v("colorNormal", colorNormal);
  v("colorDisable", colorDisable);
}

// Paired with the removal in OnDisable: without it, hiding and showing the button would stack
// listeners and one press would act several times. The removal also drops listeners added by
// others.
void ButtonEraser::OnEnable() {
  Ref<ButtonEraser> self(this);
  if (Button* b = thisButton.get())
    b->onClick.AddListener([self] {
      if (ButtonEraser* e = self.get()) e->OnClickEraser();
    });
}

void ButtonEraser::OnDisable() {
  if (Button* b = thisButton.get()) b->onClick.RemoveAllListeners();
}

// The marker is hidden by scale and not deactivated. The tween has to be killed before the scale
// is zeroed, or a marker still growing would go on and reappear.
void ButtonEraser::NormalLook() {
  if (Image* bg = imgButton.get()) bg->sprite = normalprite;
  tweenScale.Kill();
  if (GameObject* marker = objCurrent.get()) marker->transform().localScale = Vec3(0, 0, 1);
}

void ButtonEraser::CurrentLook() {
  if (Image* bg = imgButton.get()) bg->sprite = currentSprite;
  if (GameObject* marker = objCurrent.get()) {
    marker->SetActive(true);
    tweenScale.Kill();
    marker->transform().localScale = Vec3(0, 0, 1);
    // Starts from zero each time, so the marker pops in again on every call; OutBack carries it a
    // little past full size before it settles at 1.
    tweenScale = tw::Scale(marker->transform(), Vec3(1, 1, 1), kMarkerTime).SetEase(Ease::OutBack);
  }
  Tint(colorNormal);
}

void ButtonEraser::Tint(const Color& c) {
  if (Image* bg = imgButton.get()) bg->color = c;
  if (Image* pic = eraserImg.get()) pic->color = c;
}

// Tries the label's own localizer first, then a direct lookup, and last the key itself, so a
// caption is not left blank for want of a translation. Key "level" with postfix " 12" and no
// translation found gives "level 12". A null key empties the label.
void ButtonEraser::Caption(const char* key, const std::string& postFix) {
  Text* label = txtLevel.get();
  if (!label) return;
  TextLocalize* loc = label->GetComponent<TextLocalize>();
  if (!key) {
    // The key is cleared with the text, so the localizer does not keep the old caption's key.
    if (loc) loc->key.clear();
    label->text.clear();
    return;
  }
  if (loc) {
    loc->key = key;
    loc->postFix = postFix;
    loc->UpdateTextAndFont();
    if (loc->text && !loc->text->empty()) return;
  }
  const LocalizeManager* m = LocalizeManager::Existing();
  auto text = m ? m->GetText(key) : std::nullopt;
  label->text = (text ? *text : std::string(key)) + postFix;
}

// Needs the skin to be set, which InitButton checks before it gets here. Whether this is the skin
// in use is read from the record's id, so reopening the screen restores the marker.
void ButtonEraser::Unlocked() {
  isUnlocked = true;
  isCurrent = userData && userData->eraserId == eraser->id;
  Tint(colorNormal);
  if (isCurrent) CurrentLook();
  else NormalLook();
  Caption(nullptr, {});
  EraserPropertyPool::MarkSeen(eraser->id);
}

void ButtonEraser::InitButton(const std::shared_ptr<EraserProperty>& e) {
  eraser = e;
  userData = UserData::current;
  if (!eraser || !userData) return;
  if (Image* pic = eraserImg.get()) {
    pic->sprite = eraser->spriteDisplay;
    pic->preserveAspect = true;
  }
  // NormalLook changes the sprite and marker but not the colour, so the disabled tint is applied
  // separately.
  auto locked = [this] {
    isUnlocked = false;
    isCurrent = false;
    NormalLook();
    Tint(colorDisable);
  };
  const auto showAds = [this](bool on) {
    if (GameObject* ad = objAds.get()) ad->SetActive(on);
  };
  switch (eraser->unlock.unlockType) {
    case UnlockType::Level:
      showAds(false);
      // With a quantity of 10, a player at level 9 sees the skin locked with the caption key
      // "level" and " 10", while at level 10 it is unlocked and entered in the record.
      if (userData->level < eraser->unlock.quantity) {
        locked();
        Caption("level", " " + std::to_string(eraser->unlock.quantity));
      } else {
        userData->UnlockEraser(eraser->id);
        Unlocked();
      }
      break;
    case UnlockType::Ads:
      if (userData->EraserIsUnlocked(eraser->id)) {
        userData->UnlockEraser(eraser->id);
        Unlocked();
        showAds(false);
      } else {
        locked();
        showAds(true);
        Caption(nullptr, {});
      }
      break;
    // Only reads the record: opening the screen does not grant a daily-reward skin, whereas a
    // level skin is granted above.
    case UnlockType::DailyReward:
      showAds(false);
      if (!userData->EraserIsUnlocked(eraser->id)) {
        locked();
        Caption("daily_reward", {});
      } else {
        Unlocked();
      }
      break;
  }
}

// Clears the current mark on the skin in use as well, so the caller must mark the new one
// afterwards. Captions are left alone.
void ButtonEraser::UpdateStatus() {
  isCurrent = false;
  NormalLook();
  if (isUnlocked) {
    Tint(colorNormal);
    if (GameObject* ad = objAds.get()) ad->SetActive(false);
  } else {
    Tint(colorDisable);
    if (GameObject* ad = objAds.get()) ad->SetActive(eraser && eraser->unlock.unlockType == UnlockType::Ads);
  }
}

void ButtonEraser::OnClickEraser() {
  AudioManager::PlaySFX(SFXId::Button);
  if (!eraser || !userData) return;
  if (isUnlocked) {
    if (isCurrent) return;
    // Resets this button too, so its own look and flag have to be set after the call.
    if (ErasersView* view = ErasersView::Instance()) view->UpdateCurrentEraser();
    CurrentLook();
    isCurrent = true;
    userData->SetCurrentEraser(eraser);
    return;
  }
  switch (eraser->unlock.unlockType) {
    case UnlockType::DailyReward:
      if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::Button);
      if (CanvasController* cc = CanvasController::current()) cc->ShowDailyRewardView();
      break;
    case UnlockType::Ads: {
      Ref<ButtonEraser> self(this);
      RewardedAd::Show(
          [self] {
            ButtonEraser* b = self.get();
            if (!b || !b->eraser || !b->userData) return;
            if (CanvasController* cc = CanvasController::current()) cc->ShowPopupUnlockEraser(b->eraser);
            b->userData->UnlockEraser(b->eraser->id);
            // Set before the reset below, so that UpdateStatus already treats this button as
            // unlocked, giving it the normal tint and hiding its advertisement object.
            b->isUnlocked = true;
            if (ErasersView* view = ErasersView::Instance()) view->UpdateCurrentEraser();
            b->CurrentLook();
            b->isCurrent = true;
            b->userData->SetCurrentEraser(b->eraser);
            if (GameObject* ad = b->objAds.get()) ad->SetActive(false);
            EraserPropertyPool::MarkSeen(b->eraser->id);
          },
          "unlock_" + eraser->id);
      break;
    }
    // A locked level skin does nothing more on a press; its caption already names the level
    // needed.
    case UnlockType::Level:
      break;
  }
}

// ---- the screen -----------------------------------------------------------------------------

void ErasersView::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("listErasers", listErasers);
  v("btnBack", btnBack);
  v("canvasGroup", canvasGroup);
  v("eraserPropertyPool", eraserPropertyPool);
}

void ErasersView::Awake() { instance_ = Ref<ErasersView>(this); }

// Clears the shared instance only if it is still this view, so destroying an old view does not
// drop a newer one that has taken its place.
void ErasersView::OnDestroy() {
  if (instance_.get() == this) instance_.reset();
}

void ErasersView::OnEnable() {
  Ref<ErasersView> self(this);
  if (Button* b = btnBack.get())
    b->onClick.AddListener([self] {
      if (ErasersView* v = self.get()) v->OnClickBack();
    });
}

void ErasersView::OnDisable() {
  if (Button* b = btnBack.get()) b->onClick.RemoveAllListeners();
}

void ErasersView::InitView() {
  gameObject()->SetActive(true);
  if (!eraserPropertyPool) eraserPropertyPool = EraserPropertyPool::Shipped();
  const auto& skins = eraserPropertyPool->eraserProperties;
  if (listErasers.size() > skins.size())
    log::Warning("ErasersView: {} buttons for {} skins; the extra buttons stay as they are", listErasers.size(),
                 skins.size());
  // Stops at the shorter list: five buttons and three skins set up three buttons, and skins beyond
  // the last button are not shown.
  for (size_t i = 0; i < listErasers.size() && i < skins.size(); ++i)
    if (ButtonEraser* b = listErasers[i].get()) b->InitButton(skins[i]);
  if (CanvasGroup* group = canvasGroup.get()) {
    // Ends a fade still running on the group, which would otherwise work against the new one from
    // zero.
    Tweens().Kill(group);
    group->alpha = 0;
    group->interactable = true;
    UiTweens::Fade(*group, 1, kFadeTime);
  }
  if (CanvasController* cc = CanvasController::current()) cc->ShowNotiUnlockEraser(false);
  LogScreen(true);
}

void ErasersView::UpdateCurrentEraser() {
  for (const Ref<ButtonEraser>& b : listErasers)
    if (ButtonEraser* button = b.get()) button->UpdateStatus();
}

void ErasersView::OnClickBack() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::Button);
  // A second press during the fade would log a second end.
  if (!FadeOutAndHide(*gameObject(), canvasGroup.get(), kFadeTime)) return;
  LogScreen(false);
}

// Logs the id in the record at that moment, so the start and end events differ when the player
// changed skin in between. Without a record the id is empty.
void ErasersView::LogScreen(bool opening) {
  Feature_ERASER e;
  e.action_type = opening ? ActionType::start : ActionType::end;
  e.action_name = Feature_ERASER::ActionName::NONE;
  e.type = Feature_ERASER::Type::NONE;
  e.item_id = UserData::current ? UserData::current->eraserId : std::string();
  Tracker::LogEvent(e);
}

QV_REGISTER_COMPONENT(ButtonEraser)
QV_REGISTER_COMPONENT(ErasersView)

}  // namespace qv
