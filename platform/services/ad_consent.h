#pragma once
// The mediation SDK's consent-flow service: it decides whether a consent dialogue is due and
// shows it; the game only asks it to run the flow for a player it already knows.
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace qv {

class ConsentFlowService {
 public:
  virtual ~ConsentFlowService() = default;
  // `done` receives the flow's error, or none when it ended normally.
  virtual void ShowCmpForExistingUser(std::function<void(const std::optional<std::string>& error)> done) = 0;
};

// Completes at once, without an error (no dialogue is ever due).
class NullConsentFlow : public ConsentFlowService {
 public:
  void ShowCmpForExistingUser(std::function<void(const std::optional<std::string>&)> done) override {
    if (done) done(std::nullopt);
  }
};

// Keeps the completion until the test answers it.
class FakeConsentFlow : public ConsentFlowService {
 public:
  void ShowCmpForExistingUser(std::function<void(const std::optional<std::string>&)> done) override {
    ++requests;
    pending = std::move(done);
  }
  void Complete(const std::optional<std::string>& error = std::nullopt) {
    auto done = std::move(pending);
    pending = nullptr;
    if (done) done(error);
  }
  int requests = 0;
  std::function<void(const std::optional<std::string>&)> pending;
};

}  // namespace qv
