/*
 * Plays the part of three ad SDKs: mediation, header bidding and banners. InstallHouseAds builds
 * one HouseAdNetwork and gives each SDK object a shared pointer to it, so they share its
 * configuration, fill deciders and timers. A load or bid queues an action with After; the house-ad
 * screen's frame callback runs Tick, which fires the due actions, and these ask a decider and
 * report through the caller's callbacks. A full-screen ad takes a card from the network and goes
 * to the screen, whose handlers lead back to the mediation callbacks.
 */
#include "monetisation/house_ads/house_ad_network.h"

#include <algorithm>
#include <map>

#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/services/ad_bidding.h"
#include "platform/services/ad_main_thread.h"
#include "platform/services/ad_mediation.h"
#include "platform/services/ad_mobile.h"
#include "platform/services/device.h"
#include "platform/ui/ui.h"

namespace qv {
namespace {

// The values index the network's deciders. Load casts a MediationFormat straight to such an index,
// so the formats must keep the same numbers as kInter and kReward.
enum Kind { kInter = 0, kReward = 1, kBanner = 2, kBid = 3 };
constexpr double kInitLatency = 0.3;

// With no engine the clock stands at 0.
double Now() { return Engine::Exists() ? Engine::Get().realtimeSinceStartup() : 0; }

// Why a request cannot be served now: the network is switched off or the device is offline.
const char* Unreachable(const HouseAdConfig& c) {
  if (!c.enabled) return "No ad network";
  if (!Device().IsNetworkReachable()) return "No internet connection";
  return nullptr;
}

// ---- consent: nothing is due on the desktop; the flow completes at once and says so.

class HouseConsentFlow : public ConsentFlowService {
 public:
  void ShowCmpForExistingUser(std::function<void(const std::optional<std::string>&)> done) override {
    log::Info("Consent flow: no consent dialogue is due on the desktop");
    // Like a phone's consent platform, the decision is kept in the app's preferences.
    if (!Prefs().HasKey("CMP")) {
      // GDPRScript::Awake tests for this same key. A value already stored is left as it is.
      Prefs().SetInt("CMP", 1);
      Prefs().Flush();
    }
    if (done) done(std::nullopt);
  }
};

// ---- mediation

class HouseMediation : public AdMediationSdk {
 public:
  explicit HouseMediation(std::shared_ptr<HouseAdNetwork> net) : net_(std::move(net)) {}

