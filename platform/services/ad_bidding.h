#pragma once
// The header-bidding SDK: before a mediation load, a video request for a slot asks for a bid;
// the answer (a bid, or an error) is handed to the mediation SDK as a local extra parameter.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

struct BidResponse {
  std::string slotId;
  double price = 0;  // US dollars per thousand impressions
  std::string payload;
};

struct BidError {
  std::string message;
};

// Extra-parameter keys under which the mediation SDK's header-bidding integration reads them.
inline constexpr const char* kBidResponseExtraKey = "header_bid_response";
inline constexpr const char* kBidErrorExtraKey = "header_bid_error";

class VideoBidRequest {
 public:
  virtual ~VideoBidRequest() = default;
  virtual void Start() = 0;
  // Drops the callbacks; an answer arriving later is ignored.
  virtual void Dispose() = 0;
};

using BidSuccess = std::function<void(const BidResponse&)>;
using BidFailure = std::function<void(const BidError&)>;

class HeaderBiddingSdk {
 public:
  virtual ~HeaderBiddingSdk() = default;
  virtual void Initialize(const std::string& appId) = 0;
  // Declares the mediation SDK as the ad network the bids are for.
  virtual void UseMediationNetwork() = 0;
  virtual std::shared_ptr<VideoBidRequest> CreateVideoRequest(int width, int height, const std::string& slotId,
                                                              BidSuccess success, BidFailure failure) = 0;
};

// Every request fails at once with "header bidding unavailable" (the process default).
class NullHeaderBidding : public HeaderBiddingSdk {
 public:
  void Initialize(const std::string&) override {}
  void UseMediationNetwork() override {}
  std::shared_ptr<VideoBidRequest> CreateVideoRequest(int, int, const std::string&, BidSuccess, BidFailure failure) override;
};

// The test double: keeps each request so a test answers it (or not) when and where it likes.
class FakeHeaderBidding : public HeaderBiddingSdk {
 public:
  struct Request : VideoBidRequest {
    int width = 0, height = 0;
    std::string slotId;
    BidSuccess success;
    BidFailure failure;
    bool started = false, disposed = false;
    void Start() override { started = true; }
    void Dispose() override {
      disposed = true;
      success = nullptr;
      failure = nullptr;
    }
    void Succeed(const BidResponse& r) {
      if (auto s = success) s(r);
    }
    void Fail(const std::string& message) {
      if (auto f = failure) f(BidError{message});
    }
  };

  void Initialize(const std::string& id) override { appId = id; }
  void UseMediationNetwork() override { networkDeclared = true; }
  std::shared_ptr<VideoBidRequest> CreateVideoRequest(int width, int height, const std::string& slotId, BidSuccess success,
                                                      BidFailure failure) override;
  // The last request created; nullptr when none.
  Request* Last() const { return requests.empty() ? nullptr : requests.back().get(); }

  std::string appId;
  bool networkDeclared = false;
  std::vector<std::shared_ptr<Request>> requests;
};

ServiceSlot<HeaderBiddingSdk>& HeaderBiddingSlot();
inline HeaderBiddingSdk& HeaderBidding() { return HeaderBiddingSlot().Get(); }

}  // namespace qv
