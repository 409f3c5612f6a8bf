/*
 * Keeps the highest won level under one preferences key, falling back to the record's level when
 * the key is missing or negative.
 */
#include "progress/level_progress.h"

#include <algorithm>

#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {

int LevelProgress::HighestWon() {
  // A record at level 7 gives 6; no record gives 0.
  const int fallback = UserData::current ? std::max(0, UserData::current->level - 1) : 0;
  if (!Prefs().HasKey(kKey)) return fallback;
  const int stored = Prefs().GetInt(kKey, fallback);
  if (stored < 0) {
    log::Warning("Preference \"{}\" holds {}; counting levels below the current one instead", kKey, stored);
    return fallback;
  }
  return stored;
}

void LevelProgress::RaiseWon(int level) {
  // With no key and a record at level 7, a win at level 3 stores 6, not 3.
  const int now = std::max(HighestWon(), level);
  if (!Prefs().HasKey(kKey) || Prefs().GetInt(kKey, -1) != now) Prefs().SetInt(kKey, now);
}

void LevelProgress::PinAtLoad(bool storedRecord) {
  if (Prefs().HasKey(kKey)) return;
  // HighestWon takes its fallback from UserData::current here, so the record must be set before
  // this call.
  Prefs().SetInt(kKey, storedRecord ? HighestWon() : 0);
}

}  // namespace qv
