/*
 * Replaces the process-wide service slots with fakes, clears the static state of the ad code and
 * builds the managers on top, so that each test starts from the same point. Tests then fire SDK
 * answers through the fake pointers, step frames to let the managers react, and read what the
 * analytics and attribution fakes recorded. SetUp has to install the fakes before it creates the
 * managers, and TearDown empties the slots again for the next test.
 */
#pragma once
// The advertisement managers on the scripted SDK doubles, with recording analytics and
// attribution, a fake device and a fresh player record; time moves only by stepped frames.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "monetisation/ads_manager.h"
#include "monetisation/ads_manager_admob.h"
#include "monetisation/internet_connection_manager.h"
#include "monetisation/remote_config_control.h"
#include "monetisation/tracker_controller.h"
#include "platform/services/analytics.h"
#include "platform/services/attribution.h"
#include "platform/audio/audio.h"
#include "platform/services/device.h"
#include "platform/core/main_thread.h"
#include "platform/services/prefs.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_mobile.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv::test {

// Derived fixtures have to call this SetUp before they touch a manager, because the pointers below
// are null until then.
class AdsFixture : public qv::test::ProcessFixture {
 public:
  static constexpr double kFrame = 1.0 / 60;

  void SetUp() override {
    // The in-memory store has to be in place before the reload, so that the player record is read
    // from an empty store and not from an earlier test's data.
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    UserData::Load();
    mediation = &AdMediationSlot().Install<FakeAdMediation>();
    bidding = &HeaderBiddingSlot().Install<FakeHeaderBidding>();
    mobile = &MobileAdsSlot().Install<FakeMobileAds>();
    analytics = &AnalyticsSlot().Install<FakeAnalytics>();
    attribution = &AttributionSlot().Install<FakeAttribution>();
    crash = &CrashReporterSlot().Install<FakeCrashReporter>();
    device = &DeviceSlot().Install<FakeDevice>();
    // Statics and queued main-thread callbacks outlive a test within the process. Left alone, a
    // callback queued by one test could run in the first frame of the next.
    AdsManager::ResetStatics();
    RemoteConfigControl::ResetStatics();
    InternetConnectionManager::IsLocationVietNam = false;
    CallBackMainThreadBack::ClearQueue();
    ClearMainThreadQueue();
    Audio().SetMasterVolume(1);

    tracker = engine.CreateGameObject("Tracker")->AddComponent<TrackerController>();
    tracker->trackerReady = true;
    remote = engine.CreateGameObject("Remote")->AddComponent<RemoteConfigControl>();
    remote->ads_interval = 20;
    remote->SetEnabled(false);  // its fetch would overwrite the chosen values
    // Requested last, when the statics are reset and the fakes, tracker and remote values are
    // ready for it.
    ads = AdsManager::Instance();
  }

  void TearDown() override {
    AdsManager::ResetStatics();
    RemoteConfigControl::ResetStatics();
    InternetConnectionManager::IsLocationVietNam = false;
    CallBackMainThreadBack::ClearQueue();
    ClearMainThreadQueue();
    AdMediationSlot().Set(nullptr);
    HeaderBiddingSlot().Set(nullptr);
    MobileAdsSlot().Set(nullptr);
    AnalyticsSlot().Set(nullptr);
    AttributionSlot().Set(nullptr);
    DeviceSlot().Set(nullptr);
    Audio().SetMasterVolume(1);
    // The record is dropped while its store is still installed, the reverse of the order in SetUp.
    UserData::Unload();
    PrefsSlot().Set(nullptr);
  }

  // Advances in whole frames, rounding up, so any positive time runs at least one frame. The
  // margin absorbs rounding error in the sum: 1.1 s is 66 frames, not 67.
  void Step(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  double Now() const { return engine.realtimeSinceStartup(); }

  // InitMax, the SDK ready, the first bids answered: both formats loaded and the start delay over.
  void StartReady() {
    // The order matters: initialisation first, then the bids, then the loaded events that answer
    // them.
    ads->InitMax();
    mediation->FireInitialized();
    for (auto& r : bidding->requests) r->Succeed({r->slotId, 1.0, "bid"});
    Step(1.1);
    // Goes over the whole list again, so requests added during the 1.1 s are answered as well; the
    // earlier ones simply get a second answer.
    for (auto& r : bidding->requests) r->Succeed({r->slotId, 1.0, "bid"});
    mediation->FireLoaded(MediationFormat::Interstitial, Info());
    mediation->FireLoaded(MediationFormat::Rewarded, Info());
    Step(10);
    // Dropping the start-up events lets a test count only what it causes itself.
    analytics->Clear();
  }

  static MediationAdInfo Info(std::string network = "HouseNetwork", std::string placement = "house_1", double revenue = 0.01) {
    return {"unit", std::move(network), std::move(placement), "", revenue};
  }

  // The "ad_track" records, as maps from parameter name to text.
  std::vector<std::map<std::string, std::string>> AdTracks(const std::string& action = "") const {
    std::vector<std::map<std::string, std::string>> out;
    for (auto& e : analytics->Events("ad_track")) {
      std::map<std::string, std::string> m;
      // std::get throws when the value is not text, so each parameter of an ad_track event has to
      // be a string.
      for (auto& p : e.params) m[p.name] = std::get<std::string>(p.value);
      // An empty action keeps every record. With a filter, a record without action_name reads as
      // empty text and is left out.
      if (action.empty() || m["action_name"] == action) out.push_back(m);
    }
    return out;
  }

  Engine engine;
  // These pointers are borrowed: the fakes come from the slots and the components from the engine,
  // so nothing here deletes them.
  FakeAdMediation* mediation = nullptr;
  FakeHeaderBidding* bidding = nullptr;
  FakeMobileAds* mobile = nullptr;
  FakeAnalytics* analytics = nullptr;
  FakeAttribution* attribution = nullptr;
  FakeCrashReporter* crash = nullptr;
  FakeDevice* device = nullptr;
  TrackerController* tracker = nullptr;
  RemoteConfigControl* remote = nullptr;
  AdsManager* ads = nullptr;
};

}  // namespace qv::test
