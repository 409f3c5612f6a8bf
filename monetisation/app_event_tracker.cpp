/*
 * Turns game and ad events into tracker records and attribution events. Milestones compare a value
 * in the player record with a small table; a match logs the milestone and then sends the
 * attribution event whose token is filed under the same name. Tokens are loaded on first use and
 * cached, and a table that cannot be used becomes one of empty tokens, for which sending is
 * skipped. Without a player record, milestones are skipped with a warning.
 */
#include "monetisation/app_event_tracker.h"

#include <charconv>

#include "monetisation/tracker_controller.h"
#include "platform/core/number_text.h"
#include "platform/services/attribution.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_DATA_ASSET(AttributionTokens)

namespace {

// The position of a name here is the position of its token in the tokens array, and Reflect,
// OnLoaded and Of all depend on that. The names also have to match the text of the milestone
// enumerators and the strings given to OneOff.
constexpr std::array<const char*, AttributionTokens::kCount> kNames = {
    "fs_forced_ads_5",        "fs_forced_ads_8",         "fs_forced_ads_10",        "fs_forced_ads_12",
    "fs_forced_ads_16",       "fs_forced_ads_20",        "fs_forced_ads_30",        "fs_forced_ads_40",
    "fs_rewarded_ads_1",      "fs_rewarded_ads_2",       "fs_rewarded_ads_3",       "fs_rewarded_ads_4",
    "fs_rewarded_ads_5",      "fs_banner_ad_success_15", "fs_banner_ad_success_20", "fs_banner_ad_success_25",
    "fs_banner_ad_success_30", "fs_banner_ad_success_35", "fs_level_win_5",         "fs_level_win_10",
    "fs_level_win_15",        "fs_level_win_20",         "fs_level_win_25",         "fs_total_session_1",
    "fs_total_session_2",     "fs_total_session_3",      "fs_total_session_4",      "fs_total_session_5",
    "win_level_50",           "win_level_100",           "win_level_150",           "use_5_hints",
    "rewarded_ads_7",         "active_day_3",
};

std::shared_ptr<AttributionTokens>& TokenTable() {
  static std::shared_ptr<AttributionTokens> t;
  return t;
}

struct MilestoneRow {
  // The exact value that triggers the event. For counted milestones this is the count before it is
  // raised, so it is one less than the number in the event's name.
  int n;
  ML_EVENT_TYPE event;
};

// Sends the row's milestone (no readiness test) and then its attribution event.
void SendMilestone(ML_EVENT_TYPE event) {
  Tracker::LogEventML(event);
  // The enumerator's text is the lookup key. One that is not in the name list gives an empty
  // token, and only the attribution event is skipped.
  AppEventTracker::PushEventAttribution(AppEventTracker::Tokens().Of(EnumText(event)));
}

template <size_t N>
void MatchRow(int n, const MilestoneRow (&rows)[N]) {
  // Matches on equality, not on a threshold: a value that jumps from 4 to 6 never triggers the row
  // for 5.
  for (const auto& r : rows)
    if (r.n == n) {
      SendMilestone(r.event);
      return;
    }
}

// Returns null after a warning when no player is loaded; callers must test for it. The argument is
// only the name shown in the log.
UserData* Record(const char* call) {
  auto* r = UserData::current.get();
  if (!r) log::Warning("AppEventTracker.{}: no player record loaded; milestone skipped", call);
  return r;
}

// Advances a record counter and matches the value it had before.
template <size_t N>
void CountMilestone(const char* call, int UserData::*counter, const MilestoneRow (&rows)[N]) {
  auto* r = Record(call);
  if (!r) return;
  // With a stored count of 4, the fifth call matches the row for 4, which is fs_forced_ads_5 in
  // the interstitial table, and leaves 5 behind. The new count is stored before anything is sent.
  int n = r->*counter;
  r->*counter = n + 1;
  MatchRow(n, rows);
}

// Sends an attribution event only, and only when the tracker is ready; otherwise the event is
// dropped, not queued. Nothing here remembers what was sent, so the caller decides that it happens
// once.
void OneOff(const char* name) {
  if (!Tracker::IsReady()) return;
  AppEventTracker::PushEventAttribution(AppEventTracker::Tokens().Of(name));
}

}  // namespace

