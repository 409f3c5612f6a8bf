#pragma once
// The eraser collection: one button per catalogue skin. Opening it applies the unlock rules;
// a press picks an unlocked skin, buys a locked advertisement skin with a rewarded
// advertisement, or sends a locked daily-reward skin to the daily reward screen.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "ui/main_screen.h"

namespace qv {

class EraserProperty;
class EraserPropertyPool;
class UserData;

class ButtonEraser : public Component {
  QV_COMPONENT(ButtonEraser)
 public:
  // Authored.
  Ref<Button> thisButton;
  Ref<Image> imgButton;
  Ref<Image> eraserImg;
  Ref<Text> txtLevel;
  Ref<GameObject> objCurrent;
  Ref<GameObject> objAds;
  SpritePtr currentSprite;
  SpritePtr normalprite;
  Color colorNormal{1};
  Color colorDisable{0.55f, 0.55f, 0.6f, 1};

  // Run-time.
  std::shared_ptr<UserData> userData;
  bool isUnlocked = false;
  bool isCurrent = false;
  std::shared_ptr<EraserProperty> eraser;
  TweenHandle tweenScale;

  static constexpr float kMarkerTime = 0.3f;

  void Reflect(FieldVisitor& v) override;
  void OnEnable() override;
  void OnDisable() override;

  void InitButton(const std::shared_ptr<EraserProperty>& eraser);
  void UpdateStatus();
  void OnClickEraser();

 private:
  void NormalLook();
  void CurrentLook();
  void Tint(const Color& c);
  void Caption(const char* key, const std::string& postFix);
  void Unlocked();  // the unlocked set-up shared by the three types
};

class ErasersView : public Component, public EraserCollectionScreen {
  QV_COMPONENT(ErasersView)
 public:
  // Authored.
  std::vector<Ref<ButtonEraser>> listErasers;
  Ref<Button> btnBack;
  Ref<CanvasGroup> canvasGroup;
  std::shared_ptr<EraserPropertyPool> eraserPropertyPool;  // the shipped catalogue when unset

  static constexpr float kFadeTime = 0.5f;

  static ErasersView* Instance() { return instance_.get(); }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnDestroy() override;
  void OnEnable() override;
  void OnDisable() override;

  void InitView() override;
  void UpdateCurrentEraser();
  void OnClickBack();

 private:
  void LogScreen(bool opening);
  static inline Ref<ErasersView> instance_;
};

}  // namespace qv
