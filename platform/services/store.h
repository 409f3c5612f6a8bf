#pragma once
// The app store: opening a title's store page and the in-app review flow, which has two steps as
// the store runs it: a request for a review flow, then its launch with what the request gave.
// On the desktop there is no store app: the page is logged and shown as a notice in the game,
// and a review request fails, so the game opens the page instead.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

// What a successful request hands to the launch step.
struct ReviewInfo {
  std::string token;
};

class StoreService {
 public:
  virtual ~StoreService() = default;
  virtual void OpenStorePage(const std::string& url) = 0;
  // The request step; `done(ok, info)` once the store answered.
  virtual void RequestReviewFlow(std::function<void(bool ok, ReviewInfo info)> done) = 0;
  // The launch step; `done(ok)` once the flow is over.
  virtual void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool ok)> done) = 0;
};

// Shows what a phone would open: logged, and passed to the page listener (the in-game notice).
class DesktopStore : public StoreService {
 public:
  void OpenStorePage(const std::string& url) override;
  void RequestReviewFlow(std::function<void(bool, ReviewInfo)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override;
};

// Scriptable (tests): remembers every call; each step answers at once, or is held until
// Answer* when `hold` is set.
class FakeStore : public StoreService {
 public:
  std::vector<std::string> opened;
  int requests = 0;
  int launches = 0;
  bool requestFails = false;
  bool launchFails = false;
  bool hold = false;

  void OpenStorePage(const std::string& url) override { opened.push_back(url); }
  void RequestReviewFlow(std::function<void(bool, ReviewInfo)> done) override;
  void LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) override;
  // Answers the held step, if any.
  void AnswerRequest();
  void AnswerLaunch();

 private:
  std::function<void(bool, ReviewInfo)> pendingRequest_;
  std::function<void(bool)> pendingLaunch_;
};

// Starts as the desktop store, which needs nothing installed.
ServiceSlot<StoreService>& StoreSlot();
inline StoreService& Store() { return StoreSlot().Get(); }

// Told of every page the desktop store opens; set by the game's notice while it lives.
void SetStorePageListener(std::function<void(const std::string& url)> listener);

// "market://details?id=" followed by a package identifier.
std::string StorePageUrl(const std::string& packageId);

}  // namespace qv
