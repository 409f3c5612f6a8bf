#pragma once
// One outside service the whole process shares: the interface the game calls, the
// implementation it has until another is installed (made on first use), and the installing.
// Executables install the desktop back-ends at start-up; tests install doubles.
//
//   ServiceSlot<HttpClient>& HttpSlot();                      // defined next to the default
//   inline HttpClient& Http() { return HttpSlot().Get(); }
//   HttpSlot().Set(MakeCurlHttp());                          // start-up
//   FakeHttp& http = HttpSlot().Install<FakeHttp>();         // a test
#include <cstdint>
#include <memory>
#include <utility>

#include "platform/core/process_state.h"

namespace qv {

template <class Service>
class ServiceSlot {
 public:
  using Factory = std::unique_ptr<Service> (*)();

  explicit ServiceSlot(Factory makeDefault) : make_default_(makeDefault) {
    ProcessState::OnReset([this] { Reset(); });
  }
  ServiceSlot(const ServiceSlot&) = delete;
  ServiceSlot& operator=(const ServiceSlot&) = delete;

  Service& Get() {
    if (!current_) current_ = make_default_();
    return *current_;
  }
  // nullptr puts the default back.
  void Set(std::unique_ptr<Service> service) {
    current_ = std::move(service);
    ++generation_;
  }
  // Installs a new T and returns it, for the caller to go on scripting.
  template <class T, class... Args>
  T& Install(Args&&... args) {
    auto service = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *service;
    Set(std::move(service));
    return ref;
  }
  // Takes the installed service out (to wrap it, say); the default takes its place.
  std::unique_ptr<Service> Release() {
    auto out = std::move(current_);
    Set(nullptr);
    return out;
  }
  void Reset() { Set(nullptr); }
  // Bumped by every Set, so what was built with the old service knows it is stale.
  std::uint64_t generation() const { return generation_; }

 private:
  Factory make_default_;
  std::unique_ptr<Service> current_;
  std::uint64_t generation_ = 1;
};

template <class Service, class Default>
std::unique_ptr<Service> MakeDefault() {
  return std::make_unique<Default>();
}

}  // namespace qv
