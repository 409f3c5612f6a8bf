// The process-wide ad SDK slots, their silent defaults and the scriptable doubles.
#include <algorithm>
#include <cmath>
#include <thread>

#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_mobile.h"

namespace qv {
namespace {

// Captured during static initialisation, so it names the thread that loads the program; Raise
// compares its caller with it.
const std::thread::id kMainThread = std::this_thread::get_id();

// Without an engine the time is 0, so the doubles can record calls in tests that never create one.
double RealNow() { return Engine::Exists() ? Engine::Get().realtimeSinceStartup() : 0; }

// A banner of the scripted double: what the game does lands in the double's record.
class FakeBannerView : public BannerView {
 public:
  // The record is shared with FakeMobileAds::banners, so it outlives this view and a test can
  // still read it.
  explicit FakeBannerView(std::shared_ptr<FakeMobileAds::Banner> b) : b_(std::move(b)) {}
  void SetEvents(BannerEvents e) override {
    // Handlers offered after Destroy are refused, so the set cleared there stays empty.
    if (!b_->destroyed) b_->events = std::move(e);
  }
  void LoadAd(const AdRequest& r) override { b_->requests.push_back(r); }
  void Show() override { b_->visible = true, ++b_->showCalls; }
  void Hide() override { b_->visible = false, ++b_->hideCalls; }
  void Destroy() override {
    b_->destroyed = true;
    b_->visible = false;
    b_->events = {};
  }
  int VisibleHeightPixels() const override { return b_->visible && !b_->destroyed ? b_->size.height : 0; }

 private:
  std::shared_ptr<FakeMobileAds::Banner> b_;
};

class UnfilledBannerView : public BannerView {
 public:
  void SetEvents(BannerEvents e) override { events_ = std::move(e); }
  void LoadAd(const AdRequest&) override {
    // The failure is queued even when LoadAd is called on the main thread, so the handler never
    // runs inside LoadAd.
    if (auto f = events_.loadFailed) CallBackMainThreadBack::ExecuteInUpdate([f] { f(AdLoadError{"No fill"}); });
  }
  void Show() override {}
  void Hide() override {}
  void Destroy() override { events_ = {}; }
  int VisibleHeightPixels() const override { return 0; }

 private:
  BannerEvents events_;
};

class FailedBidRequest : public VideoBidRequest {
 public:
  explicit FailedBidRequest(BidFailure f) : failure_(std::move(f)) {}
  void Start() override {
    // The failure is reported inside Start itself, not through the queue, so the caller must be
    // ready for it before Start returns. Disposing of the request first silences it.
    if (auto f = std::move(failure_)) f(BidError{"header bidding unavailable"});
  }
  void Dispose() override { failure_ = nullptr; }

