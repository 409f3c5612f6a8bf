// The main screen's timed parts: the start loading screen, the level transition, stage start
// and win, and the cross-promotion buttons.
#include <algorithm>

#include "foundation/audio_manager.h"
#include "foundation/localize.h"
#include "foundation/vibration.h"
#include "monetisation/gdpr_script.h"
#include "monetisation/remote_config_control.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/services/store.h"
#include "platform/ui/ui.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/dialogs.h"

namespace qv {

namespace {
// Letters, digits, '_' and '.', as package identifiers are; anything else would change what
// the store address means.
bool IsPackageId(const std::string& id) {
  // The empty test comes first because front() and back() need at least one character.
  // "abc.game_2" passes, while ".abc", "abc." and "abc-game" are refused.
  if (id.empty() || id.front() == '.' || id.back() == '.') return false;
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
  });
}

// Every WaitUntil below is a named awaitable: GCC 12 destroys a lambda temporary inside a
// co_await expression twice, which drops a Ref's or a handle's count once too often.
}  // namespace

// A bad entry is only reported and stays in the list, so the indices that the buttons pass to
// OpenCrossPromo keep pointing at the same titles.
void CrossPromoConfig::OnLoaded() {
  for (const CrossPromoTitle& t : titles)
    if (!IsPackageId(t.storeId))
      log::Error("{}: cross-promotion store id \"{}\" is not a package identifier; its button will do nothing",
                 assetPath, t.storeId);
}

// With no game state there is nothing to wait for, so the answer is yes and neither routine waits
// forever.
bool CanvasController::LevelLoadingFinished() const { return !gameState || gameState->levelLoadingFinished; }

// ---- start loading screen ------------------------------------------------------------------

void CanvasController::PlayLoadStartAnimation(std::function<void()> completeAction) {
  // Stopping the earlier run also drops its completeAction if that had not been reached yet, so
  // only the newest request carries on.
  if (startRoutine_) StopRoutine(startRoutine_);
  startRoutine_ = 0;
  startRoutine_ = StartRoutine(LoadStartRoutine(std::move(completeAction)));
}

Routine CanvasController::LoadStartRoutine(std::function<void()> completeAction) {
  CanvasGroup* screen = canvasGroupLoadingStart.get();
  if (screen) {
    screen->gameObject()->SetActive(true);
    screen->alpha = 1;
    screen->blocksRaycasts = true;
  }
  // The bar first runs to 70 to 80 percent and rests there until the waits below are over. Without
  // a consent or level wait the routine takes 2.35 to 2.75 seconds: d1 + 0.25, d2 + 0.25, then
  // 0.5.
  const float target = Uniform(0.7f, 0.8f);
  const float d1 = Uniform(1.0f, 1.25f);
  if (Image* bar = imageLoadingBar.get()) {
    bar->fillAmount = 0;
    UiTweens::FillAmount(*bar, target, d1);
  }

  // Once the key is stored the gate is not looked at again. Otherwise the wait for it comes before
  // the d1 delay, so the second leg of the bar cannot start while the gate is still loading.
  if (!Prefs().HasKey(kCmpKey)) {
    GDPRScript* gate = gdprManager.get();
    if (!gate) {
      log::Warning("CanvasController: no consent gate (gdprManager); the loading screen does not wait for it");
    } else if (!gate->IsLoadDone()) {
      // The predicate holds its own Ref, so a gate destroyed during the wait ends the wait instead
      // of being read.
      Ref<GDPRScript> g(gate);
      WaitUntil gateOpen([g] { return !g || g->IsLoadDone(); });
      co_await gateOpen;
    }
  }
  co_await WaitForSeconds(d1 + 0.25);

  const float d2 = Uniform(0.35f, 0.5f);
  if (Image* bar = imageLoadingBar.get()) UiTweens::FillAmount(*bar, 1.0f, d2);
  co_await WaitForSeconds(d2 + 0.25);

  // The action runs while the screen still covers everything, and before the loading check, so a
  // level load that it starts is waited for below.
  if (completeAction) completeAction();

  if (!LevelLoadingFinished()) {
    WaitUntil loaded([this] { return LevelLoadingFinished(); });
    co_await loaded;
  }
  co_await WaitForSeconds(0.5);
  // The screen is looked up again because it may have gone during the waits above.
  if (CanvasGroup* s = canvasGroupLoadingStart.get()) {
    Ref<GameObject> object(s->gameObject());
    // The level is in place: a stroke begun while the screen fades reaches it.
    s->blocksRaycasts = false;
    UiTweens::Fade(*s, 0, 0.25f).OnComplete([object] {
      if (GameObject* g = object.get()) g->SetActive(false);
    });
  }
  // Cleared when the fade has only just begun, so IsStartLoadingRunning turns false about a
  // quarter of a second before the screen object is switched off.
  startRoutine_ = 0;
}