  void SetInitializedCallback(std::function<void()> cb) override { initCallback_ = std::move(cb); }
  void SetSdkKey(const std::string& key) override { keySet_ = !key.empty(); }
  void Initialize() override {
    if (!keySet_) log::Warning("House ads: the mediation SDK was started without a key");
    // The timer captures a bare this, so the mediation object must still exist when the timer
    // fires.
    net_->After(kInitLatency, [this] {
      initialized_ = true;
      log::Info("House ads: mediation ready{}", net_->config().enabled ? "" : " (no ad network: --no-ads)");
      // Calling a copy lets the callback replace initCallback_ without destroying the function
      // that is running.
      if (auto cb = initCallback_) cb();
    });
  }
  bool IsInitialized() const override { return initialized_; }
  void SetUserId(const std::string& id) override { log::Info("House ads: user id set"); }
  void SetCallbacks(MediationFormat f, MediationCallbacks c) override { Unit(f).callbacks = std::move(c); }
  bool IsReady(MediationFormat f, const std::string&) const override {
    return units_[static_cast<int>(f)].ready;
  }
  void Load(MediationFormat f, const std::string& adUnit) override {
    State& u = Unit(f);
    // A unit holds one ad at most: a load while another is pending or ready is dropped without any
    // callback.
    if (u.loading || u.ready) return;
    u.loading = true;
    const HouseAdFormatConfig& cfg = Config(f);
    net_->After(cfg.latency, [this, f, adUnit] {
      State& u = Unit(f);
      // Cleared before the callbacks, so a failure handler can call Load again at once and have it
      // accepted.
      u.loading = false;
      const char* down = Unreachable(net_->config());
      // Reachability is tested first, so a request made offline does not use up a letter of the
      // fill pattern.
      if (!down && net_->Decider(static_cast<int>(f)).Next()) {
        u.ready = true;
        if (auto cb = u.callbacks.loaded) cb(adUnit, Info(f, adUnit));
      } else if (auto cb = u.callbacks.loadFailed) {
        cb(adUnit, down ? MediationErrorInfo{down, ""} : MediationErrorInfo{"No fill", "house network has no ad to serve"});
      }
    });
  }
  void Show(MediationFormat f, const std::string& adUnit) override {
    State& u = Unit(f);
    const MediationAdInfo info = Info(f, adUnit);
    if (!u.ready) {
      if (auto cb = u.callbacks.displayFailed) cb(adUnit, {"Ad not ready", ""}, info);
      return;
    }
    // The ad is spent before the screen is checked. A refusal because another ad is showing, or
    // because there is no screen, therefore also needs a fresh Load before the next Show.
    u.ready = false;
    HouseAdScreen* screen = net_->Screen();
    if (!screen || screen->showing() != HouseAdScreen::Kind::None) {
      if (auto cb = u.callbacks.displayFailed) cb(adUnit, {"Another ad is on screen", ""}, info);
      return;
    }
    const HouseAdCard& card = net_->NextCard();
    HouseAdScreen::Handlers h;
    // The card's id is copied into the handler, since card is only a reference into the network's
    // own data.
    h.clicked = [this, f, adUnit, info, id = card.id] {
      log::Info("House ad '{}' pressed", id);
      if (auto cb = Unit(f).callbacks.clicked) cb(adUnit, info);
    };
    h.rewarded = [this, f, adUnit, info] {
      if (auto cb = Unit(f).callbacks.rewardReceived) cb(adUnit, info);
    };
    h.closed = [this, f, adUnit, info] {
      if (auto cb = Unit(f).callbacks.hidden) cb(adUnit, info);
    };
    screen->ShowFullScreen(f == MediationFormat::Rewarded ? HouseAdScreen::Kind::Rewarded : HouseAdScreen::Kind::Interstitial,
                           card, std::move(h));
    // Display and revenue are reported before Show returns, while click, reward and close come
    // through the handlers.
    if (auto cb = u.callbacks.displayed) cb(adUnit, info);
    if (auto cb = u.callbacks.revenuePaid) cb(adUnit, info);
  }
  void SetLocalExtraParameter(MediationFormat f, const std::string&, const std::string& key, std::any value) override {
    if (key == kBidResponseExtraKey && std::any_cast<BidResponse>(&value)) Unit(f).bid = std::any_cast<BidResponse>(value).price;
    else if (key == kBidErrorExtraKey) Unit(f).bid = 0;
  }
  ConsentFlowService& ConsentFlow() override { return consent_; }

 private:
  struct State {
    MediationCallbacks callbacks;
    bool loading = false, ready = false;
    double bid = 0;
  };
  State& Unit(MediationFormat f) { return units_[static_cast<int>(f)]; }
  const HouseAdFormatConfig& Config(MediationFormat f) const {
    return f == MediationFormat::Interstitial ? net_->config().interstitial : net_->config().rewarded;
  }
  MediationAdInfo Info(MediationFormat f, const std::string& adUnit) const {
    const HouseAdFormatConfig& cfg = Config(f);
    return {adUnit, cfg.network, cfg.placement, "", cfg.revenue};
  }

  std::shared_ptr<HouseAdNetwork> net_;
  std::function<void()> initCallback_;
  bool keySet_ = false, initialized_ = false;
  State units_[2];
  HouseConsentFlow consent_;
};

// ---- header bidding

class HouseBidRequest : public VideoBidRequest {
 public:
  HouseBidRequest(std::shared_ptr<HouseAdNetwork> net, std::string slot, BidSuccess s, BidFailure f)
      : net_(std::move(net)), slot_(std::move(slot)), success_(std::move(s)), failure_(std::move(f)) {}
  void Start() override {
    // The network keeps the queued action even after this request is destroyed. The weak pointer
    // reveals that, and must be tested before disposed_, which is itself a member of the request.
    std::weak_ptr<bool> alive = alive_;
    net_->After(net_->config().bidding.latency, [this, alive] {
      if (alive.expired() || disposed_) return;
      const auto& cfg = net_->config().bidding;
      const char* down = Unreachable(net_->config());
      // When the configured answer is "error" the decider is not asked, so a bidding pattern
      // counts only with "bid".
      if (!down && cfg.bid && net_->Decider(kBid).Next()) {
        // The local copy keeps the callback alive if it calls Dispose, which empties success_.
        if (auto s = success_) s(BidResponse{slot_, cfg.price, "house-bid"});
      } else if (auto f = failure_) {
        f(BidError{down ? down : cfg.error});
      }
    });
  }
  void Dispose() override {
    disposed_ = true;
    success_ = nullptr;
    failure_ = nullptr;
  }

