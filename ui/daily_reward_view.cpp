/*
 * Turns the player's record into a row of day tiles and pays out the gift that is due. The screen
 * works out a status for each tile and passes it the reward, the day number and itself as owner;
 * the tile then dresses itself and takes presses only while its gift can be claimed. A claim
 * changes UserData::current, saves it and redraws just that tile, without building the screen
 * again. The owner must be set before a tile is filled, since a claimed eraser is looked up in the
 * owner's catalogue.
 */
#include "ui/daily_reward_view.h"

#include "foundation/audio_manager.h"
#include "foundation/localize.h"
#include "platform/core/log.h"
#include "platform/render/object_tweens.h"
#include "foundation/date_text.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"
#include "ui/screen_fade.h"

namespace qv {

// ---- one day --------------------------------------------------------------------------------

void ItemDailyReward::Reflect(FieldVisitor& v) {
  // Only the authored fields are visited. The reward, status, pulse and owner are filled in at run
  // time.
  Component::Reflect(v);
  v("txtDay", txtDay);
  v("itemDay", itemDay);
  v("iconCheck", iconCheck);
  v("iconReward", iconReward);
  v("btnItem", btnItem);
  v("normalDay", normalDay);
  v("receivedDay", receivedDay);
  v("iconDone", iconDone);
  v("iconLock", iconLock);
  v("boxToday", boxToday);
  v("boxAnotherDay", boxAnotherDay);
  v("colorToday", colorToday);
  v("colorAnotherDay", colorAnotherDay);
}

// Resetting the id lets Look add the handler again. A tile that is switched back on has neither
// handler nor pulse until InitItem runs.
void ItemDailyReward::OnDisable() {
  if (Button* b = btnItem.get()) b->onClick.RemoveListener(listener_);
  listener_ = 0;
  SetAnimation(false);
}

// The old pulse is stopped and the scale put back to 1 first, so a pulse cut off halfway leaves no
// enlarged picture. A new one swings between 1 and 1.12 without end, 0.45 seconds each way.
void ItemDailyReward::SetAnimation(bool on) {
  anim.Kill();
  Image* pic = iconReward.get();
  if (!pic) return;
  pic->transform().localScale = Vec3(1, 1, 1);
  if (on)
    anim = tw::Scale(pic->transform(), Vec3(kPulseScale, kPulseScale, 1), kPulseTime)
               .SetEase(Ease::InOutQuad)
               .SetLoops(-1, LoopType::Yoyo);
}

void ItemDailyReward::Look(SpritePtr dayBox, SpritePtr mark, SpritePtr box, const Color& tint, bool enabled) {
  if (Image* d = itemDay.get()) d->sprite = std::move(dayBox);
  // A null mark hides the tick image. The mark is tested before it is moved from, as it is empty
  // afterwards.
  if (Image* check = iconCheck.get()) {
    check->gameObject()->SetActive(mark != nullptr);
    if (mark) {
      check->sprite = std::move(mark);
      check->SetNativeSize();
    }
  }
  if (Button* b = btnItem.get()) {
    if (auto* face = b->GetComponent<Image>()) {
      face->sprite = std::move(box);
      face->color = tint;
    }
    b->interactable = enabled;
    // The claim handler is there exactly while the button is enabled.
    if (enabled && !listener_) {
      Ref<ItemDailyReward> self(this);
      listener_ = b->onClick.AddListener([self] {
        if (ItemDailyReward* item = self.get()) item->Claim();
      });
    } else if (!enabled && listener_) {
      b->onClick.RemoveListener(listener_);
      listener_ = 0;
    }
  }
  if (Image* pic = iconReward.get()) pic->color = tint;
}

void ItemDailyReward::InitItem(const DailyReward& d, int day, DailyRewardStatus s) {
  data = d;
  status = s;
  if (Text* caption = txtDay.get()) {
    const LocalizeManager* m = LocalizeManager::Existing();
    // Without a manager or a translation the caption falls back to the English word, as in "Day
    // 3", and without a manager the font stays as authored.
    auto word = m ? m->GetText("day") : std::nullopt;
    caption->text = (word ? *word : std::string("Day")) + " " + std::to_string(day);
    if (m)
      if (FontPtr f = m->GetFont()) caption->font = f;
  }
  if (Image* pic = iconReward.get()) {
    pic->sprite = data.icon;
    pic->preserveAspect = true;
  }
  // Available and Received use the same two boxes. They differ in the tick, the tint, the pulse
  // and whether the button is enabled.
  switch (s) {
    case DailyRewardStatus::Available:
      Look(receivedDay, nullptr, boxToday, colorToday, true);
      SetAnimation(true);
      break;
    case DailyRewardStatus::Received:
      Look(receivedDay, iconDone, boxToday, colorAnotherDay, false);
      SetAnimation(false);
      break;
    case DailyRewardStatus::Unavailable:
      Look(normalDay, iconLock, boxAnotherDay, colorAnotherDay, false);
      SetAnimation(false);
      break;
  }
}

void ItemDailyReward::Claim() {
  // The status is checked here as well as through the button, so a second call after a claim gives
  // nothing.
  if (status != DailyRewardStatus::Available || !UserData::current) return;
  UserData& record = *UserData::current;
  switch (data.rewardType) {
    case RewardType::ItemSkip: record.UpdateSkip(data.quantity); break;
    case RewardType::ItemHint: record.UpdateHint(data.quantity); break;
    case RewardType::Eraser: {
      record.UnlockEraser(data.eraser_id);
      // The gift is the id; without a catalogue entry there is no picture to celebrate it with.
      std::shared_ptr<EraserProperty> skin = owner ? owner->catalogue().Get(data.eraser_id) : nullptr;
      if (!skin) log::Warning("Daily reward: eraser '{}' is not in the catalogue; unlocked without a banner", data.eraser_id);
      else if (CanvasController* cc = CanvasController::current()) cc->ShowPopupUnlockEraser(skin);
      break;
    }
  }
  // Moves the track on by one day: a count of 2 becomes 3. The count, the cleared ready flag and
  // today's date belong together and are all set before the save.
  record.DayGetDailyReward += 1;
  status = DailyRewardStatus::Received;
  Look(receivedDay, iconDone, boxToday, colorAnotherDay, false);
  SetAnimation(false);
  record.readyGetDailyReward = false;
  record.lastDayGetDailyReward = FormatDate(LocalToday());
  UserData::Save();  // a gift claimed is not claimed twice after a crash
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::ClaimReward);
}