const std::array<const char*, AttributionTokens::kCount>& AttributionTokens::Names() { return kNames; }

void AttributionTokens::Reflect(FieldVisitor& v) {
  for (size_t i = 0; i < kCount; ++i) v(kNames[i], tokens[i]);
}

void AttributionTokens::OnLoaded() {
  // One missing or malformed token rejects the whole table, and Tokens then falls back to empty
  // ones. Emptiness is tested first so that the message can tell missing from malformed.
  for (size_t i = 0; i < kCount; ++i) {
    if (tokens[i].empty()) throw ContentError(assetPath + ": attribution token '" + kNames[i] + "' is missing");
    if (!IsValidAttributionToken(tokens[i]))
      throw ContentError(assetPath + ": attribution token '" + kNames[i] + "' is not six lowercase letters or digits");
  }
}

std::string AttributionTokens::Of(std::string_view name) const {
  for (size_t i = 0; i < kCount; ++i)
    if (name == kNames[i]) return tokens[i];
  // An unknown name gives an empty token, which PushEventAttribution ignores.
  return {};
}

// Loads on first use and keeps the result, good or empty, so a bad file is logged once and not at
// each event.
const AttributionTokens& AppEventTracker::Tokens() {
  auto& t = TokenTable();
  if (!t) {
    try {
      t = Assets::Load<AttributionTokens>(AttributionTokens::kPath);
    } catch (const ContentError& e) {
      log::Error("Attribution tokens unusable, attribution events will be skipped: {}", e.what());
      t = std::make_shared<AttributionTokens>();
    }
  }
  return *t;
}

// Passing null clears the cache, and the next call of Tokens reads the file again.
void AppEventTracker::SetTokens(std::shared_ptr<AttributionTokens> tokens) { TokenTable() = std::move(tokens); }

std::string AppEventTracker::DurationText(float seconds) {
  return ShortestText(seconds);
}

// Covers both ends of a level. At the start the help field is NONE and the duration is sent as 0
// whatever was passed; at the finish they carry the real values.
void AppEventTracker::PushEvent_Level(int level, float duration, bool useHint, bool start) {
  Feature_LEVEL_STATUS e;
  e.action_name = start ? Feature_LEVEL_STATUS::ACTION_NAME::_start : Feature_LEVEL_STATUS::ACTION_NAME::_finish;
  e.use_help = start ? Feature_LEVEL_STATUS::USE_HELP::NONE
                     : (useHint ? Feature_LEVEL_STATUS::USE_HELP::_yes : Feature_LEVEL_STATUS::USE_HELP::_no);
  e.level = std::to_string(level);
  e.duration = DurationText(start ? 0.0f : duration);
  e.mode_play = AppTempData::level_event_summer ? "summer" : "";
  Tracker::LogEvent(e);
  PushEventLevelMilestone();
}

void AppEventTracker::PushEventProperty(int value) {
  USER_PROPERTIES p;
  p.user_properties = USER_PROPERTIES_TYPE::unlock_level;
  p.value = std::to_string(value);
  Tracker::SetUserProperties(p);
}

void AppEventTracker::PushEventLevelMilestone() {
  static constexpr MilestoneRow rows[] = {{5, ML_EVENT_TYPE::fs_level_win_5},
                                          {10, ML_EVENT_TYPE::fs_level_win_10},
                                          {15, ML_EVENT_TYPE::fs_level_win_15},
                                          {20, ML_EVENT_TYPE::fs_level_win_20},
                                          {25, ML_EVENT_TYPE::fs_level_win_25}};
  // Tests the level in the player record, not the one passed to PushEvent_Level, and changes
  // nothing in the record.
  if (auto* r = Record("PushEventLevelMilestone")) MatchRow(r->level, rows);
}

