/*
 * Brings the ad and rating settings from the local cache and the remote service into fields the
 * game reads. Start waits for the service's dependencies; Initialize then loads the cached values,
 * registers them as the service's defaults and begins a fetch. A successful fetch is activated and
 * copied by RefrectProperties, which also refreshes the cache and parses the two '|' lists. A
 * remote value that fails its check leaves the field as it was, so settings fall back one by one.
 */
#include "monetisation/remote_config_control.h"

#include <climits>
#include <cmath>
#include <sstream>

#include "foundation/date_text.h"
#include "monetisation/app_event_tracker.h"
#include "monetisation/tracker_controller.h"
#include "platform/core/process_state.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_COMPONENT(RemoteConfigControl)

namespace {
// The initialiser exists for its side effect: it registers ResetStatics during static
// initialisation, and the comma expression merely gives the constant a value.
[[maybe_unused]] const bool resettable = (ProcessState::OnReset(RemoteConfigControl::ResetStatics), true);
}  // namespace

namespace {

// Each key names both the remote value and its cached copy in the preferences, so renaming one
// also abandons what was cached under it.
constexpr const char* kFullAds = "fullads_enable";
constexpr const char* kBanner = "banner_enable";
constexpr const char* kStartApp = "startapp_enable";
constexpr const char* kAdsInterval = "ads_interval";
constexpr const char* kBidding = "ID_Admob_Bidding";
constexpr const char* kForceAds = "forceAds_LevelStart";
constexpr const char* kRateData = "levelRateData";

std::string TimeText(std::chrono::system_clock::time_point t) { return FormatDateTime(ToLocal(t)); }

// Empty pieces are kept: "a||b" gives "a", "" and "b", and an empty string gives one empty piece,
// so the result has at least one element.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    size_t at = s.find(sep, start);
    out.push_back(s.substr(start, at == std::string::npos ? std::string::npos : at - start));
    if (at == std::string::npos) return out;
    start = at + 1;
  }
}

// Decimal integer with surrounding white space and an optional sign.
bool ParseInt(const std::string& piece, int& out) {
  std::istringstream in(piece);
  long long v;
  if (!(in >> v)) return false;
  in >> std::ws;
  // The whole piece must be used up: " 30 " passes, while "30a" leaves the 'a' unread and fails.
  // On failure out is not touched.
  if (!in.eof() || v < INT_MIN || v > INT_MAX) return false;
  out = static_cast<int>(v);
  return true;
}

// An integer read as a double and truncated toward zero; seconds must not be negative.
void ApplyCount(const RemoteConfigService& rc, const char* key, int& field, bool nonNegative) {
  ConfigValue v = rc.GetValue(key);
  auto d = v.AsDouble();
  if (!d) {
    log::Warning("Remote value {} ({}) is not a number; keeping {}", key, v.Describe(), field);
    return;
  }
  // Truncation comes before the sign test, so 2.9 becomes 2 and -0.5 becomes 0, which is accepted
  // even where negatives are refused.
  double t = std::trunc(*d);
  // Must precede the cast, because converting a double outside int's range is undefined.
  if (t < INT_MIN || t > INT_MAX) {
    log::Warning("Remote value {} ({}) is out of range; keeping {}", key, v.Describe(), field);
    return;
  }
  if (nonNegative && t < 0) {
    log::Warning("Remote value {} ({}) is negative; keeping {}", key, v.Describe(), field);
    return;
  }
  field = static_cast<int>(t);
}

void ApplyText(const RemoteConfigService& rc, const char* key, std::string& field) {
  ConfigValue v = rc.GetValue(key);
  auto s = v.AsString();
  if (!s) {
    log::Warning("Remote value {} ({}) is not text; keeping \"{}\"", key, v.Describe(), field);
    return;
  }
  field = *s;
}

}  // namespace

// Puts the static settings back to their starting values and drops the current instance, since
// statics would otherwise outlive a reset. Non-static fields are not touched.
void RemoteConfigControl::ResetStatics() {
  ID_Admob_Bidding.clear();
  forceAds_LevelStart = 5;
  levelRateData = "4|30|70|120|180|250";
  rateLevels.clear();
  lockAdsAtRateLevel = true;
  IdsAdmobBidding.clear();
  ForgetCurrent();
}

