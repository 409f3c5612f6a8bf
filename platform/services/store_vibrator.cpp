/*
 * Implements the desktop store and vibrator, the scriptable store, and the slots through which
 * callers reach the current service. The desktop store logs, passes pages to one shared listener
 * and answers both review steps with failure at once. The scriptable store parks each callback
 * before answering, so immediate and held answers take the same path.
 */
#include <utility>

#include "platform/core/log.h"
#include "platform/services/store.h"
#include "platform/services/vibrator.h"

namespace qv {
ServiceSlot<StoreService>& StoreSlot() {
  // Built on the first call, so it exists even when another file's static initialiser asks for it.
  static ServiceSlot<StoreService> slot(MakeDefault<StoreService, DesktopStore>);
  return slot;
}
ServiceSlot<VibratorService>& VibratorSlot() {
  static ServiceSlot<VibratorService> slot(MakeDefault<VibratorService, DesktopVibrator>);
  return slot;
}

static std::function<void(const std::string&)>& PageListener() {
  static std::function<void(const std::string&)> listener;
  return listener;
}

void DesktopStore::OpenStorePage(const std::string& url) {
  log::Info("Store page: {}", url);
  if (PageListener()) PageListener()(url);
}

void DesktopStore::RequestReviewFlow(std::function<void(bool, ReviewInfo)> done) {
  log::Info("In-app review requested (no store on the desktop)");
  if (done) done(false, {});
}

void DesktopStore::LaunchReviewFlow(const ReviewInfo&, std::function<void(bool)> done) {
  if (done) done(false);
}

void FakeStore::RequestReviewFlow(std::function<void(bool, ReviewInfo)> done) {
  ++requests;
  // Only one request is held at a time: a new one replaces a callback still waiting.
  pendingRequest_ = std::move(done);
  if (!hold) AnswerRequest();
}

void FakeStore::LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) {
  ++launches;
  pendingLaunch_ = std::move(done);
  if (!hold) AnswerLaunch();
}

void FakeStore::AnswerRequest() {
  // The member is emptied before the callback runs, so the callback may start a new request, and a
  // repeated answer does nothing.
  if (auto done = std::exchange(pendingRequest_, {})) done(!requestFails, ReviewInfo{requestFails ? "" : "review"});
}

void FakeStore::AnswerLaunch() {
  if (auto done = std::exchange(pendingLaunch_, {})) done(!launchFails);
}

void SetStorePageListener(std::function<void(const std::string&)> listener) { PageListener() = std::move(listener); }


std::string StorePageUrl(const std::string& packageId) { return "market://details?id=" + packageId; }

void DesktopVibrator::Vibrate(std::int64_t milliseconds) { log::Info("Vibrate {} ms", milliseconds); }


}  // namespace qv
