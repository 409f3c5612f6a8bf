#pragma once
// Brief vibrations (a level win) through the device's vibrator.
#include <cstdint>

namespace qv {

class Vibration {
 public:
  static void Vibrate(std::int64_t milliseconds);
};

}  // namespace qv
