#pragma once
// The main screen over the puzzle: level label and task line, hint / skip / next / eraser /
// daily-reward / remove-ads buttons with their badges, the settings group, the start loading
// screen and the cover faded in between levels. The game controller drives it through
// MainScreen; the record refreshes its badges through MainScreenLink.
//
// Dialogs, select screens and the eraser and daily-reward screens are reached through the typed
// references below (the screens still to come through their interfaces in ui/main_screen.h).
// Until a screen is in the scene its reference is empty and every call to it is skipped with an
// information line (an unset rating dialog counts as closed).
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/current_instance.h"
#include "platform/core/engine.h"
#include "platform/core/random_seed.h"
#include "platform/core/tween.h"
#include "platform/render/render.h"
#include "progress/progress_hooks.h"
#include "ui/main_screen.h"
#include "ui/main_screen_parts.h"

namespace qv {

class Button;
class CanvasGroup;
class GDPRScript;
class Image;
class InputField;
class Text;
class TextLocalize;
class EraserProperty;
class LanguageController;
class LevelViewController;
class RatingController;
class WarningController;

// Another title of ours advertised on the main screen: its store id and the analytics event
// sent when its button is pressed.
struct CrossPromoTitle {
  std::string storeId;
  std::string eventName;
  void Reflect(FieldVisitor& v) {
    v("storeId", storeId);
    v("eventName", eventName);
  }
};

// content/config/cross_promo.json: the build's cross-promotion settings.
class CrossPromoConfig : public DataAsset {
  QV_DATA_ASSET(CrossPromoConfig)
 public:
  std::vector<CrossPromoTitle> titles;
  void Reflect(FieldVisitor& v) override { v("titles", titles); }
  void OnLoaded() override;
};

class CanvasController : public Component,
                         public CurrentInstance<CanvasController>,
                         public MainScreen,
                         public MainScreenLink {
  QV_COMPONENT(CanvasController)
 public:
  static CanvasController* current() { return Held(); }

  // ---- authored
  Ref<GDPRScript> gdprManager;
  Ref<CanvasGroup> canvasGroupLoadingStart;
  Ref<Image> imageLoadingBar;
  Ref<Image> imageLoading;
  Ref<TextLocalize> txtVersion;
  Ref<Text> textDesc;
  Ref<Text> textLevel;
  Ref<Button> settingButton;
  Ref<Button> btnEraser;
  Ref<Image> buttonNext;
  Ref<Image> buttonHint;
  Ref<GameObject> quickEraserButton;  // the quick eraser picker's button: Next covers it on a win
  Ref<Image> buttonRemoveAds;
  Ref<GameObject> vibration;
  Ref<Image> vibrationImage;
  SpritePtr vibrationActive;
  SpritePtr vibrationDeactive;
  Ref<GameObject> sfxParent;
  Ref<GameObject> sfxEnabledButton;
  Ref<GameObject> sfxDisabledButton;
  Ref<GameObject> bgmParent;
  Ref<GameObject> bgmEnabledButton;
  Ref<GameObject> bgmDisabledButton;
  Ref<GameObject> languageParent;
  Ref<EraserCollectionScreen> eraserView;
  Ref<EraserUnlockBanner> popupUnlockEraser;
  Ref<GameObject> notiUnlockEraser;
  Ref<GameObject> notiSkip;
  Ref<Text> txtSkip;
  Ref<GameObject> objAdsSkip;
  Ref<Button> btnSkip;
  Ref<Button> btnDailyReward;
  Ref<DailyRewardScreen> dailyRewardView;
  Ref<GameObject> notiDailyRerward;
  Ref<GameObject> notiHint;
  Ref<GameObject> objAdsHint;
  Ref<Text> txtHint;
  Ref<RatingController> ratingController;
  Ref<WarningController> warningController;
  Ref<LanguageController> languageController;
  Ref<LevelViewController> levelViewController;
  Ref<EventLevelSelect> eventLevelViewController;
  Ref<InputField> inputField;
  Ref<QuickEraserPopup> eraserPopup;
  std::shared_ptr<CrossPromoConfig> crossPromo;
  // Completion ticks (see CompletionMarks), made under markAnchor.
  std::shared_ptr<Prefab> levelMark;
  std::shared_ptr<Prefab> stageMark;
  Ref<GameObject> markAnchor;
  // Past the last authored level: the small 'Replay' tag beside the level label, and the note,
  // shown once, that every puzzle has been seen.
  Ref<GameObject> replayTag;
  Ref<GameObject> noteAllPuzzles;
  float noteSeconds = 3.5f;
  static constexpr const char* kAllPuzzlesSeenKey = "seen_every_puzzle";
  Ref<WinOffer> levelReward;  // the level reward offer after a win

  void Reflect(FieldVisitor& v) override;

  // ---- run-time
  bool sfxEnabled = true;
  bool bgmEnabled = true;
  bool settingActive = false;
  bool canPressNext = false;
  bool canPressHint = false;
  bool canPressSetting = true;
  bool canCloseEraserPopup = false;
  bool canOpenEraserPopup = true;

  static constexpr const char* kSfxKey = "sfx";
  static constexpr const char* kBgmKey = "bgm";
  static constexpr const char* kCmpKey = "CMP";

  void Awake() override;
  void Start() override;
  void OnDisable() override;
  void OnDestroy() override;

  // ---- called by the level flow and the other screens
  void PlayLoadStartAnimation(std::function<void()> completeAction) override;
  void PlayLoadLevelAnimation(std::function<void()> preloadLevelEvent = {}, bool showRating = true);
  void OnLevelStart(int level, int id, const std::string& description) override;
  void OnLevelWin() override;
  void HideHintButton() override;
  void UpdateHintStatus() override;
  void UpdateSkipStatus() override;
  void CheckShowNotiDailyReward();
  void ShowNotiUnlockEraser(bool show);
  void ShowPopupUnlockEraser(const std::shared_ptr<EraserProperty>& eraser);
  void ShowDailyRewardView();
  void ShowWarning();

  // ---- button handlers
  void ButtonPressedHint();
  void ButtonPressNext();
  void OnClickSkip();
  void OnClickEraser();
  void OnClickDailyReward();
  void ButtonPressedSetting();
  void ButtonPressSFX();
  void ButtonPressMusic();
  void OnClickVibration();
  void ShowLanguagePopup();
  void ShowLevelPopup();
  void ShowEventLevelPopup();
  void SetEraserPopupVisible(bool visible);
  void ButtonPressedRemovedAds();
  void GoToLevel();
  // Opens the store page of cross-promotion title `index` of `crossPromo` and logs its event.
  void OpenCrossPromo(int index);

  // A typed level number: a signed decimal integer, blanks around it allowed.
  static bool ParseLevelNumber(const std::string& text, int& out);

  // Answers every dialog of the main screen that takes input as a player who wants to go on
  // would: the rating offer with Later, the warning with its button, the language popup with
  // Close. Returns how many it answered. For automated play.
  int DeclineDialogs();

  // State the tests and the automated player look at.
  bool IsTransitionRunning() const { return transitionRoutine_ != 0; }
  bool IsStartLoadingRunning() const { return startRoutine_ != 0; }

 private:
  static void SaveSettings();
  // The tag and the one-time note for a level number past the authored ones.
  void ShowFolding(int level);
  Routine LoadStartRoutine(std::function<void()> completeAction);
  Routine LevelTransitionRoutine(std::function<void()> preload, bool showRating);
  bool LevelLoadingFinished() const;
  bool ShouldOfferRating() const;
  void ApplySoundFaces();
  void ApplyMusicFaces();
  void ApplyVibrationFace();
  void OpenSettings();
  void CloseSettings();
  float Uniform(float lo, float hi);
  // A screen that may not be in the scene yet; none (with an information line) when it is not.
  template <class T>
  static T* Present(const Ref<T>& screen, const char* field, const char* operation) {
    T* s = screen.get();
    if (!s) log::Info("CanvasController: no {} in the scene yet; {} skipped", field, operation);
    return s;
  }

  std::uint64_t startRoutine_ = 0;
  std::uint64_t transitionRoutine_ = 0;
  std::mt19937 rng_{NextRandomSeed()};
  std::vector<int> listeners_;  // ids of the click listeners added on first activation
  // In fan order; each member pops out after the one before it and folds back before it.
  SettingsFan settingsFan_{{
      {sfxParent, 0.00f, 0.15f},
      {bgmParent, 0.05f, 0.10f},
      {vibration, 0.10f, 0.05f},
      {languageParent, 0.15f, 0.00f},
  }};
  CompletionMarks marks_{levelMark, stageMark, markAnchor};
};

}  // namespace qv
