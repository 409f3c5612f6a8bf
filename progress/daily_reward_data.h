#pragma once
// The daily reward track: one gift per calendar day of play, always the next one, authored as
// content (content/daily/daily_reward_data.json). The calendar rules live here beside the data,
// so the screen and the main screen's badge read the same answer.
#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflect.h"
#include "platform/core/content.h"
#include "platform/render/render.h"

namespace qv {

class UserData;
class EraserPropertyPool;

enum class RewardType : std::int32_t { Eraser = 0, ItemHint = 1, ItemSkip = 2 };
QV_NAMED_ENUM(RewardType, "Eraser", "ItemHint", "ItemSkip")

enum class DailyRewardStatus : std::int32_t { Available = 0, Unavailable = 1, Received = 2 };
QV_NAMED_ENUM(DailyRewardStatus, "Available", "Unavailable", "Received")

struct DailyReward {
  RewardType rewardType = RewardType::ItemHint;
  int quantity = 1;        // items, for ItemHint and ItemSkip
  std::string eraser_id;   // catalogue id, for Eraser
  SpritePtr icon;

  void Reflect(FieldVisitor& v) {
    v("rewardType", rewardType);
    v("quantity", quantity);
    v("eraser_id", eraser_id);
    v("icon", icon);
  }
};

class DailyRewardData : public DataAsset {
  QV_DATA_ASSET(DailyRewardData)
 public:
  static constexpr const char* kPath = "daily/daily_reward_data.json";
  // The screen's bar is laid out for a week.
  static constexpr int kTrackDays = 7;

  std::vector<DailyReward> ListReward;  // entry i is the gift of day i + 1

  void Reflect(FieldVisitor& v) override { v("ListReward", ListReward); }
  void OnLoaded() override;

  // What a catalogue cannot honour: an Eraser gift naming no skin of it. One line each.
  std::vector<std::string> Problems(const EraserPropertyPool& catalogue) const;
};

// Whole days from the last claim to `today`; a text that does not parse counts as long ago.
double DaysSinceDailyClaim(const std::string& lastDay, std::chrono::year_month_day today);
// A claim is due by the calendar (the main screen's badge). The track position is not read.
bool DailyRewardDue(const UserData& record, std::chrono::year_month_day today);
// The look of day index `i` (0-based) for the record's position.
DailyRewardStatus DailyRewardStatusOf(int i, const UserData& record);
// Height the progress bar grows to.
float DailyProgressTarget(int dayGet, bool available, float maxProgress);

}  // namespace qv
