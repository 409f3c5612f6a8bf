/*
 * Loads, shows and records full-screen interstitial and rewarded ads, with one code path for both
 * formats driven by a small per-format table. InitMax starts the SDKs; when mediation reports that
 * it is ready, the callbacks are registered and the first loads begin, and after that closing or
 * failure events bring on the next load. A show parks the caller's action in a static field, and a
 * later SDK event takes it out and runs it. The doneAdsInterval flag holds back interstitials but
 * not rewarded ads, and real-time timers open it again.
 */
#include "monetisation/ads_manager.h"

#include <algorithm>

#include "monetisation/ads_settings.h"
#include "monetisation/app_event_tracker.h"
#include "monetisation/remote_config_control.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "progress/user_data.h"

namespace qv {

using Action = Feature_Ads_Track::ACTION_NAME;

// What differs between the two formats, in one place.
struct AdsManager::Unit {
  MediationFormat format;
  Feature_Ads_Track::Ad_Format trackFormat;
  const char* bidEvent;
  const char* revenueFormat;
  // Pointers to members, so shared code reaches the right field of whichever manager it runs on,
  // as in this->*u.retryAttempt. The table itself holds no state of a manager.
  bool AdsManager::*firstLoad;
  int AdsManager::*retryAttempt;
  std::string AdsBuildSettings::*adUnit;
  std::string AdsBuildSettings::*slot;
  std::string* lastPosition;