void RemoteConfigControl::Awake() { MakeCurrent(this); }

void RemoteConfigControl::Start() {
  Ref<RemoteConfigControl> self(this);
  RemoteConfig().CheckAndFixDependencies([self](DependencyStatus status) {
    if (auto* c = self.get()) c->OnDependencies(status);
  });
}

// With any status but Available everything stops here: nothing is read from the cache, no fetch
// starts and OnFetchDone is not called.
void RemoteConfigControl::OnDependencies(DependencyStatus status) {
  dependencyStatus = status;
  if (status != DependencyStatus::Available) {
    log::Error("Could not resolve all remote configuration dependencies: {}", ToString(status));
    return;
  }
  // The tracker is marked ready before the event property is pushed at the end of this method.
  if (auto* tracker = TrackerController::Instance()) tracker->trackerReady = true;
  else log::Error("RemoteConfigControl: no TrackerController to mark ready");
  Initialize();
  if (UserData::current && UserData::current->activeCount == 1) AppEventTracker::PushEventProperty(0);
}

void RemoteConfigControl::Initialize() {
  PrefsStore& prefs = Prefs();
  // Reads a cached number, or the fallback if none is stored. Where negatives are refused, a
  // negative one leaves the field alone.
  auto cachedCount = [&prefs](const char* key, int& field, int fallback, bool nonNegative) {
    int v = prefs.GetInt(key, fallback);
    if (nonNegative && v < 0) {
      log::Warning("Cached {} {} is negative; keeping {}", key, v, field);
      return;
    }
    field = v;
  };
  cachedCount(kFullAds, fullads_enable, 1, false);
  cachedCount(kBanner, banner_enable, 1, false);
  cachedCount(kStartApp, startapp_enable, 1, false);
  cachedCount(kAdsInterval, ads_interval, 15, true);
  ID_Admob_Bidding = prefs.GetString(kBidding, "");
  // The field is its own fallback, so with nothing cached the static keeps its present value;
  // levelRateData below works the same way.
  cachedCount(kForceAds, forceAds_LevelStart, forceAds_LevelStart, true);
  levelRateData = prefs.GetString(kRateData, levelRateData);

  const ConfigDefaults defaults = {
      {kFullAds, fullads_enable},          {kBanner, banner_enable}, {kStartApp, startapp_enable},
      {kAdsInterval, ads_interval},        {kBidding, ID_Admob_Bidding},
      {kForceAds, forceAds_LevelStart},    {kRateData, levelRateData},
  };
  // The defaults are the values just read, so this has to follow the cache reads and come before
  // the fetch.
  RemoteConfig().SetDefaults(defaults);
  log::Info("RemoteConfig configured and ready!");
  isRemoteConfigInitialized = true;
  FetchDataAsync();
}

void RemoteConfigControl::FetchDataAsync() {
  log::Info("Fetching data...");
  Ref<RemoteConfigControl> self(this);
  RemoteConfig().Fetch(0.0, [self](TaskStatus task) {
    if (auto* c = self.get()) c->OnFetchCompleted(task);
  });
}

// The task's own status is only logged; what happens next depends on the service's last fetch
// status.
void RemoteConfigControl::OnFetchCompleted(TaskStatus task) {
  switch (task) {
    case TaskStatus::Canceled: log::Info("Fetch canceled."); break;
    case TaskStatus::Faulted: log::Info("Fetch encountered an error."); break;
    case TaskStatus::Completed: log::Info("Fetch completed successfully!"); break;
  }
  RemoteConfigService& rc = RemoteConfig();
  const ConfigInfo info = rc.Info();
  switch (info.lastFetchStatus) {
    case LastFetchStatus::Pending: log::Info("Latest Fetch call still pending."); break;
    case LastFetchStatus::Failure:
      if (info.lastFetchFailureReason == FetchFailureReason::Throttled)
        log::Info("Fetch throttled until {}", TimeText(info.throttledEndTime));
      else if (info.lastFetchFailureReason == FetchFailureReason::Error)
        log::Info("Fetch failed for unknown reason");
      break;
    case LastFetchStatus::Success:
      // Activation comes first, so that RefrectProperties reads the newly fetched values.
      rc.Activate();
      log::Info("Remote data loaded and ready (last fetch time {}).", TimeText(info.fetchTime));
      RefrectProperties();
      break;
  }
  // Called after failed and pending fetches too, so a listener must not take it as a sign that new
  // values arrived.
  if (OnFetchDone) OnFetchDone();
}

