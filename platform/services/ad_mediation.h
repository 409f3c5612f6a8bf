#pragma once
// The ad mediation SDK: it initialises with the app's key, loads and shows interstitial and
// rewarded ads per ad unit and reports each step through callbacks. The real SDK delivers its
// callbacks on the main thread; a back-end that learns things elsewhere must post them there.
#include <any>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"
#include "platform/services/ad_consent.h"

namespace qv {

enum class MediationFormat { Interstitial, Rewarded };

struct MediationAdInfo {
  std::string adUnitIdentifier;
  std::string networkName;
  std::string networkPlacement;
  std::string placement;
  double revenue = 0;  // US dollars for this impression
};

struct MediationErrorInfo {
  std::string message;
  std::string mediatedNetworkErrorMessage;
};

// One set per format; rewardReceived is raised for rewarded ads only.
struct MediationCallbacks {
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> loaded;
  std::function<void(const std::string& adUnit, const MediationErrorInfo&)> loadFailed;
  std::function<void(const std::string& adUnit, const MediationErrorInfo&, const MediationAdInfo&)> displayFailed;
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> displayed;
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> hidden;
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> clicked;
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> revenuePaid;
  std::function<void(const std::string& adUnit, const MediationAdInfo&)> rewardReceived;
};

class AdMediationSdk {
 public:
  virtual ~AdMediationSdk() = default;
  virtual void SetInitializedCallback(std::function<void()> initialized) = 0;
  virtual void SetSdkKey(const std::string& key) = 0;
  virtual void Initialize() = 0;
  virtual bool IsInitialized() const = 0;
  virtual void SetUserId(const std::string& id) = 0;

  // Replaces the format's callbacks.
  virtual void SetCallbacks(MediationFormat format, MediationCallbacks callbacks) = 0;
  virtual bool IsReady(MediationFormat format, const std::string& adUnit) const = 0;
  virtual void Load(MediationFormat format, const std::string& adUnit) = 0;
  virtual void Show(MediationFormat format, const std::string& adUnit) = 0;
  // Handed to the unit's next load (a header bid, or the reason there is none).
  virtual void SetLocalExtraParameter(MediationFormat format, const std::string& adUnit, const std::string& key,
                                      std::any value) = 0;

  virtual ConsentFlowService& ConsentFlow() = 0;
};

// Never initialises and never has an ad: the process default, so nothing shows by accident.
class NullAdMediation : public AdMediationSdk {
 public:
  void SetInitializedCallback(std::function<void()>) override {}
  void SetSdkKey(const std::string&) override {}
  void Initialize() override {}
  bool IsInitialized() const override { return false; }
  void SetUserId(const std::string&) override {}
  void SetCallbacks(MediationFormat, MediationCallbacks) override {}
  bool IsReady(MediationFormat, const std::string&) const override { return false; }
  void Load(MediationFormat, const std::string&) override {}
  void Show(MediationFormat, const std::string&) override {}
  void SetLocalExtraParameter(MediationFormat, const std::string&, const std::string&, std::any) override {}
  ConsentFlowService& ConsentFlow() override { return consent_; }

 private:
  NullConsentFlow consent_;
};

// The test double: records every call and lets the test raise any callback, in any order and
// from any thread (a callback raised off the main thread runs there, as a real back-end would
// have to do it, unless `direct` is set). Readiness is whatever the test sets.
class FakeAdMediation : public AdMediationSdk {
 public:
  struct Call {
    std::string what;  // "init", "key", "user", "load", "show", "extra"
    MediationFormat format = MediationFormat::Interstitial;
    std::string adUnit;
    std::string value;  // key, user id, extra key
    double realTime = 0;
  };

  void SetInitializedCallback(std::function<void()> initialized) override { initializedCallback = std::move(initialized); }
  void SetSdkKey(const std::string& key) override { Record("key", MediationFormat::Interstitial, "", key); }
  void Initialize() override { Record("init", MediationFormat::Interstitial, "", ""); }
  bool IsInitialized() const override { return initialized; }
  void SetUserId(const std::string& id) override { Record("user", MediationFormat::Interstitial, "", id); }
  void SetCallbacks(MediationFormat format, MediationCallbacks callbacks) override {
    Of(format) = std::move(callbacks);
  }
  bool IsReady(MediationFormat format, const std::string&) const override {
    return format == MediationFormat::Interstitial ? interstitialReady : rewardedReady;
  }
  void Load(MediationFormat format, const std::string& adUnit) override { Record("load", format, adUnit, ""); }
  void Show(MediationFormat format, const std::string& adUnit) override { Record("show", format, adUnit, ""); }
  void SetLocalExtraParameter(MediationFormat format, const std::string& adUnit, const std::string& key,
                              std::any value) override {
    Record("extra", format, adUnit, key);
    extras.push_back(std::move(value));
  }
  ConsentFlowService& ConsentFlow() override { return consent; }

  // Marks the SDK initialised and raises the initialisation callback.
  void FireInitialized();
  void FireLoaded(MediationFormat f, const MediationAdInfo& info = {});
  void FireLoadFailed(MediationFormat f, const MediationErrorInfo& error = {});
  void FireDisplayFailed(MediationFormat f, const MediationErrorInfo& error = {}, const MediationAdInfo& info = {});
  void FireDisplayed(MediationFormat f, const MediationAdInfo& info = {});
  void FireHidden(MediationFormat f, const MediationAdInfo& info = {});
  void FireClicked(MediationFormat f, const MediationAdInfo& info = {});
  void FireRevenuePaid(MediationFormat f, const MediationAdInfo& info = {});
  void FireRewardReceived(const MediationAdInfo& info = {});

  int Count(const std::string& what, MediationFormat f) const;
  std::vector<double> Times(const std::string& what, MediationFormat f) const;

  MediationCallbacks& Of(MediationFormat f) { return f == MediationFormat::Interstitial ? interstitial : rewarded; }

  bool initialized = false;
  bool interstitialReady = false;
  bool rewardedReady = false;
  bool direct = false;  // raise callbacks on the calling thread even off the main thread
  std::function<void()> initializedCallback;
  MediationCallbacks interstitial, rewarded;
  std::vector<Call> calls;
  std::vector<std::any> extras;
  FakeConsentFlow consent;

 private:
  void Record(const char* what, MediationFormat f, const std::string& unit, const std::string& value);
  void Raise(std::function<void()> call);
};

ServiceSlot<AdMediationSdk>& AdMediationSlot();
inline AdMediationSdk& AdMediation() { return AdMediationSlot().Get(); }

}  // namespace qv
