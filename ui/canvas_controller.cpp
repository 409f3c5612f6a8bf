/*
 * Runs the main screen: its badges, buttons, switches, settings group and the opening of its
 * dialogs. Awake makes this the current screen, loads the player's record and applies the stored
 * sound and music choices; Start then binds buttons and fills the badges from that record. Presses
 * either change a setting and save it at once, or are passed on to a dialog, the level flow or an
 * action set from outside. Animated parts are guarded by flags that stay off until the animation's
 * callback, and those callbacks hold references that are checked first, since the screen may be
 * gone by then.
 */
#include "ui/canvas_controller.h"

#include <algorithm>
#include <cctype>
#include <charconv>

#include "foundation/audio_manager.h"
#include "foundation/localize.h"
#include "monetisation/ads_manager.h"
#include "monetisation/gdpr_script.h"
#include "platform/render/object_tweens.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/dialogs.h"
#include "ui/level_view.h"

namespace qv {

// Each field is visited under the quoted key, so renaming a member must leave its key as it is,
// odd spellings such as "notiDailyRerward" included.
void CanvasController::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("gdprManager", gdprManager);
  v("canvasGroupLoadingStart", canvasGroupLoadingStart);
  v("imageLoadingBar", imageLoadingBar);
  v("imageLoading", imageLoading);
  v("txtVersion", txtVersion);
  v("textDesc", textDesc);
  v("textLevel", textLevel);
  v("settingButton", settingButton);
  v("btnEraser", btnEraser);
  v("buttonNext", buttonNext);
  v("buttonHint", buttonHint);
  v("quickEraserButton", quickEraserButton);
  v("buttonRemoveAds", buttonRemoveAds);
  v("vibration", vibration);
  v("vibrationImage", vibrationImage);
  v("vibrationActive", vibrationActive);
  v("vibrationDeactive", vibrationDeactive);
  v("sfxParent", sfxParent);
  v("sfxEnabledButton", sfxEnabledButton);
  v("sfxDisabledButton", sfxDisabledButton);
  v("bgmParent", bgmParent);
  v("bgmEnabledButton", bgmEnabledButton);
  v("bgmDisabledButton", bgmDisabledButton);
  v("languageParent", languageParent);
  v("eraserView", eraserView);
  v("popupUnlockEraser", popupUnlockEraser);
  v("notiUnlockEraser", notiUnlockEraser);
  v("notiSkip", notiSkip);
  v("txtSkip", txtSkip);
  v("objAdsSkip", objAdsSkip);
  v("btnSkip", btnSkip);
  v("btnDailyReward", btnDailyReward);
  v("dailyRewardView", dailyRewardView);
  v("notiDailyRerward", notiDailyRerward);
  v("notiHint", notiHint);
  v("objAdsHint", objAdsHint);
  v("txtHint", txtHint);
  v("ratingController", ratingController);
  v("warningController", warningController);
  v("languageController", languageController);
  v("levelViewController", levelViewController);
  v("eventLevelViewController", eventLevelViewController);
  v("inputField", inputField);
  v("eraserPopup", eraserPopup);
  v("crossPromo", crossPromo);
  v("levelMark", levelMark);
  v("stageMark", stageMark);
  v("markAnchor", markAnchor);
  v("replayTag", replayTag);
  v("noteAllPuzzles", noteAllPuzzles);
  v("noteSeconds", noteSeconds);
  v("levelReward", levelReward);
}

namespace {
// An unset reference is skipped, so a scene may leave out any badge or switch face.
void SetActive(const Ref<GameObject>& go, bool active) {
  if (GameObject* g = go.get()) g->SetActive(active);
}
}  // namespace

// ---- creation ------------------------------------------------------------------------------

