#pragma once
// The eraser catalogue: every skin in display order and the unlock rules over the record.
#include <memory>
#include <string>
#include <vector>

#include "erasing/eraser_property.h"
#include "platform/core/content.h"

namespace qv {

class UserData;

class EraserPropertyPool : public DataAsset {
  QV_DATA_ASSET(EraserPropertyPool)
 public:
  static constexpr const char* kPath = "erasers/eraser_pool.json";
  static constexpr const char* kStarterId = EraserProperty::kStarterId;

  // Display order of the collection screen and search order of every rule.
  std::vector<EraserPropertyPtr> eraserProperties;

  void Reflect(FieldVisitor& v) override { v("eraserProperties", eraserProperties); }
  void OnLoaded() override;

  // The shipped catalogue, from the asset cache each time (no copy of its own, so it follows a
  // cleared cache). One that cannot be loaded is logged and an empty one is returned.
  static std::shared_ptr<EraserPropertyPool> Shipped();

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
