/*
 * Rejects a loaded eraser skin whose values the brush cannot use by throwing a ContentError that
 * names the asset. Oddities that leave the skin usable are only logged as warnings.
 */
#include "erasing/eraser_property.h"

#include <cmath>

#include "platform/core/log.h"

namespace qv {

QV_REGISTER_DATA_ASSET(EraserProperty)

void EraserProperty::OnLoaded() {
  auto bad = [this](const std::string& what) { throw ContentError(assetPath + ": EraserProperty: " + what); };
  if (id.empty()) bad("'id' is empty");
  if (id.rfind("eraser_", 0) != 0) log::Warning("{}: eraser id '{}' does not start with \"eraser_\"", assetPath, id);
  if (!(std::isfinite(scale) && scale > 0)) bad("'scale' must be a positive number");
  if (!(std::isfinite(detectPointRadius) && detectPointRadius >= 0)) bad("'detectPointRadius' must not be negative");
  if (!(std::isfinite(detectPointOffset.x) && std::isfinite(detectPointOffset.y))) bad("'detectPointOffset' must be finite");
  if (!spriteMask) bad("'spriteMask' is missing");
  if (!spriteDisplay) bad("'spriteDisplay' is missing");
  // The starter is exempt because every record owns it, so its quantity may stay at the default 0;
  // another Level skin left at 0 is reported.
  if (unlock.unlockType == UnlockType::Level && unlock.quantity < 1 && id != kStarterId)
    log::Warning("{}: Level eraser '{}' unlocks at level {}, which is never reached", assetPath, id,
                 unlock.quantity);
}

}  // namespace qv