 private:
  std::shared_ptr<HouseAdNetwork> net_;
  std::string slot_;
  BidSuccess success_;
  BidFailure failure_;
  bool disposed_ = false;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HouseHeaderBidding : public HeaderBiddingSdk {
 public:
  explicit HouseHeaderBidding(std::shared_ptr<HouseAdNetwork> net) : net_(std::move(net)) {}
  void Initialize(const std::string&) override {}
  void UseMediationNetwork() override {}
  std::shared_ptr<VideoBidRequest> CreateVideoRequest(int, int, const std::string& slotId, BidSuccess s, BidFailure f) override {
    return std::make_shared<HouseBidRequest>(net_, slotId, std::move(s), std::move(f));
  }

 private:
  std::shared_ptr<HouseAdNetwork> net_;
};

// ---- the banner SDK

class HouseBannerView : public BannerView {
 public:
  HouseBannerView(std::shared_ptr<HouseAdNetwork> net, AdSize size) : net_(std::move(net)), size_(size) {}
  // Dropping the view without calling Destroy still takes its banner off the screen.
  ~HouseBannerView() override { Destroy(); }

  void SetEvents(BannerEvents e) override { events_ = std::move(e); }
  void LoadAd(const AdRequest& request) override {
    if (destroyed_) return;
    if (request.HasExtra("collapsible")) log::Info("House ads: collapsible banner requested ({})", request.extras().at("collapsible"));
    std::weak_ptr<bool> alive = alive_;
    // Only the newest load may report. After two quick calls, the first timer holds 1 while loads_
    // is 2, so it stops and the second alone goes on.
    const int load = ++loads_;
    net_->After(net_->config().banner.latency, [this, alive, load] {
      if (alive.expired() || destroyed_ || load != loads_) return;
      const char* down = Unreachable(net_->config());
      // A failed reload leaves loaded_ untouched, so a banner that filled earlier stays up.
      if (down || !net_->Decider(kBanner).Next()) {
        if (auto f = events_.loadFailed) f(AdLoadError{down ? down : "No fill"});
        return;
      }
      loaded_ = true;
      // Each fill can earn once more, even in the same view.
      paid_ = false;
      Apply();
      if (auto l = events_.loaded) l();
      // If the loaded handler has already called Show, the payment was made there and paid_ makes
      // this call do nothing.
      PayOnceSeen();
    });
  }
  void Show() override {
    visible_ = true;
    Apply();
    PayOnceSeen();
  }
  void Hide() override {
    visible_ = false;
    Apply();
  }
  void Destroy() override {
    if (destroyed_) return;
    // Final for this view: later loads return at once and the visible height stays 0, even if Show
    // is called.
    destroyed_ = true;
    events_ = {};
    visible_ = false;
    Apply();
  }
  int VisibleHeightPixels() const override { return loaded_ && visible_ && !destroyed_ ? size_.height : 0; }

 private:
  // A loaded banner earns its revenue when it is first on screen.
  void PayOnceSeen() {
    if (paid_ || VisibleHeightPixels() == 0) return;
    // Set before the callback, so a handler that calls Show cannot be paid twice.
    paid_ = true;
    // The amount is in millionths of a dollar, with 0.5 added to round to nearest: 0.0003 gives
    // about 300.5, which is cut to 300.
    if (auto p = events_.paid)
      p(AdValue{static_cast<std::int64_t>(net_->config().banner.revenue * 1e6 + 0.5), AdPrecision::Precise, "USD"});
  }
  void Apply() {
    if (!Engine::Exists()) return;
    if (HouseAdScreen* s = HouseAdScreen::Existing()) s->SetBanner(VisibleHeightPixels() > 0, size_.height);
  }
  std::shared_ptr<HouseAdNetwork> net_;
  AdSize size_;
  BannerEvents events_;
  bool loaded_ = false, visible_ = false, destroyed_ = false, paid_ = false;
  int loads_ = 0;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

class HouseMobileAds : public MobileAdsSdk {
 public:
  explicit HouseMobileAds(std::shared_ptr<HouseAdNetwork> net) : net_(std::move(net)) {}
  void Initialize(std::function<void()> completed) override {
    // Called for its effect: it hooks the screen's frames to Tick.
    net_->Screen();
    net_->After(kInitLatency, std::move(completed));
  }
  void ExecuteInUpdate(std::function<void()> call) override { CallBackMainThreadBack::ExecuteInUpdate(std::move(call)); }
  std::unique_ptr<BannerView> CreateBannerView(const std::string&, AdSize size, AdPosition) override {
    net_->Screen();
    return std::make_unique<HouseBannerView>(net_, size);
  }
  int ScreenWidthPixels() const override { return Screen::width(); }