  // Looks the id up in the current settings on every call, so settings replaced through Set are
  // picked up without rebuilding the table.
  const std::string& AdUnitId() const { return AdsBuildSettings::Get().*adUnit; }
};

namespace {

constexpr int kBidWidth = 320, kBidHeight = 480;
constexpr double kStartDelay = 10;      // seconds of real time with no interstitial after start
constexpr double kRewardDelay = 0.25;   // seconds of real time from grant to the caller
constexpr int kUserIdAttempts = 7;
constexpr double kUserIdRetry = 5;

// Both parameters are taken by value because the coroutine resumes after its caller has returned;
// a reference would dangle by then. An empty action is allowed and does nothing.
Routine DelayThen(std::function<void()> action, double seconds) {
  co_await WaitForSeconds(seconds);
  if (action) action();
}
Routine RealtimeDelayThen(std::function<void()> action, double seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (action) action();
}

std::string InternetStatus() { return Device().IsNetworkReachable() ? "1" : "0"; }

// Seconds between interstitials. The remote value is read each time a wait starts, so a changed
// one counts from the next wait on. Without the component the fallback is 20, and the static flag
// keeps the warning to one per process.
int AdsInterval() {
  if (RemoteConfigControl* rc = RemoteConfigControl::instance()) return rc->ads_interval;
  constexpr int kAuthoredInterval = 20;
  static bool warned = false;
  if (!warned) log::Warning("AdsManager: no remote configuration component; pacing with the default {} s", kAuthoredInterval);
  warned = true;
  return kAuthoredInterval;
}

}  // namespace

// The two rows are function statics, so references to them stay valid until the process ends. The
// SDK callbacks rely on that when they capture a row by reference. Any format other than
// Interstitial gets the rewarded row.
const AdsManager::Unit& AdsManager::Of(MediationFormat f) {
  static const Unit inter{MediationFormat::Interstitial, Feature_Ads_Track::Ad_Format::inter, "request_amazon_inter",
                          "Interstitial", &AdsManager::IsFirstLoadInters, &AdsManager::interstitialRetryAttempt,
                          &AdsBuildSettings::InterstitialAdUnitId, &AdsBuildSettings::HeaderBiddingInterstitialSlotId,
                          &AdsManager::forceAdsPosition};
  static const Unit reward{MediationFormat::Rewarded, Feature_Ads_Track::Ad_Format::reward_ads, "request_amazon_reward",
                           "Rewarded_Video", &AdsManager::IsFirstLoadReward, &AdsManager::rewardedRetryAttempt,
                           &AdsBuildSettings::RewardedAdUnitId, &AdsBuildSettings::HeaderBiddingRewardedSlotId,
                           &AdsManager::rewardAdsPosition};
  return f == MediationFormat::Interstitial ? inter : reward;
}

void AdsManager::Awake() {
  if (!Register()) return;
  Network_Admob = AdsBuildSettings::Get().Network_Admob;
}

void AdsManager::ResetStatics() {
  interstitialAdClosedEvent = nullptr;
  rewardedAdSucceededEvent = nullptr;
  forceAdsPosition.clear();
  rewardAdsPosition.clear();
  getUserIdCount = 0;
}

// Game time, unlike AfterRealtime below. Load retries and user id attempts use this one; the
// pacing and reward delays use real time.
void AdsManager::After(double seconds, std::function<void()> action) { StartRoutine(DelayThen(std::move(action), seconds)); }
void AdsManager::AfterRealtime(double seconds, std::function<void()> action) {
  StartRoutine(RealtimeDelayThen(std::move(action), seconds));
}

// ---- start

void AdsManager::InitMax() {
  // A second call would set the callbacks, timers and user id attempts going again, so the flag is
  // raised before any other work.
  if (started_) return;
  started_ = true;
  const AdsBuildSettings& settings = AdsBuildSettings::Get();
  HeaderBidding().Initialize(settings.HeaderBiddingAppId);
  HeaderBidding().UseMediationNetwork();

  // The SDK keeps this callback for as long as it likes, so it holds a Ref and checks it instead
  // of trusting a bare pointer.
  Ref<AdsManager> self(this);
  // Set before Initialize, so that a quick completion cannot pass unnoticed.
  AdMediation().SetInitializedCallback([self] {
    if (AdsManager* m = self.get()) m->OnMediationInitialized();
  });
  AdMediation().SetSdkKey(settings.MediationSdkKey);
  AdMediation().Initialize();

  // The flag starts out true, so it is lowered here and raised by the timer 10 s later. Until then
  // ShowInterstitialAd only runs the close action.
  doneAdsInterval = false;
  AfterRealtime(kStartDelay, [this] { doneAdsInterval = true; });
  SetUserID();

  USER_PROPERTIES ram;
  ram.user_properties = USER_PROPERTIES_TYPE::ramdevice;
  ram.value = std::to_string(Device().SystemMemoryMB());
  Tracker::SetUserProperties(ram);
}

// For each format the callbacks are in place before its first load, so no load result is lost. The
// interstitial load starts 1 s of game time after the rewarded one.
void AdsManager::OnMediationInitialized() {
  RegisterInterstitialCallbacks();
  After(1, [this] { LoadInterstitial(); });
  RegisterRewardedCallbacks();
  LoadRewardedAd();
}

// Tries at once and then every 5 s of game time until the attribution SDK has a device id, at most
// 7 tries: the last comes about 30 s after the first. One id goes to mediation, analytics and
// crash reports, so their data can be joined. The counter is static and success does not reset it,
// so a call made after the seventh try looks once and does not retry.
void AdsManager::SetUserID() {
  ++getUserIdCount;
  const std::string id = Attribution().DeviceId();
  if (!id.empty()) {
    AdMediation().SetUserId(id);
    Analytics().SetUserId(id);
    CrashReporter().SetUserId(id);
  } else if (getUserIdCount < kUserIdAttempts) {
    After(kUserIdRetry, [this] { SetUserID(); });
  } else {
    log::Warning("AdsManager: no attribution device id after {} attempts; the user id stays unset", getUserIdCount);
  }
}

// ---- loads

bool AdsManager::IsInterstitialReady() const {
  return AdMediation().IsReady(MediationFormat::Interstitial, Of(MediationFormat::Interstitial).AdUnitId());
}
bool AdsManager::IsRewardedReady() const {
  return AdMediation().IsReady(MediationFormat::Rewarded, Of(MediationFormat::Rewarded).AdUnitId());
}

// Does nothing when offline, before mediation is ready, or when an ad is already waiting. Callers
// can therefore ask for a load without checking first.
void AdsManager::LoadInterstitial() {
  if (!Device().IsNetworkReachable() || !AdMediation().IsInitialized() || IsInterstitialReady()) return;
  LoadWithBid(Of(MediationFormat::Interstitial));
}

// Checks only that mediation is ready. Offline, the request still goes to the SDK, and a reported
// failure enters the back-off in OnLoadFailed.
void AdsManager::LoadRewardedAd() {
  if (!AdMediation().IsInitialized()) return;
  LoadWithBid(Of(MediationFormat::Rewarded));
}

// While the format's first-load flag is set, a header bid is fetched and mediation is asked only
// from the bid's callbacks; afterwards mediation is asked directly. Either way one request record
// is written here, before any result is known.
void AdsManager::LoadWithBid(const Unit& u) {
  // Copied so that the bid's callbacks pass the extra parameter and the load to the same ad unit,
  // even if the settings change meanwhile.
  const std::string unit = u.AdUnitId();
  if (this->*u.firstLoad) {
    Ref<AdsManager> self(this);
    const MediationFormat f = u.format;
    // The format's numeric value is the index into a two-element array, so the two formats must be
    // 0 and 1.
    auto& request = bidRequest_[static_cast<int>(f)];
    if (request) request->Dispose();
    request = HeaderBidding().CreateVideoRequest(
        kBidWidth, kBidHeight, AdsBuildSettings::Get().*u.slot,
        [self, f, unit](const BidResponse& bid) {
          AdsManager* m = self.get();
          if (!m) return;
          const Unit& u = Of(f);
          // Only a successful bid clears the flag. After a failed one the next load of this format
          // asks for a bid again.
          m->*u.firstLoad = false;
          // The bid must be attached before Load, because the load is what carries it to the
          // networks.
          AdMediation().SetLocalExtraParameter(f, unit, kBidResponseExtraKey, bid);
          AdMediation().Load(f, unit);
          if (auto& r = m->bidRequest_[static_cast<int>(f)]) r->Dispose();
          Analytics().LogEvent(u.bidEvent, {{"result", std::string("success")}});
        },
        [self, f, unit](const BidError& error) {
          AdsManager* m = self.get();
          if (!m) return;
          // A failed bid does not stop the ad: the error is handed over in place of the bid and
          // the load goes ahead.
          AdMediation().SetLocalExtraParameter(f, unit, kBidErrorExtraKey, error);
          AdMediation().Load(f, unit);
          if (auto& r = m->bidRequest_[static_cast<int>(f)]) r->Dispose();
          Analytics().LogEvent(Of(f).bidEvent, {{"result", std::string("failed")}, {"error_message", error.message}});
        });
    request->Start();
  } else {
    AdMediation().Load(u.format, unit);
  }
  Track(u, Action::request, nullptr, nullptr, nullptr);
}

// Success resets the back-off, so the next failure waits 2 s again.
void AdsManager::OnLoaded(const Unit& u, const MediationAdInfo& info) {
  this->*u.retryAttempt = 0;
  Track(u, Action::load, &info, nullptr, nullptr);
}

void AdsManager::OnLoadFailed(const Unit& u, const MediationErrorInfo& error) {
  // Raised before the delay is worked out, so the first failure counts as 1. The delay is two to
  // that power: 2 s, 4 s, 8 s and so on, reaching 64 s at the sixth failure and staying there. The
  // cap on the exponent also keeps the shift within range for any number of failures.
  const int attempt = ++(this->*u.retryAttempt);
  const double delay = static_cast<double>(1 << std::min(6, attempt));
  const MediationFormat f = u.format;
  After(delay, [this, f] { f == MediationFormat::Interstitial ? LoadInterstitial() : LoadRewardedAd(); });
  Track(u, Action::load_fail, nullptr, &error, nullptr);
  if (f == MediationFormat::Interstitial) AppEventTracker::PushEventInterMilestone();
}

// ---- shows

void AdsManager::ShowInterstitialAd(std::function<void()> closeAction, const std::string& position) {
  // Kept because the SDK events that follow do not bring the caller's position; their records read
  // it from here.
  forceAdsPosition = position;
  const bool removedAds = UserData::current && UserData::current->removedAds;
  if (removedAds || !doneAdsInterval) {
    if (closeAction) closeAction();
    return;
  }
  if (IsInterstitialReady()) {
    // Lowered at the show and not at the close, so no second interstitial can pass while this one
    // is up. StartPacingWait starts the timer once the ad closes or fails.
    doneAdsInterval = false;
    // Stored before Show, so that an event arriving straight away finds the action.
    interstitialAdClosedEvent = std::move(closeAction);
    AdMediation().Show(MediationFormat::Interstitial, Of(MediationFormat::Interstitial).AdUnitId());
    return;
  }
  if (closeAction) closeAction();
  MediationErrorInfo notReady{"ad_not_ready", ""};
  // Uses this call's own position, since the close action just run may have asked for another show
  // and replaced the shared one.
  Track(Of(MediationFormat::Interstitial), Action::show_fail, nullptr, &notReady, &position);
}

// Neither pacing nor an ad-free purchase is checked here, since the player asked for this ad. With
// nothing ready the action is dropped unrun, the warning is shown if one is set, and a show_fail
// is recorded.
void AdsManager::ShowRewardedAd(std::function<void()> succeededEvent, const std::string& position) {
  rewardAdsPosition = position;
  if (IsRewardedReady()) {
    rewardedAdSucceededEvent = std::move(succeededEvent);
    AdMediation().Show(MediationFormat::Rewarded, Of(MediationFormat::Rewarded).AdUnitId());
    return;
  }
  if (showWarning) showWarning();
  MediationErrorInfo notReady{"ad_not_ready", ""};
  Track(Of(MediationFormat::Rewarded), Action::show_fail, nullptr, &notReady, &position);
}

void AdsManager::StartPacingWait() {
  doneAdsInterval = false;
  AfterRealtime(AdsInterval(), [this] { doneAdsInterval = true; });
}

// A network callback that reaches the manager only while it lives.
template <class Body>
auto WhileAlive(Ref<AdsManager> self, Body body) {
  // The body gets the live manager as its first argument, followed by the SDK's own. Once the
  // manager is gone the event is dropped.
  return [self, body](auto&&... args) {
    if (AdsManager* m = self.get()) body(*m, args...);
  };
}

// Runs the shown interstitial's close action once, then forgets it.
static void CloseInterstitial() {
  // The field is emptied before the call, so an action that shows another interstitial can store a
  // new close action without having it wiped. The explicit nullptr is needed because a moved-from
  // std::function has no guaranteed state.
  auto close = std::move(AdsManager::interstitialAdClosedEvent);
  AdsManager::interstitialAdClosedEvent = nullptr;
  if (close) close();
}

// Ties the SDK's interstitial events to load, pacing, sound and records. Sound is muted while the
// ad is up and restored on both ways out, hidden and displayFailed; any new way out must restore
// it too.
void AdsManager::RegisterInterstitialCallbacks() {
  const Unit& u = Of(MediationFormat::Interstitial);
  auto with = [self = Ref<AdsManager>(this)](auto body) { return WhileAlive(self, body); };
  MediationCallbacks c;
  c.loaded = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) { m.OnLoaded(u, info); });
  c.loadFailed = with([&u](AdsManager& m, const std::string&, const MediationErrorInfo& e) { m.OnLoadFailed(u, e); });
  c.displayFailed = with([&u](AdsManager& m, const std::string&, const MediationErrorInfo& e, const MediationAdInfo& info) {
    CloseInterstitial();
    m.StartPacingWait();
    m.LoadInterstitial();
    Audio().SetMasterVolume(1);
    m.Track(u, Action::show_fail, &info, &e, &forceAdsPosition);
  });
  c.hidden = with([](AdsManager& m, const std::string&, const MediationAdInfo&) {
    // The close action runs last, so game code resumes with the pacing gate shut, the next load
    // asked for and the sound back.
    m.StartPacingWait();
    m.LoadInterstitial();
    Audio().SetMasterVolume(1);
    CloseInterstitial();
  });
  c.displayed = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    Audio().SetMasterVolume(0);
    m.Track(u, Action::show, &info, nullptr, &forceAdsPosition);
  });
  c.clicked = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    m.Track(u, Action::click, &info, nullptr, &forceAdsPosition);
  });
  c.revenuePaid = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    m.ImpressionSuccessEvent(&info, u.revenueFormat);
  });
  AdMediation().SetCallbacks(MediationFormat::Interstitial, std::move(c));
}