void RemoteConfigControl::RefrectProperties() {
  RemoteConfigService& rc = RemoteConfig();
  ApplyCount(rc, kFullAds, fullads_enable, false);
  ApplyCount(rc, kAdsInterval, ads_interval, true);
  ApplyCount(rc, kBanner, banner_enable, false);
  ApplyCount(rc, kStartApp, startapp_enable, false);
  ApplyText(rc, kBidding, ID_Admob_Bidding);
  {
    ConfigValue v = rc.GetValue(kForceAds);
    if (auto n = v.AsLong()) {
      // Keeps the low 32 bits of the 64-bit number, unlike ApplyCount, which refuses large values:
      // 4294967301 becomes 5, and 4294967295 becomes -1 and is refused as negative.
      const int low = static_cast<int>(static_cast<std::uint32_t>(static_cast<unsigned long long>(*n)));
      if (low < 0) log::Warning("Remote value {} ({}) is negative; keeping {}", kForceAds, v.Describe(), forceAds_LevelStart);
      else forceAds_LevelStart = low;
    } else {
      log::Warning("Remote value {} ({}) is not an integer; keeping {}", kForceAds, v.Describe(), forceAds_LevelStart);
    }
  }
  ApplyText(rc, kRateData, levelRateData);

  // Stores every setting, including those whose remote value was refused, so the next Initialize
  // starts from what is in force now.
  PrefsStore& prefs = Prefs();
  prefs.SetInt(kFullAds, fullads_enable);
  prefs.SetInt(kBanner, banner_enable);
  prefs.SetInt(kStartApp, startapp_enable);
  prefs.SetInt(kAdsInterval, ads_interval);
  prefs.SetString(kBidding, ID_Admob_Bidding);
  prefs.SetInt(kForceAds, forceAds_LevelStart);
  prefs.SetString(kRateData, levelRateData);

  log::Info("OnRemoteDone {} --", fullads_enable);
  isDataFetched = true;
  ParseIdAdmobBidding();
  ParseRateLevelData();
}

// Spaces are removed everywhere, so "a | b" gives "a" and "b". An empty setting gives an empty
// list, where Split alone would give one empty entry.
void RemoteConfigControl::ParseIdAdmobBidding() {
  IdsAdmobBidding.clear();
  if (ID_Admob_Bidding.empty()) return;
  std::string s;
  for (char c : ID_Admob_Bidding)
    if (c != ' ') s += c;
  IdsAdmobBidding = Split(s, '|');
}

// The last piece may be something other than a number, which switches lockAdsAtRateLevel off:
// "4|30|70" gives three levels, and "4|30|x" gives 4 and 30 with the lock off. A trailing '|' does
// the same, as its last piece is empty. Only ResetStatics here turns the lock on again.
void RemoteConfigControl::ParseRateLevelData() {
  const auto pieces = Split(levelRateData, '|');
  std::vector<int> list;
  for (size_t i = 0; i < pieces.size(); ++i) {
    int v;
    if (ParseInt(pieces[i], v)) {
      list.push_back(v);
    } else if (i + 1 == pieces.size()) {
      lockAdsAtRateLevel = false;
      break;
    } else {
      // A bad piece before the last rejects the whole text, as in "4|x|70". Levels are collected
      // in a local list, so rateLevels still holds its earlier contents.
      return;
    }
  }
  rateLevels = std::move(list);
}

}  // namespace qv
