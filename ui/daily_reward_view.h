#pragma once
// The daily reward screen: the seven days of the track from the bottom up beside a bar that
// grows to today, the gift of the day ready to claim and the others received or locked.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "platform/ui/ui.h"
#include "progress/daily_reward_data.h"
#include "ui/main_screen.h"

namespace qv {

class DailyRewardView;
class EraserPropertyPool;
class UserData;

class ItemDailyReward : public Component {
  QV_COMPONENT(ItemDailyReward)
 public:
  // Authored.
  Ref<Text> txtDay;
  Ref<Image> itemDay;
  Ref<Image> iconCheck;
  Ref<Image> iconReward;
  Ref<Button> btnItem;
  SpritePtr normalDay, receivedDay, iconDone, iconLock, boxToday, boxAnotherDay;
  Color colorToday{1};
  Color colorAnotherDay{0.62f, 0.6f, 0.68f, 1};

  // Run-time.
  DailyReward data;
  DailyRewardStatus status = DailyRewardStatus::Unavailable;
  TweenHandle anim;  // the attention pulse of an available gift

  static constexpr float kPulseScale = 1.12f;
  static constexpr float kPulseTime = 0.45f;

  void Reflect(FieldVisitor& v) override;
  void OnDisable() override;

  void InitItem(const DailyReward& data, int day, DailyRewardStatus status);
  void Claim();

  DailyRewardView* owner = nullptr;  // set by the screen before InitItem

 private:
  void Look(SpritePtr dayBox, SpritePtr mark, SpritePtr box, const Color& tint, bool enabled);
  void SetAnimation(bool on);
  int listener_ = 0;
};

class DailyRewardView : public Component, public DailyRewardScreen {
  QV_COMPONENT(DailyRewardView)
 public:
  // Authored.
  std::shared_ptr<DailyRewardData> data;
  Ref<CanvasGroup> canvasGroup;
  Ref<ScrollRect> scroll;
  std::vector<Ref<ItemDailyReward>> itemsDailyReward;
  Ref<Image> progress;
  float maxProgress = 1000;
  Ref<Button> btnBack;
  std::shared_ptr<EraserPropertyPool> eraserPropertyPool;  // the shipped catalogue when unset

  // Run-time.
  std::shared_ptr<UserData> userData;

  static constexpr float kFadeTime = 0.5f;
  static constexpr float kBarTime = 0.4f;

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  bool IsAvailable() override;
  void InitView() override;
  void OnClickBack();

  const EraserPropertyPool& catalogue();

 private:
  UserData* Record();
};

}  // namespace qv