// ---- the screen -----------------------------------------------------------------------------

void DailyRewardView::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("data", data);
  v("canvasGroup", canvasGroup);
  v("scroll", scroll);
  v("itemsDailyReward", itemsDailyReward);
  v("progress", progress);
  v("maxProgress", maxProgress);
  v("btnBack", btnBack);
  v("eraserPropertyPool", eraserPropertyPool);
}

void DailyRewardView::Awake() {
  // A mismatch is only logged here. InitView goes by the shorter of the two lists, so 7 tiles for
  // a track of 10 show the first 7 days.
  if (data && itemsDailyReward.size() < data->ListReward.size())
    log::Warning("DailyRewardView: {} days on the screen for a track of {}", itemsDailyReward.size(),
                 data->ListReward.size());
}

// Added at each enabling and removed in OnDisable, so reopening the screen does not stack up
// handlers that would each run OnClickBack.
void DailyRewardView::OnEnable() {
  Ref<DailyRewardView> self(this);
  if (Button* b = btnBack.get())
    b->onClick.AddListener([self] {
      if (DailyRewardView* v = self.get()) v->OnClickBack();
    });
}

void DailyRewardView::OnDisable() {
  // This clears every listener on the back button, including any that other code has added to it.
  if (Button* b = btnBack.get()) b->onClick.RemoveAllListeners();
}

const EraserPropertyPool& DailyRewardView::catalogue() {
  // An authored pool takes precedence. The shipped one is fetched on first use and kept; it must
  // exist, because the result is returned by reference.
  if (!eraserPropertyPool) eraserPropertyPool = EraserPropertyPool::Shipped();
  return *eraserPropertyPool;
}

// The first record found is kept for the life of the screen. While there is none, each call looks
// again.
UserData* DailyRewardView::Record() {
  if (!userData) userData = UserData::current;
  return userData.get();
}

bool DailyRewardView::IsAvailable() {
  UserData* record = Record();
  return record && DailyRewardDue(*record, LocalToday());
}

void DailyRewardView::InitView() {
  // The object is activated before the fade is set up, and any fade still running on the group is
  // stopped so that two do not drive its alpha at once.
  gameObject()->SetActive(true);
  if (CanvasGroup* group = canvasGroup.get()) {
    Tweens().Kill(group);
    group->alpha = 0;
    group->interactable = true;
    UiTweens::Fade(*group, 1, kFadeTime);
  }
  UserData* record = Record();
  if (!record || !data) {
    log::Warning("DailyRewardView: {}; nothing to show", record ? "no reward track" : "no player record");
    return;
  }
  // Once true, the flag stays true until Claim clears it, so the date is compared only while it is
  // false. This has to come before the loop, which derives each status from the record.
  if (!record->readyGetDailyReward)
    record->readyGetDailyReward = DaysSinceDailyClaim(record->lastDayGetDailyReward, LocalToday()) >= 1.0;

  if (ScrollRect* list = scroll.get()) list->SetVerticalNormalizedPosition(0);
  bool available = false;
  const size_t days = std::min(itemsDailyReward.size(), data->ListReward.size());
  for (size_t i = 0; i < days; ++i) {
    const DailyRewardStatus status = DailyRewardStatusOf(static_cast<int>(i), *record);
    if (status == DailyRewardStatus::Available) {
      available = true;
      // The list starts at the bottom, where the first days are. From index 4, the fifth day, it
      // jumps to the top so that the gift to claim is in view; the fourth day leaves it at the
      // bottom.
      if (i >= 4)
        if (ScrollRect* list = scroll.get()) list->SetVerticalNormalizedPosition(1);
    }
    if (ItemDailyReward* item = itemsDailyReward[i].get()) {
      item->owner = this;
      item->InitItem(data->ListReward[i], static_cast<int>(i) + 1, status);
    }
  }

  if (Image* bar = progress.get())
    if (RectTransform* rt = bar->rectTransform()) {
      // The bar is set to zero height and grows to the target with its width unchanged. It is
      // worked out only here, so a claim does not move it until the screen is opened again.
      const float target = DailyProgressTarget(record->DayGetDailyReward, available, maxProgress);
      Tweens().Kill(rt);
      rt->sizeDelta.y = 0;
      UiTweens::SizeDelta(*rt, Vec2(rt->sizeDelta.x, target), kBarTime);
    }
}

void DailyRewardView::OnClickBack() {
  if (AudioManager* audio = AudioManager::Instance()) audio->PlaySFXOneShot_Internal(SFXId::Button);
  // When FadeOutAndHide returns false the press ends here and the main screen's badge is not
  // refreshed.
  if (!FadeOutAndHide(*gameObject(), canvasGroup.get(), kFadeTime)) return;
  if (CanvasController* cc = CanvasController::current()) cc->CheckShowNotiDailyReward();
}

QV_REGISTER_COMPONENT(ItemDailyReward)
QV_REGISTER_COMPONENT(DailyRewardView)

}  // namespace qv
