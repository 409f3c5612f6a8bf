#pragma once
// The phone's vibrator. The desktop has none: each vibration is logged.
#include <cstdint>
#include <memory>
#include <vector>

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

class RecordingVibrator : public VibratorService {
 public:
  std::vector<std::int64_t> calls;
  void Vibrate(std::int64_t milliseconds) override { calls.push_back(milliseconds); }
};

VibratorService& Vibrator();
void SetVibrator(std::unique_ptr<VibratorService> v);  // nullptr restores the desktop one

}  // namespace qv
