#pragma once
// Eraser skins and their catalogue, authored as data assets under content/erasers/.
#include <memory>
#include <string>
#include <vector>

#include "monetisation/named_enum.h"
#include "platform/content.h"
#include "platform/render.h"

namespace qv {

class UserData;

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
  std::string id;
  EraserUnlock unlock;
  SpritePtr spriteDisplay;  // buttons, banners and under the finger
  SpritePtr spriteMask;     // the brush stamp
  float scale = 1.0f;
  float detectPointRadius = 0.1f;  // world units

  void Reflect(FieldVisitor& v) override {
    v("id", id);
    v("unlock", unlock);
    v("spriteDisplay", spriteDisplay);
    v("spriteMask", spriteMask);
    v("scale", scale);
    v("detectPointRadius", detectPointRadius);
  }
  void OnLoaded() override;
};
using EraserPropertyPtr = std::shared_ptr<EraserProperty>;

class EraserPropertyPool : public DataAsset {
  QV_DATA_ASSET(EraserPropertyPool)
 public:
  static constexpr const char* kPath = "erasers/eraser_pool.json";
  static constexpr const char* kStarterId = "eraser_0";

  // Display order of the collection screen and search order of every rule.
  std::vector<EraserPropertyPtr> eraserProperties;

  void Reflect(FieldVisitor& v) override { v("eraserProperties", eraserProperties); }
  void OnLoaded() override;

  // The catalogue shipped in content (loaded once). A catalogue that cannot be loaded is
  // logged and an empty one is returned.
  static std::shared_ptr<EraserPropertyPool> Default();

  // First entry with exactly this id; nullptr when none.
  EraserPropertyPtr Get(const std::string& id) const;

  // A Level skin whose quantity equals the record's level and that is not unlocked yet.
  bool HasEraserAvailable(const UserData& record) const;
  EraserPropertyPtr EraserAvailable(const UserData& record) const;
  bool HasEraserAvailable() const;    // with UserData::current
  EraserPropertyPtr EraserAvailable() const;

  // The eraser badge: some unlocked id has no seen mark.
  static bool HasUnseenUnlockedEraser(const UserData& record);
  static bool IsSeen(const std::string& id);
  static void MarkSeen(const std::string& id);
};

}  // namespace qv