void CanvasController::Awake() {
  MakeCurrent(this);
  ProgressHooks::mainScreen = Ref<MainScreenLink>(this);
  // The handler captures nothing and looks up the current screen when called, so it cannot hold on
  // to a destroyed one.
  AdsManager::showWarning = [] {
    if (CanvasController* c = CanvasController::current()) c->ShowWarning();
  };
  // The game controller loads the record too; whoever wakes first reads it (once).
  UserData::Load();

  PrefsStore& prefs = Prefs();
  // Both choices default to 1, so a player without stored settings starts with sound and music on.
  sfxEnabled = prefs.GetInt(kSfxKey, 1) == 1;
  bgmEnabled = prefs.GetInt(kBgmKey, 1) == 1;
  if (AudioManager* audio = AudioManager::Instance()) {
    audio->SetSoundEnabled(sfxEnabled);
    audio->SetMusicEnabled(bgmEnabled);
  } else {
    log::Warning("CanvasController: no audio manager; the sound and music choices apply to nothing");
  }
  if (TextLocalize* version = txtVersion.get()) {
    version->postFix = " " + Device().AppVersion();
    version->UpdateTextAndFont();
  }
  ApplySoundFaces();
  ApplyMusicFaces();
  // Needs the record loaded above. Without a record the button stays as the scene has it.
  if (UserData::current && UserData::current->removedAds)
    if (Image* removeAds = buttonRemoveAds.get()) removeAds->gameObject()->SetActive(false);
}

void CanvasController::Start() {
  ApplyVibrationFace();
  Ref<CanvasController> self(this);
  // Binds a member function to a button, or does nothing when the button is unset. The listener
  // checks its reference on each click because the button can outlive this component.
  auto bind = [&](const Ref<Button>& button, void (CanvasController::*handler)()) {
    if (Button* b = button.get())
      listeners_.push_back(b->onClick.AddListener([self, handler] {
        if (CanvasController* c = self.get()) (c->*handler)();
      }));
  };
  bind(btnEraser, &CanvasController::OnClickEraser);
  bind(btnSkip, &CanvasController::OnClickSkip);
  bind(btnDailyReward, &CanvasController::OnClickDailyReward);
  // The badges are first filled here, not in Awake, and by now the record has been loaded.
  ShowNotiUnlockEraser(UserData::current && EraserPropertyPool::HasUnseenUnlockedEraser(*UserData::current));
  UpdateHintStatus();
  UpdateSkipStatus();
  CheckShowNotiDailyReward();
}

void CanvasController::OnDisable() {
  // Routines end with the component.
  startRoutine_ = 0;
  transitionRoutine_ = 0;
}

// Another screen may have become current before this one goes. The hook is therefore cleared only
// if it still points here, and the warning handler only if no screen is held after this one has
// stepped down.
void CanvasController::OnDestroy() {
  ClearCurrent(this);
  if (ProgressHooks::mainScreen.get() == this) ProgressHooks::mainScreen.reset();
  if (!Held()) AdsManager::showWarning = nullptr;
}

float CanvasController::Uniform(float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng_); }

// ---- badges --------------------------------------------------------------------------------

void CanvasController::UpdateHintStatus() {
  // A missing record counts as zero hints. With 3 hints the counter badge shows "3" and the ad
  // badge is hidden; with none it is the other way round, and the hidden text keeps its old
  // number.
  const int count = UserData::current ? UserData::current->itemHint : 0;
  SetActive(objAdsHint, count <= 0);
  SetActive(notiHint, count > 0);
  if (count > 0)
    if (Text* t = txtHint.get()) t->text = std::to_string(count);
}

// Follows the same rule as the hint badge, using the count of skips. Call it again after that
// count changes, since nothing here watches the record.
void CanvasController::UpdateSkipStatus() {
  const int count = UserData::current ? UserData::current->itemSkip : 0;
  SetActive(objAdsSkip, count <= 0);
  SetActive(notiSkip, count > 0);
  if (count > 0)
    if (Text* t = txtSkip.get()) t->text = std::to_string(count);
}

void CanvasController::CheckShowNotiDailyReward() {
  // The daily reward screen decides; until it is in the scene there is nothing to claim.
  DailyRewardScreen* view = dailyRewardView.get();
  if (!view) log::Info("CanvasController: no dailyRewardView in the scene yet; its badge stays hidden");
  // Hidden both when the screen is absent and when it has no reward to give.
  SetActive(notiDailyRerward, view && view->IsAvailable());
}