// Follows the interstitial wiring, except that the caller's action hangs on the grant and not on
// the close. Closing leaves the stored action in place, so a grant reported after the close still
// pays.
void AdsManager::RegisterRewardedCallbacks() {
  const Unit& u = Of(MediationFormat::Rewarded);
  auto with = [self = Ref<AdsManager>(this)](auto body) { return WhileAlive(self, body); };
  MediationCallbacks c;
  c.loaded = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) { m.OnLoaded(u, info); });
  c.loadFailed = with([&u](AdsManager& m, const std::string&, const MediationErrorInfo& e) { m.OnLoadFailed(u, e); });
  c.displayFailed = with([&u](AdsManager& m, const std::string&, const MediationErrorInfo& e, const MediationAdInfo& info) {
    // A grant reported after a failed show belongs to no caller.
    rewardedAdSucceededEvent = nullptr;
    m.LoadRewardedAd();
    Audio().SetMasterVolume(1);
    m.Track(u, Action::show_fail, &info, &e, &rewardAdsPosition);
  });
  c.displayed = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    Audio().SetMasterVolume(0);
    m.Track(u, Action::show, &info, nullptr, &rewardAdsPosition);
    AppEventTracker::PushEventRewardMilestone();
  });
  c.clicked = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    m.Track(u, Action::click, &info, nullptr, &rewardAdsPosition);
  });
  c.hidden = with([](AdsManager& m, const std::string&, const MediationAdInfo&) {
    Audio().SetMasterVolume(1);
    m.LoadRewardedAd();
  });
  c.rewardReceived = with([](AdsManager& m, const std::string&, const MediationAdInfo&) {
    // Taken now, so a second grant for the same show (or a stray one) pays nothing twice.
    auto reward = std::move(rewardedAdSucceededEvent);
    rewardedAdSucceededEvent = nullptr;
    m.AfterRealtime(kRewardDelay, [reward] {
      if (reward) reward();
    });
    // A reward also starts the pacing wait, so no interstitial follows right after a rewarded ad.
    m.StartPacingWait();
  });
  c.revenuePaid = with([&u](AdsManager& m, const std::string&, const MediationAdInfo& info) {
    m.ImpressionSuccessEvent(&info, u.revenueFormat);
  });
  AdMediation().SetCallbacks(MediationFormat::Rewarded, std::move(c));
}

