#pragma once
// The phone's vibrator. The desktop has none: each vibration is logged.
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

class VibratorService {
 public:
  virtual ~VibratorService() = default;
  virtual void Vibrate(std::int64_t milliseconds) = 0;
};

class DesktopVibrator : public VibratorService {
 public:
  void Vibrate(std::int64_t milliseconds) override;
};

class FakeVibrator : public VibratorService {
 public:
  std::vector<std::int64_t> calls;
  void Vibrate(std::int64_t milliseconds) override { calls.push_back(milliseconds); }
};

// Starts as the desktop vibrator, which needs nothing installed.
ServiceSlot<VibratorService>& VibratorSlot();
inline VibratorService& Vibrator() { return VibratorSlot().Get(); }

}  // namespace qv
