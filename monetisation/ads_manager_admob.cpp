/*
 * Brings up the banner SDK, then the mediation side, and keeps one bottom banner loaded. Each load
 * replaces the view and raises a generation number; SDK events are moved to the main thread and
 * dropped when their generation is no longer current. A failed load schedules the next one after a
 * short real-time delay. The wanted visibility is kept in a flag and applied again after each
 * load.
 */
#include "monetisation/ads_manager_admob.h"

#include <algorithm>
#include <cmath>

#include "monetisation/ads_manager.h"
#include "monetisation/ads_settings.h"
#include "monetisation/app_event_tracker.h"
#include "monetisation/internet_connection_manager.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/services/device.h"
#include "platform/services/ad_main_thread.h"

namespace qv {
namespace {

constexpr double kFirstBannerDelay = 2;  // seconds of real time after the SDK is ready

Routine RealtimeDelayThen(std::function<void()> action, double seconds) {
  co_await WaitForSecondsRealtime(seconds);
  if (action) action();
}

// Placement and error are optional; null leaves the field at its default.
void TrackBanner(Feature_Ads_Track::ACTION_NAME action, const char* placement = nullptr, const std::string* error = nullptr) {
  Feature_Ads_Track t;
  t.action_name = action;
  t.ad_format = Feature_Ads_Track::Ad_Format::banner;
  t.ad_platform = Feature_Ads_Track::Ad_Platform::admob;
  t.status_internet = Device().IsNetworkReachable() ? "1" : "0";
  if (placement) t.placement = placement;
  if (error) t.network_error_info = *error;
  Tracker::LogEvent(t);
}

}  // namespace

void AdsManagerAdmob::Awake() {
  if (!Register()) return;
  ad_id_banner = AdsBuildSettings::Get().ad_id_banner;
}

// The native view is destroyed explicitly before its wrapper is released, as in LoadBannerAd.
void AdsManagerAdmob::OnDestroy() {
  SingletonComponent<AdsManagerAdmob>::OnDestroy();
  if (bannerView) bannerView->Destroy();
  bannerView.reset();
}

// Two to the power of the attempt, held between 1 and 6 s: attempt 2 gives 4 s, while attempt 3
// gives 8, cut to 6.
double AdsManagerAdmob::BannerRetryDelay(int attempt) {
  // The exponent is capped first: the clamp to 6 s holds for any number of failures.
  return std::clamp(std::pow(2.0, std::min(attempt, 3)), 1.0, 6.0);
}

// Runs once; later calls return at the flag. The SDK's ready callback may come on another thread,
// so the rest is queued for the main thread, which InitMax requires. The first banner load follows
// 2 s later.
void AdsManagerAdmob::InitAdmob() {
  if (started) return;
  started = true;
  CallBackMainThreadBack::Initialize();
  Ref<AdsManagerAdmob> self(this);
  MobileAds().Initialize([self] {
    MobileAds().ExecuteInUpdate([self] {
      AdsManagerAdmob* m = self.get();
      if (!m) return;
      AdsManager::Instance()->InitMax();
      m->StartRoutine(RealtimeDelayThen(
          [self] {
            if (AdsManagerAdmob* m = self.get()) m->LoadBannerAd();
          },
          kFirstBannerDelay));
    });
  });
}

// Replaces whatever banner exists, so it serves both the first load and the retries.
void AdsManagerAdmob::LoadBannerAd() {
  if (bannerView) {
    bannerView->Destroy();
    bannerView.reset();
  }
  // Raised before the new view is made, so events of the old one no longer match. For example, a
  // failure of banner 3 still queued when banner 4 is created is dropped and starts no extra
  // retry.
  const int generation = ++bannerGeneration_;
  const AdSize size = AdSize::AnchoredAdaptivePortrait(MobileAds().ScreenWidthPixels());
  bannerView = MobileAds().CreateBannerView(ad_id_banner, size, AdPosition::Bottom);
  if (!bannerView) {
    log::Error("AdsManagerAdmob: the ads SDK made no banner view");
    return;
  }
  // Every body runs on the main thread, whichever thread the SDK reports on.
  Ref<AdsManagerAdmob> self(this);
  auto onMain = [self, generation](auto body) {
    // The arguments are taken and captured by value, because the queued body runs after the SDK's
    // own call has returned.
    return [self, generation, body](auto... args) {
      MobileAds().ExecuteInUpdate([self, generation, body, args...] {
        AdsManagerAdmob* m = self.get();
        // Tested when the queued body runs, not when the SDK reports, so a banner replaced in
        // between is caught as well.
        if (m && m->bannerGeneration_ == generation) body(*m, args...);
      });
    };
  };
  BannerEvents events;
  events.loaded = onMain([](AdsManagerAdmob& m) { m.OnBannerLoaded(); });
  events.loadFailed = onMain([](AdsManagerAdmob& m, AdLoadError e) { m.OnBannerLoadFailed(e); });
  events.fullScreenContentOpened = [] {};
  events.fullScreenContentClosed = [] {};
  events.paid = onMain([](AdsManagerAdmob& m, AdValue v) { m.OnBannerPaid(v); });
  events.clicked = onMain([](AdsManagerAdmob&) { TrackBanner(Feature_Ads_Track::ACTION_NAME::click); });
  // Attached before LoadAd, so that no result can arrive unheard.
  bannerView->SetEvents(std::move(events));

  AdRequest::Builder builder;
  // Read at each load, so a change of the region flag takes effect with the next banner.
  if (!InternetConnectionManager::IsLocationVietNam) builder.AddExtra("collapsible", "bottom");
  bannerView->LoadAd(builder.Build());
  TrackBanner(Feature_Ads_Track::ACTION_NAME::request);
}

void AdsManagerAdmob::OnBannerLoaded() {
  // A fresh view knows nothing of an earlier request to hide, so the flag is applied before
  // anything is recorded.
  ApplyVisibility();
  TrackBanner(Feature_Ads_Track::ACTION_NAME::load);
  TrackBanner(Feature_Ads_Track::ACTION_NAME::show, "bottom");
  AppEventTracker::PushEventBannerMilestone();
}

void AdsManagerAdmob::OnBannerLoadFailed(const AdLoadError& error) {
  // Counted before the delay is computed, so the first failure waits 2 s and not 1.
  ++bannerRetryAttempt;
  Ref<AdsManagerAdmob> self(this);
  StartRoutine(RealtimeDelayThen(
      [self] {
        if (AdsManagerAdmob* m = self.get()) m->LoadBannerAd();
      },
      BannerRetryDelay(bannerRetryAttempt)));
  TrackBanner(Feature_Ads_Track::ACTION_NAME::load_fail, nullptr, &error.message);
}

void AdsManagerAdmob::OnBannerPaid(const AdValue& adValue) {
  // The SDK reports millionths of a currency unit: 2500 becomes 0.0025, and the scaled events
  // carry about 0.002 and 0.003. Attribution gets the unscaled value.
  const float value = static_cast<float>(adValue.valueMicros) / 1000000.0f;
  const float v80 = value * 0.8f;
  const float v120 = value * 1.2f;
  auto params = [&](float v) {
    return AnalyticsParams{{"currency", std::string("usd")},
                           {"value", static_cast<double>(v)},
                           {"ad_platform", std::string("admob")},
                           {"ad_format", std::string("Banner")},
                           {"precision", std::string(AdPrecisionName(adValue.precision))},
                           {"ad_unit_name", ad_id_banner}};
  };
  Analytics().LogEvent("paid_ad_impression", params(value));
  Analytics().LogEvent("paid_ad_impression_80", params(v80));
  Analytics().LogEvent("paid_ad_impression_120", params(v120));
  AdRevenue revenue;
  revenue.source = "admob_sdk";
  revenue.revenue = value;
  revenue.currency = "usd";
  revenue.adUnit = ad_id_banner;
  revenue.placement = "Banner";
  Attribution().TrackAdRevenue(revenue);
}

void AdsManagerAdmob::ApplyVisibility() {
  if (!bannerView) return;
  if (isShowingBannerAd) bannerView->Show();
  else bannerView->Hide();
}

// Remembers the choice even when no banner exists yet; the next successful load applies it.
void AdsManagerAdmob::SetBannerAdVisibility(bool flag) {
  isShowingBannerAd = flag;
  ApplyVisibility();
}

// Acts on the current view only and leaves the flag alone, as does HideBanner. The next load or
// SetBannerAdVisibility call goes back to what the flag says.
void AdsManagerAdmob::ShowBanner() {
  if (bannerView) bannerView->Show();
}

void AdsManagerAdmob::HideBanner() {
  if (bannerView) bannerView->Hide();
}

QV_REGISTER_COMPONENT(AdsManagerAdmob)

}  // namespace qv
