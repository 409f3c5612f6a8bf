#include <utility>

#include "platform/core/log.h"
#include "platform/services/store.h"
#include "platform/services/vibrator.h"

namespace qv {
namespace {
std::unique_ptr<StoreService>& StoreSlot() {
  static std::unique_ptr<StoreService> s = std::make_unique<DesktopStore>();
  return s;
}
std::unique_ptr<VibratorService>& VibratorSlot() {
  static std::unique_ptr<VibratorService> v = std::make_unique<DesktopVibrator>();
  return v;
}
}  // namespace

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

void RecordingStore::RequestReviewFlow(std::function<void(bool, ReviewInfo)> done) {
  ++requests;
  pendingRequest_ = std::move(done);
  if (!hold) AnswerRequest();
}

void RecordingStore::LaunchReviewFlow(const ReviewInfo& info, std::function<void(bool)> done) {
  ++launches;
  pendingLaunch_ = std::move(done);
  if (!hold) AnswerLaunch();
}

void RecordingStore::AnswerRequest() {
  if (auto done = std::exchange(pendingRequest_, {})) done(!requestFails, ReviewInfo{requestFails ? "" : "review"});
}

void RecordingStore::AnswerLaunch() {
  if (auto done = std::exchange(pendingLaunch_, {})) done(!launchFails);
}

void SetStorePageListener(std::function<void(const std::string&)> listener) { PageListener() = std::move(listener); }

StoreService& Store() { return *StoreSlot(); }
void SetStore(std::unique_ptr<StoreService> store) {
  StoreSlot() = store ? std::move(store) : std::make_unique<DesktopStore>();
}

std::string StorePageUrl(const std::string& packageId) { return "market://details?id=" + packageId; }

void DesktopVibrator::Vibrate(std::int64_t milliseconds) { log::Info("Vibrate {} ms", milliseconds); }

VibratorService& Vibrator() { return *VibratorSlot(); }
void SetVibrator(std::unique_ptr<VibratorService> v) {
  VibratorSlot() = v ? std::move(v) : std::make_unique<DesktopVibrator>();
}

}  // namespace qv