void AppEventTracker::PushEventInterMilestone() {
  static constexpr MilestoneRow rows[] = {
      {4, ML_EVENT_TYPE::fs_forced_ads_5},   {7, ML_EVENT_TYPE::fs_forced_ads_8},   {9, ML_EVENT_TYPE::fs_forced_ads_10},
      {11, ML_EVENT_TYPE::fs_forced_ads_12}, {15, ML_EVENT_TYPE::fs_forced_ads_16}, {19, ML_EVENT_TYPE::fs_forced_ads_20},
      {29, ML_EVENT_TYPE::fs_forced_ads_30}, {39, ML_EVENT_TYPE::fs_forced_ads_40}};
  CountMilestone("PushEventInterMilestone", &UserData::fullAdsCount, rows);
}

void AppEventTracker::PushEventRewardMilestone() {
  // Rows start at 0 because the counter is compared before it is raised: the first rewarded ad
  // finds 0 and sends fs_rewarded_ads_1.
  static constexpr MilestoneRow rows[] = {{0, ML_EVENT_TYPE::fs_rewarded_ads_1},
                                          {1, ML_EVENT_TYPE::fs_rewarded_ads_2},
                                          {2, ML_EVENT_TYPE::fs_rewarded_ads_3},
                                          {3, ML_EVENT_TYPE::fs_rewarded_ads_4},
                                          {4, ML_EVENT_TYPE::fs_rewarded_ads_5}};
  CountMilestone("PushEventRewardMilestone", &UserData::rewardAdsCount, rows);
}

void AppEventTracker::PushEventBannerMilestone() {
  static constexpr MilestoneRow rows[] = {{14, ML_EVENT_TYPE::fs_banner_ad_success_15},
                                          {19, ML_EVENT_TYPE::fs_banner_ad_success_20},
                                          {24, ML_EVENT_TYPE::fs_banner_ad_success_25},
                                          {29, ML_EVENT_TYPE::fs_banner_ad_success_30},
                                          {34, ML_EVENT_TYPE::fs_banner_ad_success_35}};
  CountMilestone("PushEventBannerMilestone", &UserData::bannerAdsCount, rows);
}

void AppEventTracker::PushEventSessionMilestone() {
  // Rows start at 1, unlike the counted tables, because the session number is read as it stands
  // and not raised here.
  static constexpr MilestoneRow rows[] = {{1, ML_EVENT_TYPE::fs_total_session_1},
                                          {2, ML_EVENT_TYPE::fs_total_session_2},
                                          {3, ML_EVENT_TYPE::fs_total_session_3},
                                          {4, ML_EVENT_TYPE::fs_total_session_4},
                                          {5, ML_EVENT_TYPE::fs_total_session_5}};
  if (auto* r = Record("PushEventSessionMilestone")) MatchRow(r->session, rows);
}

void AppEventTracker::PushEventAttribution(const std::string& token) {
  if (token.empty()) return;  // no usable token table: already logged
  Attribution().TrackEvent(token);
}

// These six pass fixed names that must be spelled as in the name list; a misspelt one would find
// no token and send nothing.
void AppEventTracker::PushEvent_WinLevel50() { OneOff("win_level_50"); }
void AppEventTracker::PushEvent_WinLevel100() { OneOff("win_level_100"); }
void AppEventTracker::PushEvent_WinLevel150() { OneOff("win_level_150"); }
void AppEventTracker::PushEvent_5Hints() { OneOff("use_5_hints"); }
void AppEventTracker::PushEvent_7RewardedAds() { OneOff("rewarded_ads_7"); }
void AppEventTracker::PushEvent_ActiveDay3rd() { OneOff("active_day_3"); }

}  // namespace qv
