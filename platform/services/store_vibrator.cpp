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

void DesktopStore::OpenStorePage(const std::string& url) { log::Info("Store page: {}", url); }

void DesktopStore::RequestReview(std::function<void(bool)> done) {
  log::Info("In-app review requested (no store on the desktop)");
  if (done) done(false);
}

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
