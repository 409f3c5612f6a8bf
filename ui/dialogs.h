#pragma once
// Modal dialogs of the main screen: the rating offer, the quit question, the warning shown when a
// rewarded advertisement cannot be shown, and the language popup. Each opens by fading its group in with input off and takes
// input once the fade ends; a dimming image behind it fades to a light shade with it.
#include <vector>

#include "foundation/localize.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace qv {

class Dialog : public Component {
 public:
  Ref<CanvasGroup> canvasGroup;
  Ref<Image> bgImage;

  static constexpr float kDimAlpha = 0.117647f;  // 30 of 255
  static constexpr float kDimTime = 0.15f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("canvasGroup", canvasGroup);
    v("bgImage", bgImage);
  }
  bool IsOpen() const;

 protected:
  void OpenDialog(float duration);
  // Gone at once: input off and invisible, deactivated when a fade of `duration` ends.
  void CloseAtOnce(float duration);
  // Fades out from where it is over `duration`, then deactivates.
  void CloseFading(float duration);
  void Dim(float alpha);
};

// Offered by the level transition after listed levels: five stars (preselected) and Submit, or
// Yes and No. Four stars or more, or Yes, mark the player as having rated and start the store's
// review flow; when that fails the store page opens instead.
class RatingController : public Dialog {
  QV_COMPONENT(RatingController)
 public:
  bool isStarRate = true;
  std::vector<Ref<Image>> starImages;
  SpritePtr imageStarNormal;
  SpritePtr imageStarSelected;
  int score = 5;

  static constexpr float kOpenTime = 0.3f;

  void Reflect(FieldVisitor& v) override {
    Dialog::Reflect(v);
    v("isStarRate", isStarRate);
    v("starImages", starImages);
    v("imageStarNormal", imageStarNormal);
    v("imageStarSelected", imageStarSelected);
  }
  void Show();
  void SelectStar(int scr);
  void Submit();
  void Yes();
  void No();
  void CloseButtonPress();
  void Close() { CloseAtOnce(kOpenTime); }

 private:
  Routine ReviewRoutine();
  void StartReview(bool closeWhenDone);
};

// Asks whether to leave the game; Yes quits through the engine, which saves the record.
class QuitGameController : public Dialog {
  QV_COMPONENT(QuitGameController)
 public:
  static constexpr float kOpenTime = 0.2f;
  void Show() { OpenDialog(kOpenTime); }
  void YesButtonPress();
  void NoButtonPress();
  void CloseButtonPress();
  void Close() { CloseAtOnce(kOpenTime); }
  // The desktop's Escape and the phone's back key: opens the question, or answers No to it.
  void BackKey();
};

class WarningController : public Dialog {
  QV_COMPONENT(WarningController)
 public:
  static constexpr float kOpenTime = 0.2f;
  void Show() { OpenDialog(kOpenTime); }
  void CloseButtonPress();
  void Close() { CloseAtOnce(kOpenTime); }
};

// One language of the popup; its own image is its face.
class LanguageSelection : public Component {
  QV_COMPONENT(LanguageSelection)
 public:
  LanguageType language = LanguageType::ENGLISH;

  static constexpr Color kSelected{1, 0.7490196f, 0.9137255f, 1};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("language", language);
  }
  void Select();
  void Deselect();
};

class LanguageController : public Dialog {
  QV_COMPONENT(LanguageController)
 public:
  std::vector<Ref<LanguageSelection>> selections;
  Ref<LanguageSelection> current;

  static constexpr float kOpenTime = 0.3f;

  void Reflect(FieldVisitor& v) override {
    Dialog::Reflect(v);
    v("selections", selections);
  }
  void Show();
  void SelectLanguage(int selectionId);
  void Close();
};

}  // namespace qv