// ---- records

void AdsManager::Track(const Unit& u, Feature_Ads_Track::ACTION_NAME action, const MediationAdInfo* info,
                       const MediationErrorInfo* error, const std::string* placement) {
  // Builds one ad_track record. The three pointers are optional, and a null one leaves its fields
  // at their defaults.
  Feature_Ads_Track t;
  t.action_name = action;
  t.ad_format = u.trackFormat;
  t.ad_platform = Feature_Ads_Track::Ad_Platform::AppLovin;
  t.status_internet = InternetStatus();
  if (info) {
    t.ad_source = info->networkName;
    t.ad_unit_name = info->adUnitIdentifier;
  }
  if (placement) t.placement = *placement;
  if (error) {
    // Not ready at show is our own finding: there is no mediated network to blame.
    if (!(action == Action::show_fail && !info)) t.mediation_error_info = error->mediatedNetworkErrorMessage;
    t.network_error_info = error->message;
  }
  Tracker::LogEvent(t);
}

// Reports one paid impression under several event names and once to attribution. The _80 and _120
// events carry the revenue scaled: 0.010 gives about 0.008 and 0.012.
void AdsManager::ImpressionSuccessEvent(const MediationAdInfo* adInfo, const std::string& format) {
  if (!adInfo) return;
  const MediationAdInfo& ad = *adInfo;
  auto params = [&](double value) {
    return AnalyticsParams{{"ad_platform", std::string("Applovin")}, {"ad_unit", ad.adUnitIdentifier},
                           {"ad_format", format},                    {"ad_network", ad.networkName},
                           {"currency", std::string("usd")},         {"value", value}};
  };
  Analytics().LogEvent("paid_ad_impression", params(ad.revenue));
  Analytics().LogEvent("paid_ad_impression_80", params(ad.revenue * static_cast<double>(0.8f)));
  Analytics().LogEvent("paid_ad_impression_120", params(ad.revenue * static_cast<double>(1.2f)));

  // The ad_impression event is left out for networks named in Network_Admob, unless the placement
  // is among the remote bidding ids. Attribution below gets the revenue in every case.
  const bool admob = std::find(Network_Admob.begin(), Network_Admob.end(), ad.networkName) != Network_Admob.end();
  const auto& bidding = RemoteConfigControl::IdsAdmobBidding;
  if (!admob || std::find(bidding.begin(), bidding.end(), ad.networkPlacement) != bidding.end())
    Analytics().LogEvent("ad_impression", params(ad.revenue));

  AdRevenue revenue;
  revenue.source = "ironsource_sdk";
  revenue.revenue = ad.revenue;
  revenue.currency = "USD";
  revenue.network = ad.networkName;
  revenue.adUnit = ad.adUnitIdentifier;
  revenue.placement = ad.placement;
  Attribution().TrackAdRevenue(revenue);
}

QV_REGISTER_COMPONENT(AdsManager)

}  // namespace qv