// ---- level transition ----------------------------------------------------------------------

void CanvasController::PlayLoadLevelAnimation(std::function<void()> preloadLevelEvent, bool showRating) {
  // A second transition would load a second level over the first.
  if (transitionRoutine_) {
    log::Info("CanvasController: a level transition is already running; ignored");
    return;
  }
  transitionRoutine_ = StartRoutine(LevelTransitionRoutine(std::move(preloadLevelEvent), showRating));
}

// The configured levels are compared with the one before the record's level: with 5 in rateLevels
// the offer comes when the record stands at 6. A missing record, a player who has already rated or
// an empty list rules it out before the network is asked.
bool CanvasController::ShouldOfferRating() const {
  const auto& record = UserData::current;
  if (!record || record->rated) return false;
  const auto& levels = RemoteConfigControl::rateLevels;
  if (levels.empty()) return false;
  if (std::find(levels.begin(), levels.end(), record->level - 1) == levels.end()) return false;
  return Device().IsNetworkReachable();
}

// The order is offer, cover, load, uncover. The rating dialog has to be gone before the cover
// fades in, and the cover must be opaque before anything is swapped beneath it.
Routine CanvasController::LevelTransitionRoutine(std::function<void()> preload, bool showRating) {
  if (showRating && ShouldOfferRating()) {
    if (RatingController* rating = Present(ratingController, "ratingController", "Show")) {
      rating->Show();
      Ref<RatingController> dialog = ratingController;
      // The dialog's object stays active until its closing fade has ended, so this waits for the
      // end of the fade and not just for the press.
      WaitUntil closed([dialog] { return !dialog || !dialog->gameObject()->activeSelf(); });
      co_await closed;
    }
  }

  if (Image* cover = imageLoading.get()) {
    cover->gameObject()->SetActive(true);
    cover->raycastTarget = true;
    co_await WaitForTween(UiTweens::Fade(*cover, 1, 0.1f));
  }

  // The preload step comes first so that whatever it sets up is in place when LoadNextLevelAction
  // runs.
  if (preload) preload();
  marks_.LevelChanged();
  if (LoadNextLevelAction) LoadNextLevelAction();

  if (!LevelLoadingFinished()) {
    WaitUntil loaded([this] { return LevelLoadingFinished(); });
    co_await loaded;
  }

  if (Image* cover = imageLoading.get()) {
    Ref<GameObject> object(cover->gameObject());
    cover->raycastTarget = false;  // as for the start screen: the new level takes strokes at once
    UiTweens::Fade(*cover, 0, 0.1f).OnComplete([object] {
      if (GameObject* g = object.get()) g->SetActive(false);
    });
  }
  // Until this is cleared, PlayLoadLevelAnimation turns down further requests and Next does
  // nothing.
  transitionRoutine_ = 0;
}

void CanvasController::ButtonPressNext() {
  // canPressNext stays true until the next OnLevelStart, so during the transition it is the second
  // test that refuses another press.
  if (!canPressNext || transitionRoutine_) return;
  AudioManager::PlaySFX(SFXId::Button);
  PlayLoadLevelAnimation({}, true);
  if (Image* next = buttonNext.get()) next->gameObject()->SetActive(false);
}

// ---- stage start and win -------------------------------------------------------------------

