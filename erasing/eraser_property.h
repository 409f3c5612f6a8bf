#pragma once
// One eraser skin: what the brush stamps with and how a player earns it. Authored as data
// assets under content/erasers/; the catalogue that lists them lives with the record.
#include <memory>
#include <string>

#include "platform/core/content.h"
#include "platform/core/reflect.h"
#include "platform/render/render.h"

namespace qv {

enum class UnlockType { Level = 0, Ads = 1, DailyReward = 2 };
QV_NAMED_ENUM(UnlockType, "Level", "Ads", "DailyReward")

struct EraserUnlock {
  UnlockType unlockType = UnlockType::Level;
  // For Level: the main-track level at which the skin unlocks. Not read for the other types.
  int quantity = 0;

  void Reflect(FieldVisitor& v) {
    v("unlockType", unlockType);
    v("quantity", quantity);
  }
};

class EraserProperty : public DataAsset {
  QV_DATA_ASSET(EraserProperty)
 public:
  static constexpr const char* kStarterId = "eraser_0";  // every record owns it

  std::string id;
  EraserUnlock unlock;
  SpritePtr spriteDisplay;  // buttons, banners and under the finger
  SpritePtr spriteMask;     // the brush stamp
  float scale = 1.0f;
  // The largest circle one stamp clears completely (world units), and its centre's offset from
  // the finger: check points are judged by what the player sees. Measured from the stamp.
  float detectPointRadius = 0.1f;
  Vec2 detectPointOffset{0};

  void Reflect(FieldVisitor& v) override {
    v("id", id);
    v("unlock", unlock);
    v("spriteDisplay", spriteDisplay);
    v("spriteMask", spriteMask);
    v("scale", scale);
    v("detectPointRadius", detectPointRadius);
    v("detectPointOffset", detectPointOffset);
  }
  void OnLoaded() override;
};
using EraserPropertyPtr = std::shared_ptr<EraserProperty>;

}  // namespace qv