 private:
  BidFailure failure_;
};

}  // namespace

// ---- mediation

void FakeAdMediation::Record(const char* what, MediationFormat f, const std::string& unit, const std::string& value) {
  calls.push_back({what, f, unit, value, RealNow()});
}

// Runs the call inline on the main thread or when direct is set, and posts it otherwise. The Fire
// methods put their state changes inside the call too, so after firing from a worker a test must
// let the main thread run before it checks readiness.
void FakeAdMediation::Raise(std::function<void()> call) {
  if (!call) return;
  if (direct || std::this_thread::get_id() == kMainThread) call();
  else PostToMainThread(std::move(call));
}

int FakeAdMediation::Count(const std::string& what, MediationFormat f) const {
  return static_cast<int>(std::count_if(calls.begin(), calls.end(), [&](const Call& c) {
    // Calls for init, key and user have no format of their own and are recorded as Interstitial,
    // so the format is ignored for them: after one SetUserId, Count("user", Rewarded) is 1. Loads,
    // shows and extras must match the format.
    return c.what == what && (c.format == f || what == "init" || what == "key" || what == "user");
  }));
}

// Unlike Count, this compares the format for every kind, so times for init, key and user are found
// only under Interstitial.
std::vector<double> FakeAdMediation::Times(const std::string& what, MediationFormat f) const {
  std::vector<double> out;
  for (const Call& c : calls)
    if (c.what == what && c.format == f) out.push_back(c.realTime);
  return out;
}

void FakeAdMediation::FireInitialized() {
  Raise([this] {
    // Set before the callback, so a handler that asks IsInitialized sees true.
    initialized = true;
    // Calling a copy lets the handler replace initializedCallback without destroying the function
    // that is running.
    if (auto cb = initializedCallback) cb();
  });
}


void FakeAdMediation::FireLoaded(MediationFormat f, const MediationAdInfo& info) {
  // The arguments are captured by value because a posted call can run after the caller's
  // references, default temporaries included, are gone. Readiness rises before the handler, which
  // may therefore check IsReady and show at once. Of(f) is looked up when the call runs, so
  // callbacks replaced in the meantime are the ones used.
  Raise([this, f, info] {
    if (f == MediationFormat::Interstitial) interstitialReady = true;
    else rewardedReady = true;
    if (auto cb = Of(f).loaded) cb(info.adUnitIdentifier, info);
  });
}
void FakeAdMediation::FireLoadFailed(MediationFormat f, const MediationErrorInfo& error) {
  Raise([this, f, error] {
    // MediationErrorInfo carries no ad unit, so the handler gets an empty one and cannot tell
    // units apart by it. Readiness stays as it was.
    if (auto cb = Of(f).loadFailed) cb("", error);
  });
}
void FakeAdMediation::FireDisplayFailed(MediationFormat f, const MediationErrorInfo& error, const MediationAdInfo& info) {
  // Leaves readiness alone, so a test that wants the failed ad to be gone clears the flag itself.
  Raise([this, f, error, info] {
    if (auto cb = Of(f).displayFailed) cb(info.adUnitIdentifier, error, info);
  });
}
void FakeAdMediation::FireDisplayed(MediationFormat f, const MediationAdInfo& info) {
  Raise([this, f, info] {
    // Displaying uses up the ad: readiness drops before the handler runs, so a handler that checks
    // it finds nothing to show until the next FireLoaded. Show only records the call and does not
    // change readiness.
    if (f == MediationFormat::Interstitial) interstitialReady = false;
    else rewardedReady = false;
    if (auto cb = Of(f).displayed) cb(info.adUnitIdentifier, info);
  });
}
void FakeAdMediation::FireHidden(MediationFormat f, const MediationAdInfo& info) {
  Raise([this, f, info] {
    if (auto cb = Of(f).hidden) cb(info.adUnitIdentifier, info);
  });
}
void FakeAdMediation::FireClicked(MediationFormat f, const MediationAdInfo& info) {
  Raise([this, f, info] {
    if (auto cb = Of(f).clicked) cb(info.adUnitIdentifier, info);
  });
}
void FakeAdMediation::FireRevenuePaid(MediationFormat f, const MediationAdInfo& info) {
  Raise([this, f, info] {
    if (auto cb = Of(f).revenuePaid) cb(info.adUnitIdentifier, info);
  });
}
void FakeAdMediation::FireRewardReceived(const MediationAdInfo& info) {
  Raise([this, info] {
    // Reads the rewarded set directly; a rewardReceived handler in the interstitial set is never
    // raised.
    if (auto cb = rewarded.rewardReceived) cb(info.adUnitIdentifier, info);
  });
}

ServiceSlot<AdMediationSdk>& AdMediationSlot() {
  // A function-local static is built on first use, so other static initialisers may call this
  // whatever the order of files.
  static ServiceSlot<AdMediationSdk> slot(MakeDefault<AdMediationSdk, NullAdMediation>);
  return slot;
}

// ---- header bidding

std::shared_ptr<VideoBidRequest> NullHeaderBidding::CreateVideoRequest(int, int, const std::string&, BidSuccess,
                                                                       BidFailure failure) {
  // The success callback is dropped, and nothing is reported until the caller starts the request.
  return std::make_shared<FailedBidRequest>(std::move(failure));
}

std::shared_ptr<VideoBidRequest> FakeHeaderBidding::CreateVideoRequest(int width, int height, const std::string& slotId,
                                                                           BidSuccess success, BidFailure failure) {
  auto r = std::make_shared<Request>();
  r->width = width;
  r->height = height;
  r->slotId = slotId;
  r->success = std::move(success);
  r->failure = std::move(failure);
  // The list and the caller share one request, so a test can inspect it and reach both callbacks
  // later.
  requests.push_back(r);
  return r;
}

ServiceSlot<HeaderBiddingSdk>& HeaderBiddingSlot() {
  static ServiceSlot<HeaderBiddingSdk> slot(MakeDefault<HeaderBiddingSdk, NullHeaderBidding>);
  return slot;
}

// ---- second mobile-ads SDK

AdSize AdSize::AnchoredAdaptivePortrait(int widthPixels) {
  // As the SDK sizes it: about 15% of the width, never below 50 nor above 90 density units at
  // the width of a 360-unit phone screen.
  const int w = std::max(1, widthPixels);
  // Pixels per density unit. For 1080 pixels the unit is 3, 15% of the width is 162 pixels or 54
  // units, which lies within the limits, and the height is 162. Raising the width to at least 1
  // above keeps a zero width from giving 0/0 here.
  const double unit = w / 360.0;
  const int h = static_cast<int>(std::lround(std::clamp(w * 0.15 / unit, 50.0, 90.0) * unit));
  return {w, h};
}

const char* AdPrecisionName(AdPrecision p) {
  switch (p) {
    case AdPrecision::Estimated: return "Estimated";
    case AdPrecision::PublisherProvided: return "PublisherProvided";
    case AdPrecision::Precise: return "Precise";
    default: return "Unknown";
  }
}

void NullMobileAds::Initialize(std::function<void()> completed) {
  // The completion waits in the queue for an executor's Update, so it never runs inside
  // Initialize.
  if (completed) CallBackMainThreadBack::ExecuteInUpdate(std::move(completed));
}
void NullMobileAds::ExecuteInUpdate(std::function<void()> call) { CallBackMainThreadBack::ExecuteInUpdate(std::move(call)); }
std::unique_ptr<BannerView> NullMobileAds::CreateBannerView(const std::string&, AdSize, AdPosition) {
  return std::make_unique<UnfilledBannerView>();
}

void FakeMobileAds::ExecuteInUpdate(std::function<void()> call) {
  CallBackMainThreadBack::ExecuteInUpdate(std::move(call));
}
std::unique_ptr<BannerView> FakeMobileAds::CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) {
  auto b = std::make_shared<Banner>();
  b->adUnitId = adUnitId;
  b->size = size;
  b->position = position;
  // Appended in creation order, which is what makes Last return the newest banner.
  banners.push_back(b);
  return std::make_unique<FakeBannerView>(b);
}

ServiceSlot<MobileAdsSdk>& MobileAdsSlot() {
  static ServiceSlot<MobileAdsSdk> slot(MakeDefault<MobileAdsSdk, NullMobileAds>);
  return slot;
}

}  // namespace qv
