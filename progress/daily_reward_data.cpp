/*
 * Checks the daily reward list as it loads and works out from the player's record what the reward
 * screen shows. Faults within the list stop loading with an exception, while erasers the catalogue
 * lacks are gathered as messages by a separate check. The remaining functions decide whether a new
 * reward is due, the state of each day and how far the progress bar reaches, and none of them
 * changes the record.
 */
#include "progress/daily_reward_data.h"

#include <algorithm>
#include <limits>

#include "platform/core/log.h"
#include "foundation/date_text.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_DATA_ASSET(DailyRewardData)

void DailyRewardData::OnLoaded() {
  auto bad = [this](size_t i, const std::string& what) {
    throw ContentError(assetPath + ": ListReward[" + std::to_string(i) + "]: " + what);
  };
  if (ListReward.empty()) throw ContentError(assetPath + ": ListReward is empty");
  if (static_cast<int>(ListReward.size()) > kTrackDays)
    throw ContentError(assetPath + ": ListReward has " + std::to_string(ListReward.size()) + " days; the screen shows " +
                       std::to_string(kTrackDays));
  for (size_t i = 0; i < ListReward.size(); ++i) {
    const DailyReward& r = ListReward[i];
    if (!r.icon) bad(i, "'icon' is missing");
    if (r.rewardType == RewardType::Eraser) {
      // Quantity is checked only for the other reward types.
      if (r.eraser_id.empty()) bad(i, "an Eraser gift needs 'eraser_id'");
    } else if (r.quantity < 1) {
      bad(i, "'quantity' must be at least 1");
    }
  }
}

std::vector<std::string> DailyRewardData::Problems(const EraserPropertyPool& catalogue) const {
  std::vector<std::string> out;
  for (size_t i = 0; i < ListReward.size(); ++i) {
    const DailyReward& r = ListReward[i];
    if (r.rewardType == RewardType::Eraser && !catalogue.Get(r.eraser_id))
      out.push_back(assetPath + ": day " + std::to_string(i + 1) + " gives eraser '" + r.eraser_id +
                    "', which the eraser catalogue does not have");
  }
  return out;
}

double DaysSinceDailyClaim(const std::string& lastDay, std::chrono::year_month_day today) {
  auto last = ParseDate(lastDay);
  // A date that cannot be parsed counts as endlessly long ago, so the reward is due and the player
  // is not locked out.
  if (!last) return std::numeric_limits<double>::max();
  return DaysBetween(*last, today);
}

bool DailyRewardDue(const UserData& record, std::chrono::year_month_day today) {
  if (record.lastDayGetDailyReward.empty()) return true;
  return DaysSinceDailyClaim(record.lastDayGetDailyReward, today) >= 1.0;
}

DailyRewardStatus DailyRewardStatusOf(int i, const UserData& record) {
  // The record counts days from 1 and i from 0. With DayGetDailyReward at 3, entries 0 and 1 are
  // received, entry 2 is available if ready, and the rest are unavailable.
  const int next = record.DayGetDailyReward - 1;
  if (i < next) return DailyRewardStatus::Received;
  if (i == next && record.readyGetDailyReward) return DailyRewardStatus::Available;
  return DailyRewardStatus::Unavailable;
}

// The bar stops half a step short of the day while its reward waits, and a step and a half short
// otherwise: day 3 gives 2.5 steps or 1.5. From the track's last day on, it is full.
float DailyProgressTarget(int dayGet, bool available, float maxProgress) {
  if (dayGet > DailyRewardData::kTrackDays - 1) return maxProgress;
  const float step = maxProgress / DailyRewardData::kTrackDays;
  // Day 1 already claimed today has no part of a step to show.
  return std::max(0.0f, step * (static_cast<float>(dayGet) - (available ? 0.5f : 1.5f)));
}

}  // namespace qv