void CanvasController::ShowNotiUnlockEraser(bool show) { SetActive(notiUnlockEraser, show); }

void CanvasController::ShowPopupUnlockEraser(const std::shared_ptr<EraserProperty>& eraser) {
  if (!eraser) return;
  // Present is given the field's name and the name of the call that follows; when it returns null,
  // the call is left out. The other openers use it the same way.
  if (EraserUnlockBanner* banner = Present(popupUnlockEraser, "popupUnlockEraser", "ShowPopup")) banner->ShowPopup(eraser);
}

void CanvasController::ShowDailyRewardView() {
  if (DailyRewardScreen* view = Present(dailyRewardView, "dailyRewardView", "InitView")) view->InitView();
}

void CanvasController::ShowWarning() {
  if (WarningController* warning = Present(warningController, "warningController", "Show")) warning->Show();
}

// Returns how many dialogs were answered in this call. Zero can also mean that one is still
// fading, so a caller waiting for a clear screen has to ask again on a later frame.
int CanvasController::DeclineDialogs() {
  int open = 0;
  // Answered once it takes input, as a player could; one still fading in or already closing
  // is left alone.
  auto live = [](const Dialog* d) {
    // Being open is not enough: the canvas group must also be interactable and block raycasts, as
    // both are needed for a real press to reach the dialog.
    return d && d->IsOpen() && d->canvasGroup && d->canvasGroup->interactable && d->canvasGroup->blocksRaycasts;
  };
  if (RatingController* r = ratingController.get(); live(r)) {
    r->No();
    ++open;
  }
  if (WarningController* w = warningController.get(); live(w)) {
    w->CloseButtonPress();
    ++open;
  }
  if (LanguageController* l = languageController.get(); live(l)) {
    l->Close();
    ++open;
  }
  return open;
}

// ---- buttons -------------------------------------------------------------------------------

void CanvasController::ButtonPressedHint() {
  // The action may be unset, and calling an empty function would throw.
  if (canPressHint && HintAction) HintAction();
}

void CanvasController::OnClickSkip() {
  // The flow is looked up at each click, so a game controller that arrives after this screen is
  // still found. The skip count is not checked here.
  if (LevelFlow* flow = LevelFlow::current.get()) flow->SkipLevel();
  else log::Info("CanvasController: no game controller; skip ignored");
}

void CanvasController::OnClickEraser() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::Button);
  if (EraserCollectionScreen* view = Present(eraserView, "eraserView", "InitView")) view->InitView();
}

void CanvasController::OnClickDailyReward() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::Button);
  if (DailyRewardScreen* view = Present(dailyRewardView, "dailyRewardView", "InitView")) view->InitView();
}

void CanvasController::ShowLanguagePopup() {
  AudioManager::PlaySFX(SFXId::Button);
  if (LanguageController* dialog = Present(languageController, "languageController", "Show")) dialog->Show();
}

void CanvasController::ShowLevelPopup() {
  AudioManager::PlaySFX(SFXId::Button);
  if (LevelViewController* view = Present(levelViewController, "levelViewController", "Show")) view->Show();
}

void CanvasController::ShowEventLevelPopup() {
  AudioManager::PlaySFX(SFXId::Button);
  if (EventLevelSelect* view = Present(eventLevelViewController, "eventLevelViewController", "Show")) view->Show();
}

void CanvasController::ButtonPressedRemovedAds() { AudioManager::PlaySFX(SFXId::Button); }

