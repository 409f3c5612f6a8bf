/*
 * Turns sound and music identifiers into readable names and registers the asset type of the clip
 * table.
 */
#include "foundation/audio_data_pool.h"

namespace qv {

std::string ToString(SFXId id) {
  // Without a default label, compilers that check enum switches can warn about an identifier
  // missing here.
  switch (id) {
    case SFXId::Erase_Complete: return "Erase_Complete";
    case SFXId::Erase_Failed: return "Erase_Failed";
    case SFXId::Button: return "Button";
    case SFXId::Erase_Loop: return "Erase_Loop";
    case SFXId::ClaimReward: return "ClaimReward";
    case SFXId::UnlockEraser: return "UnlockEraser";
  }
  return std::to_string(static_cast<std::int32_t>(id));
}

std::string ToString(BGMId id) {
  switch (id) {
    case BGMId::BGM: return "BGM";
  }
  return std::to_string(static_cast<std::int32_t>(id));
}

QV_REGISTER_DATA_ASSET(AudioDataPool)

}  // namespace qv
