#pragma once
// Counts play sessions for the attribution milestones: a launch is a new session when the last
// level start in the loaded record is at least `duration` seconds old (or unknown), and it counts
// once the player has stayed `minEngageDuration` seconds of real time.
#include <functional>

#include "foundation/singleton.h"

namespace qv {

class SessionCounter : public SingletonComponent<SessionCounter> {
  QV_COMPONENT(SessionCounter)
 public:
  int minEngageDuration = 10;  // seconds
  int duration = 1800;         // seconds since the last level start
  bool isSessionRecorded = false;
  // Raised with the new session count when a session is counted.
  std::function<void(int)> OnSessionRecorded;

  void Reflect(FieldVisitor& v) override {
    SingletonComponent::Reflect(v);
    v("minEngageDuration", minEngageDuration);
    v("duration", duration);
  }
  void Start() override;

 private:
  Routine Count();
};

}  // namespace qv
