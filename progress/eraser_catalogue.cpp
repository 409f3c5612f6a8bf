/*
 * Checks the loaded eraser catalogue and answers lookups over it in list order. OnLoaded throws
 * ContentError on a null entry or a missing starter, and Shipped turns a ContentError into a log
 * line and an empty catalogue. The unlock queries compare entries with a player record, while seen
 * marks live in preferences under one key per id.
 */
#include "progress/eraser_catalogue.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_DATA_ASSET(EraserPropertyPool)

void EraserPropertyPool::OnLoaded() {
  // Serves both the duplicate warning and the starter check after the loop.
  std::set<std::string> seen;
  for (size_t i = 0; i < eraserProperties.size(); ++i) {
    const auto& e = eraserProperties[i];
    if (!e) throw ContentError(assetPath + ": eraserProperties[" + std::to_string(i) + "] is null");
    if (!seen.insert(e->id).second)
      log::Warning("{}: eraser id '{}' appears twice; the first entry wins", assetPath, e->id);
  }
  if (!seen.count(kStarterId)) throw ContentError(assetPath + ": the starter eraser \"eraser_0\" is missing");
}

std::shared_ptr<EraserPropertyPool> EraserPropertyPool::Shipped() {
  try {
    return Assets::Load<EraserPropertyPool>(kPath);
  } catch (const ContentError& e) {
    log::Error("Eraser catalogue unusable: {}", e.what());
    return std::make_shared<EraserPropertyPool>();
  }
}

EraserPropertyPtr EraserPropertyPool::Get(const std::string& id) const {
  for (const auto& e : eraserProperties)
    if (e && e->id == id) return e;
  return nullptr;
}

EraserPropertyPtr EraserPropertyPool::EraserAvailable(const UserData& record) const {
  // The level must match exactly: a skin with quantity 5 is offered at level 5 and no longer at
  // level 6, even if it is still locked.
  for (const auto& e : eraserProperties)
    if (e && e->unlock.unlockType == UnlockType::Level && e->unlock.quantity == record.level &&
        !record.EraserIsUnlocked(e->id))
      return e;
  return nullptr;
}

bool EraserPropertyPool::HasEraserAvailable(const UserData& record) const { return EraserAvailable(record) != nullptr; }

bool EraserPropertyPool::HasEraserAvailable() const { return EraserAvailable() != nullptr; }

EraserPropertyPtr EraserPropertyPool::EraserAvailable() const {
  if (!UserData::current) return nullptr;
  return EraserAvailable(*UserData::current);
}

bool EraserPropertyPool::IsSeen(const std::string& id) {
  // Only the key's presence counts, not its value: "eraser_1" is seen once "unlock_eraser_1"
  // exists.
  return Prefs().HasKey(std::string(StaticConfig::Key_UnlockEraser) + id);
}

void EraserPropertyPool::MarkSeen(const std::string& id) {
  const std::string key = std::string(StaticConfig::Key_UnlockEraser) + id;
  if (!Prefs().HasKey(key)) Prefs().SetInt(key, 1);
}

bool EraserPropertyPool::HasUnseenUnlockedEraser(const UserData& record) {
  return std::any_of(record.unlockedEraserIds.begin(), record.unlockedEraserIds.end(),
                     [](const std::string& id) { return !IsSeen(id); });
}

}  // namespace qv
