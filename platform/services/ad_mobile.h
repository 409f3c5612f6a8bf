#pragma once
// The second mobile-ads SDK: it initialises with a completion, owns a main-thread executor and
// shows banner views. Its callbacks may arrive on any thread: every handler body goes through
// ExecuteInUpdate, which runs it on the main thread in a later frame.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

struct AdSize {
  int width = 0, height = 0;  // screen pixels
  // The anchored adaptive banner for portrait use across `widthPixels`.
  static AdSize AnchoredAdaptivePortrait(int widthPixels);
  bool operator==(const AdSize&) const = default;
};

enum class AdPosition { Top, Bottom };

enum class AdPrecision { Unknown, Estimated, PublisherProvided, Precise };
const char* AdPrecisionName(AdPrecision p);

struct AdValue {
  std::int64_t valueMicros = 0;
  AdPrecision precision = AdPrecision::Unknown;
  std::string currencyCode = "USD";
};

struct AdLoadError {
  std::string message;
};

class AdRequest {
 public:
  class Builder {
   public:
    Builder& AddExtra(const std::string& key, const std::string& value) {
      extras_[key] = value;
      return *this;
    }
    AdRequest Build() const { return AdRequest(extras_); }

   private:
    std::map<std::string, std::string> extras_;
  };
  const std::map<std::string, std::string>& extras() const { return extras_; }
  bool HasExtra(const std::string& key) const { return extras_.count(key) > 0; }

 private:
  explicit AdRequest(std::map<std::string, std::string> e) : extras_(std::move(e)) {}
  std::map<std::string, std::string> extras_;
};

struct BannerEvents {
  std::function<void()> loaded;
  std::function<void(const AdLoadError&)> loadFailed;
  std::function<void()> fullScreenContentOpened;
  std::function<void()> fullScreenContentClosed;
  std::function<void(const AdValue&)> paid;
  std::function<void()> clicked;
};

class BannerView {
 public:
  virtual ~BannerView() = default;
  virtual void SetEvents(BannerEvents events) = 0;
  virtual void LoadAd(const AdRequest& request) = 0;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // Removes the view; it raises no event afterwards.
  virtual void Destroy() = 0;
  // Screen pixels the banner covers at the bottom now (0 while hidden, loading or destroyed).
  virtual int VisibleHeightPixels() const = 0;
};

class MobileAdsSdk {
 public:
  virtual ~MobileAdsSdk() = default;
  virtual void Initialize(std::function<void()> completed) = 0;
  // The SDK's main-thread executor.
  virtual void ExecuteInUpdate(std::function<void()> call) = 0;
  virtual std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) = 0;
  // Screen width in pixels, for the adaptive size.
  virtual int ScreenWidthPixels() const = 0;
};

// Initialises at once and makes banners that never fill (the process default). Its executor
// is the main-thread callback queue.
class NullMobileAds : public MobileAdsSdk {
 public:
  void Initialize(std::function<void()> completed) override;
  void ExecuteInUpdate(std::function<void()> call) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string&, AdSize, AdPosition) override;
  int ScreenWidthPixels() const override { return 1080; }
};

// The test double: completions, banner loads and every banner event are raised by the test,
// from whichever thread it likes; the executor is the main-thread callback queue, as on the
// real SDK.
class FakeMobileAds : public MobileAdsSdk {
 public:
  // What the game did to one banner view; kept by the double after the view is gone.
  struct Banner {
    std::string adUnitId;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    BannerEvents events;
    std::vector<AdRequest> requests;
    bool visible = false, destroyed = false;
    int showCalls = 0, hideCalls = 0;
  };

  void Initialize(std::function<void()> completed) override {
    ++initializeCalls;
    completion = std::move(completed);
  }
  void ExecuteInUpdate(std::function<void()> call) override;
  std::unique_ptr<BannerView> CreateBannerView(const std::string& adUnitId, AdSize size, AdPosition position) override;
  int ScreenWidthPixels() const override { return screenWidth; }

  void Complete() {
    if (auto c = completion) c();
  }
  // The newest banner view made (it stays readable after the owner destroys it).
  Banner* Last() const { return banners.empty() ? nullptr : banners.back().get(); }

  int initializeCalls = 0;
  int screenWidth = 1080;
  std::function<void()> completion;
  std::vector<std::shared_ptr<Banner>> banners;
};

ServiceSlot<MobileAdsSdk>& MobileAdsSlot();
inline MobileAdsSdk& MobileAds() { return MobileAdsSlot().Get(); }

}  // namespace qv