// Reads a whole number with optional spaces around it and one leading plus: " +12 " gives 12,
// while "12a", an empty text and a number too large for an int are refused. `out` is written only
// on success. Negative numbers pass, so the caller has to limit the range.
bool CanvasController::ParseLevelNumber(const std::string& text, int& out) {
  size_t b = 0, e = text.size();
  while (b < e && std::isspace(static_cast<unsigned char>(text[b]))) ++b;
  while (e > b && std::isspace(static_cast<unsigned char>(text[e - 1]))) --e;
  // from_chars accepts a minus sign but no plus, so the plus is stepped over first.
  if (b < e && text[b] == '+') ++b;
  if (b == e) return false;
  int value = 0;
  auto [end, ec] = std::from_chars(text.data() + b, text.data() + e, value, 10);
  // The second test refuses text left over after the digits.
  if (ec != std::errc() || end != text.data() + e) return false;
  out = value;
  return true;
}

void CanvasController::GoToLevel() {
  InputField* field = inputField.get();
  if (!field) return;
  int value = 0;
  if (!ParseLevelNumber(field->text, value)) return;
  if (!UserData::current) return;
  // Zero and negative entries become level 1; there is no upper limit here. The level is set
  // before the marks are told and the reload runs, so that both find the new number.
  UserData::current->level = std::max(value, 1);
  marks_.LevelChanged();
  if (ReloadLevelAction) ReloadLevelAction();
}

// ---- toggles -------------------------------------------------------------------------------

void CanvasController::ApplySoundFaces() {
  SetActive(sfxEnabledButton, sfxEnabled);
  SetActive(sfxDisabledButton, !sfxEnabled);
}

void CanvasController::ApplyMusicFaces() {
  SetActive(bgmEnabledButton, bgmEnabled);
  SetActive(bgmDisabledButton, !bgmEnabled);
}

// Without a record the face shows vibration as on.
void CanvasController::ApplyVibrationFace() {
  Image* face = vibrationImage.get();
  if (!face) return;
  const bool on = UserData::current ? UserData::current->hasVibrate : true;
  face->sprite = on ? vibrationActive : vibrationDeactive;
}

// A switch is on disk as soon as it is pressed, with the record beside it.
void CanvasController::SaveSettings() {
  UserData::Save();
  Prefs().Flush();
}

// The choice is stored even when there is no audio manager, and Awake applies it the next time the
// screen is created.
void CanvasController::ButtonPressSFX() {
  sfxEnabled = !sfxEnabled;
  Prefs().SetInt(kSfxKey, sfxEnabled ? 1 : 0);
  ApplySoundFaces();
  if (AudioManager* audio = AudioManager::Instance()) audio->SetSoundEnabled(sfxEnabled);
  SaveSettings();
}

void CanvasController::ButtonPressMusic() {
  bgmEnabled = !bgmEnabled;
  Prefs().SetInt(kBgmKey, bgmEnabled ? 1 : 0);
  ApplyMusicFaces();
  if (AudioManager* audio = AudioManager::Instance()) audio->SetMusicEnabled(bgmEnabled);
  SaveSettings();
}

void CanvasController::OnClickVibration() {
  // This switch lives in the player's record and not in the preferences, so without a record there
  // is nothing to flip.
  if (!UserData::current) return;
  UserData::current->hasVibrate = !UserData::current->hasVibrate;
  ApplyVibrationFace();
  SaveSettings();
}

// ---- settings group ------------------------------------------------------------------------

void CanvasController::ButtonPressedSetting() {
  // One press at a time: the flag goes off here and comes back only in the callback of the fan's
  // opening or closing. A press in between is dropped, which keeps `settingActive` in step with
  // what is on screen.
  if (!canPressSetting) return;
  canPressSetting = false;
  AudioManager::PlaySFX(SFXId::Button);
  settingActive = !settingActive;
  if (settingActive) OpenSettings();
  else CloseSettings();
}

void CanvasController::OpenSettings() {
  // The daily reward button is hidden for as long as the group is open.
  if (Button* daily = btnDailyReward.get()) daily->gameObject()->SetActive(false);
  if (Button* gear = settingButton.get()) tw::Rotate(gear->transform(), Vec3(0, 0, -90), 0.15f);
  Ref<CanvasController> self(this);
  settingsFan_.Open(*this, [self] {
    if (CanvasController* c = self.get()) c->canPressSetting = true;
  });
}