void CanvasController::OnLevelStart(int level, int id, const std::string& description) {
  // The number shown and the text key are separate: level 31 with id 4 puts 31 on the label and
  // looks up the task line under "4".
  marks_.StageStarted(level);

  const std::string key = std::to_string(id);
  if (Text* desc = textDesc.get()) {
    TextLocalize* loc = desc->GetComponent<TextLocalize>();
    std::optional<std::string> text;
    if (loc) {
      loc->key = key;
      loc->UpdateTextAndFont();
      text = loc->text;
    } else if (LocalizeManager* m = LocalizeManager::Existing()) {
      text = m->GetText(key);
    }
    // A missing or empty translation falls back to the description that came with the level.
    if (!text || text->empty()) desc->text = description;
  }
  if (Text* label = textLevel.get()) {
    if (TextLocalize* loc = label->GetComponent<TextLocalize>()) loc->SetPostFix(" " + std::to_string(level));
    else label->text = std::to_string(level);
  }
  ShowFolding(level);

  if (Image* hint = buttonHint.get()) {
    // A hint fade left over from the win would go on lowering the alpha and then hide the button
    // in play, so it is stopped before the colour is restored.
    Tweens().Kill(static_cast<Graphic*>(hint));
    hint->color = Color(1, 1, 1, 1);
    hint->gameObject()->SetActive(true);
  }
  if (GameObject* quick = quickEraserButton.get()) quick->SetActive(true);
  if (Image* next = buttonNext.get()) {
    // A fade from the last win must not make the hidden button pressable during play.
    Tweens().Kill(static_cast<Graphic*>(next));
    next->gameObject()->SetActive(false);
  }
  canPressNext = false;
  canPressHint = true;

  if (LevelFlow* flow = LevelFlow::current.get())
    if (flow->HasEraserAvailable()) ShowPopupUnlockEraser(flow->EraserAvailable());
}

// Hint fades out in 0.3 seconds. Next waits 0.6 and fades in for 0.35, so it can be pressed after
// about 0.95 seconds at the earliest, or later if an offer holds it.
void CanvasController::OnLevelWin() {
  marks_.LevelWon();
  canPressHint = false;
  if (Image* hint = buttonHint.get()) {
    Ref<Image> h(hint);
    UiTweens::Fade(*hint, 0, 0.3f).OnComplete([h] {
      if (Image* img = h.get()) {
        // Full alpha is put back before hiding, so the button is not left transparent for its next
        // showing.
        img->color = Color(1, 1, 1, 1);
        img->gameObject()->SetActive(false);
      }
    });
  }
  canPressNext = false;
  // Next comes up where it lies; a skin is chosen again with the next level.
  if (GameObject* quick = quickEraserButton.get()) quick->SetActive(false);
  if (Image* next = buttonNext.get()) {
    // The button is active but transparent from here on; canPressNext is what keeps an early press
    // from counting.
    next->gameObject()->SetActive(true);
    next->color = Color(1, 1, 1, 0);
    Ref<CanvasController> self(this);
    UiTweens::Fade(*next, 1, 0.35f).SetEase(Ease::OutCubic).SetDelay(0.6f).OnComplete([self] {
      CanvasController* c = self.get();
      if (!c) return;
      // An offer over the win screen holds Next until it has closed.
      auto release = [self] {
        if (CanvasController* cc = self.get()) cc->canPressNext = true;
      };
      WinOffer* offer = c->levelReward.get();
      // If there is no offer, or it declines by returning false, Next is released at once.
      // Otherwise the offer has been given the release callback and Next waits for it.
      if (!offer || !offer->OfferAfterWin(release)) c->canPressNext = true;
    });
  }
  if (UserData::current && UserData::current->hasVibrate) Vibration::Vibrate(10);
}

void CanvasController::HideHintButton() {
  if (Image* hint = buttonHint.get()) hint->gameObject()->SetActive(false);
}

// ---- cross-promotion -----------------------------------------------------------------------

void CanvasController::OpenCrossPromo(int index) {
  AudioManager::PlaySFX(SFXId::Button);
  // Negative numbers are ruled out before the cast to an unsigned size. With two titles only 0 and
  // 1 get through.
  if (!crossPromo || index < 0 || static_cast<size_t>(index) >= crossPromo->titles.size()) {
    log::Warning("CanvasController: no cross-promotion title {} in the build settings", index);
    return;
  }
  const CrossPromoTitle& title = crossPromo->titles[static_cast<size_t>(index)];
  if (!IsPackageId(title.storeId)) {
    log::Error("CanvasController: cross-promotion store id \"{}\" is not a package identifier", title.storeId);
    return;
  }
  // The event is logged before the store page opens. A title without an event name still opens its
  // page.
  if (!title.eventName.empty())
    if (TrackerController* tracker = TrackerController::Instance()) tracker->LogEvent(title.eventName);
  Store().OpenStorePage(StorePageUrl(title.storeId));
}

}  // namespace qv