 private:
  std::shared_ptr<HouseAdNetwork> net_;
};

}  // namespace

HouseAdNetwork::HouseAdNetwork(HouseAdConfig config) : config_(std::move(config)) {
  // The order must follow Kind, because Decider indexes without a check. Fixed seeds give each
  // format its own repeatable sequence, unaffected by how often the others are asked.
  deciders_.emplace_back(config_.interstitial.fill, config_.interstitial.pattern, 1401);
  deciders_.emplace_back(config_.rewarded.fill, config_.rewarded.pattern, 1402);
  deciders_.emplace_back(config_.banner.fill, config_.banner.pattern, 1403);
  deciders_.emplace_back(config_.bidding.bid ? 1.0 : 0.0, config_.bidding.pattern, 1404);
  fallback_.id = "fallback";
  fallback_.title = "ad_card_levels_title";
  fallback_.body = "ad_card_levels_body";
}

void HouseAdNetwork::After(double seconds, std::function<void()> action) {
  Screen();  // its frames run the timers
  // A negative wait counts as zero, and even then the action waits for a Tick instead of running
  // inside After.
  timers_.push_back({Now() + std::max(0.0, seconds), order_++, std::move(action)});
}

void HouseAdNetwork::Tick() {
  const double now = Now();
  // Due timers are moved out before any runs, because an action may call After and change timers_.
  // A timer added that way waits for a later Tick, even with zero latency.
  std::vector<Timer> due;
  for (auto it = timers_.begin(); it != timers_.end();) {
    if (it->due <= now + 1e-9) {
      due.push_back(std::move(*it));
      it = timers_.erase(it);
    } else {
      ++it;
    }
  }
  // Runs the earliest first; timers due at the same moment keep the order in which After was
  // called.
  std::sort(due.begin(), due.end(), [](const Timer& a, const Timer& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  for (auto& t : due)
    if (t.action) t.action();
}

HouseAdScreen* HouseAdNetwork::Screen() {
  if (!Engine::Exists()) return nullptr;
  HouseAdScreen* s = HouseAdScreen::Get();
  // The screen must not keep the network alive, so its callback holds a weak pointer. This needs
  // the network to be owned by a shared_ptr; otherwise the pointer is empty and no timer runs.
  std::weak_ptr<HouseAdNetwork> self = weak_from_this();
  s->onFrame = [self] {
    if (auto n = self.lock()) n->Tick();
  };
  return s;
}

const HouseAdCard& HouseAdNetwork::NextCard() {
  if (!cards_) {
    try {
      cards_ = Assets::Load<HouseAdCards>(HouseAdCards::kPath);
    } catch (const ContentError& e) {
      log::Error("House ads: no cards ({}); showing a plain one", e.what());
      // Caching an empty set means the load is not tried again and the error is logged once; the
      // fallback card is then used for each ad.
      cards_ = std::make_shared<HouseAdCards>();
    }
  }
  if (cards_->cards.empty()) return fallback_;
  // With three cards the calls give 0, 1, 2 and then 0 again, shared between interstitial and
  // rewarded ads.
  return cards_->cards[nextCard_++ % cards_->cards.size()];
}

// The SDK objects are installed even when the network is disabled; Unreachable then makes their
// loads and bids fail through the usual callbacks.
void InstallHouseAds(const HouseAdConfig& config) {
  auto net = std::make_shared<HouseAdNetwork>(config);
  AdMediationSlot().Set(std::make_unique<HouseMediation>(net));
  HeaderBiddingSlot().Set(std::make_unique<HouseHeaderBidding>(net));
  MobileAdsSlot().Set(std::make_unique<HouseMobileAds>(net));
  log::Info("House ads: {}", config.enabled ? "the local house-ad network serves every ad" : "no ad network (--no-ads)");
}

}  // namespace qv
