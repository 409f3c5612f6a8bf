#pragma once
// The app store: opening a title's store page and the in-app review flow. On the desktop there
// is no store app, so the page is logged as its address and the review completes at once.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

class StoreService {
 public:
  virtual ~StoreService() = default;
  virtual void OpenStorePage(const std::string& url) = 0;
  // The store's review flow; `done(shown)` once it is over.
  virtual void RequestReview(std::function<void(bool shown)> done) = 0;
};

// Logs what a phone would open.
class DesktopStore : public StoreService {
 public:
  void OpenStorePage(const std::string& url) override;
  void RequestReview(std::function<void(bool)> done) override;
};

// Remembers every request (tests).
class FakeStore : public StoreService {
 public:
  std::vector<std::string> opened;
  int reviews = 0;
  void OpenStorePage(const std::string& url) override { opened.push_back(url); }
  void RequestReview(std::function<void(bool)> done) override {
    ++reviews;
    if (done) done(true);
  }
};

// Starts as the desktop store, which needs nothing installed.
ServiceSlot<StoreService>& StoreSlot();
inline StoreService& Store() { return StoreSlot().Get(); }

// "market://details?id=" followed by a package identifier.
std::string StorePageUrl(const std::string& packageId);

}  // namespace qv
