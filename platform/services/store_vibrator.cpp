#include "platform/core/log.h"
#include "platform/services/store.h"
#include "platform/services/vibrator.h"

namespace qv {
ServiceSlot<StoreService>& StoreSlot() {
  static ServiceSlot<StoreService> slot(MakeDefault<StoreService, DesktopStore>);
  return slot;
}
ServiceSlot<VibratorService>& VibratorSlot() {
  static ServiceSlot<VibratorService> slot(MakeDefault<VibratorService, DesktopVibrator>);
  return slot;
}

void DesktopStore::OpenStorePage(const std::string& url) { log::Info("Store page: {}", url); }

void DesktopStore::RequestReview(std::function<void(bool)> done) {
  log::Info("In-app review requested (no store on the desktop)");
  if (done) done(false);
}


std::string StorePageUrl(const std::string& packageId) { return "market://details?id=" + packageId; }

void DesktopVibrator::Vibrate(std::int64_t milliseconds) { log::Info("Vibrate {} ms", milliseconds); }


}  // namespace qv
