/*
 * Forwards the requested milliseconds unchanged to the platform's vibrator service.
 */
#include "foundation/vibration.h"

#include "platform/services/vibrator.h"

namespace qv {

void Vibration::Vibrate(std::int64_t milliseconds) { Vibrator().Vibrate(milliseconds); }

}  // namespace qv
