#pragma once
// The level reward popup: one skin offered for one rewarded advertisement, with a pulsing claim
// button and a decline control that appears only after a pause. LevelRewardHost opens it over
// the win screen after every fifth main-track level while an advertisement skin is still
// locked, and lets the player go on once it has closed.
#include <functional>
#include <memory>

#include "platform/core/animation_curve.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "ui/main_screen.h"

namespace qv {

class EraserProperty;
class EraserPropertyPool;
class EraseBrushController;

class RewardController : public Component {
  QV_COMPONENT(RewardController)
 public:
  // Authored.
  Ref<CanvasGroup> canvasGroup;
  Ref<CanvasGroup> loseItCanvasGroup;
  Ref<RectTransform> ribbonTransform;
  Ref<RectTransform> claimTransform;
  AnimationCurve claimTweenCurve;
  Ref<Image> eraserImage;
  std::shared_ptr<EraserProperty> eraserProperty;
  Ref<EraseBrushController> brushController;

  // Run-time.
  TweenHandle claimTween;
  std::function<void()> closedAction;  // runs once after each Close

  static constexpr float kBox = 330;
  static constexpr float kLoseDelay = 3.0f;
  static constexpr float kLoseFade = 0.35f;
  static constexpr float kPulseScale = 1.03f;
  static constexpr float kPulseTime = 1.0f;
  static constexpr const char* kAdPosition = "unlock_eraser_reward";

  void Reflect(FieldVisitor& v) override;

  void Show();
  void Claim();
  void Lose();
  void Close();
  bool IsOpen() const;
};

class LevelRewardHost : public Component, public WinOffer {
  QV_COMPONENT(LevelRewardHost)
 public:
  Ref<RewardController> rewardController;
  std::shared_ptr<EraserPropertyPool> eraserPropertyPool;  // the shipped catalogue when unset
  int levelInterval = 5;

  void Reflect(FieldVisitor& v) override;

  // After the win of main-track level `won` (the record has moved on to the next): the skin
  // offered, or none.
  std::shared_ptr<EraserProperty> OfferFor(int won) const;
  bool OfferAfterWin(std::function<void()> closed) override;
};

}  // namespace qv