void CanvasController::CloseSettings() {
  if (Button* gear = settingButton.get()) tw::Rotate(gear->transform(), Vec3(0, 0, 0), 0.2f);
  Ref<CanvasController> self(this);
  settingsFan_.Close(*this, [self] {
    if (CanvasController* c = self.get()) {
      // Presses are accepted and the daily reward button returns only after the fan has closed,
      // not when closing begins.
      c->canPressSetting = true;
      if (Button* daily = c->btnDailyReward.get()) daily->gameObject()->SetActive(true);
    }
  });
}

// ---- quick eraser popup --------------------------------------------------------------------

void CanvasController::SetEraserPopupVisible(bool visible) {
  QuickEraserPopup* popup = Present(eraserPopup, "eraserPopup", "SetEraserPopupVisible");
  // The popup is reached through an interface that has no game object, so it is cast to its
  // component. A null popup gives a null component and ends the call below.
  auto* component = dynamic_cast<Component*>(popup);
  GameObject* popupObject = component ? component->gameObject() : nullptr;
  if (!popupObject) return;
  CanvasGroup* group = popupObject->GetComponent<CanvasGroup>();
  Ref<CanvasController> self(this);
  Ref<GameObject> object(popupObject);
  if (visible) {
    // Two flags keep the fades apart: closing is refused while the popup fades in, and opening
    // while it fades out. A close request 0.1 seconds after opening is ignored, and one after the
    // 0.25 second fade is accepted.
    if (!canOpenEraserPopup) return;
    canCloseEraserPopup = false;
    // Activated first, so that OnVisible and the fade work on an active object.
    popupObject->SetActive(true);
    popup->OnVisible();
    if (group) {
      group->alpha = 0;
      UiTweens::Fade(*group, 1, 0.25f).OnComplete([self] {
        if (CanvasController* c = self.get()) c->canCloseEraserPopup = true;
      });
    } else {
      // With no canvas group there is no fade whose end could allow closing, so it is allowed at
      // once.
      canCloseEraserPopup = true;
    }
  } else {
    if (!canCloseEraserPopup) return;
    canOpenEraserPopup = false;
    // The object is switched off only after the fade, or it would vanish at once. Screen and popup
    // are checked separately, as either may be destroyed during the fade.
    auto closed = [self, object] {
      if (GameObject* g = object.get()) g->SetActive(false);
      if (CanvasController* c = self.get()) c->canOpenEraserPopup = true;
    };
    if (group) UiTweens::Fade(*group, 0, 0.25f).OnComplete(closed);
    else closed();
  }
  // Refused requests return earlier, so the sound plays only when the popup really opens or
  // closes.
  AudioManager::PlaySFX(SFXId::Button);
}

// The operations are registered under their method names, so renaming a method changes the name it
// is found by. The three handlers bound in Start are not in this list.
QV_REGISTER_COMPONENT(CanvasController)
QV_REGISTER_DATA_ASSET(CrossPromoConfig)
QV_REGISTER_OPERATION(CanvasController, ButtonPressedHint)
QV_REGISTER_OPERATION(CanvasController, ButtonPressNext)
QV_REGISTER_OPERATION(CanvasController, ButtonPressedSetting)
QV_REGISTER_OPERATION(CanvasController, ButtonPressSFX)
QV_REGISTER_OPERATION(CanvasController, ButtonPressMusic)
QV_REGISTER_OPERATION(CanvasController, OnClickVibration)
QV_REGISTER_OPERATION(CanvasController, ShowLanguagePopup)
QV_REGISTER_OPERATION(CanvasController, ShowLevelPopup)
QV_REGISTER_OPERATION(CanvasController, ShowEventLevelPopup)
QV_REGISTER_OPERATION(CanvasController, SetEraserPopupVisible)
QV_REGISTER_OPERATION(CanvasController, ButtonPressedRemovedAds)
QV_REGISTER_OPERATION(CanvasController, GoToLevel)
QV_REGISTER_OPERATION(CanvasController, OpenCrossPromo)

}  // namespace qv
