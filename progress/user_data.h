#pragma once
// The player record: one process-wide instance, read once at start-up from the preferences key
// "user_data", normalised, and written back on pause and quit. Members are stored in the order
// Reflect lists them, under their names.
#include <memory>
#include <string>
#include <vector>

#include "platform/core/reflect.h"

namespace qv {

class EraserProperty;

struct TempData {
  int useHintCount = 0;
  int rewardedAdsCount = 0;
  int activeDay = 0;
  std::string lastActiveTime;  // date-time text (progress/date_text.h); empty when never

  void Reflect(FieldVisitor& v) {
    v("useHintCount", useHintCount);
    v("rewardedAdsCount", rewardedAdsCount);
    v("activeDay", activeDay);
    v("lastActiveTime", lastActiveTime);
  }
};

class UserData {
 public:
  // Stored fields, in stored order.
  int activeCount = 0;
  int level = 1;
  int maxLevel = 1;
  int levelEvent = 1;
  int maxLevelEvent = 1;
  std::string eraserId = "eraser_0";
  std::vector<std::string> unlockedEraserIds;
  bool removedAds = false;
  bool rated = false;
  bool selectEvent = false;
  TempData tempData;
  bool hasVibrate = true;
  int DayGetDailyReward = 1;
  std::string lastDayGetDailyReward;  // date text; empty when never claimed
  bool readyGetDailyReward = true;
  int itemHint = 0;
  int itemSkip = 0;
  int session = 0;
  int fullAdsCount = 0;
  int rewardAdsCount = 0;
  int bannerAdsCount = 0;

  void Reflect(FieldVisitor& v);

  // The shared record; none until the first Load.
  static inline std::shared_ptr<UserData> current;

  static constexpr const char* kPrefsKey = "user_data";
  // Where a stored text that could not be read whole is kept before a save replaces it.
  static constexpr const char* kCorruptKey = "user_data.corrupt";
  // The main track's level select always opens at least this far.
  static constexpr int kMinMaxLevel = 312;

  // Reads the record unless already loaded (or forced). True when it (re)loaded.
  static bool Load(bool forceReload = false);
  static bool IsLoaded();
  // Writes the shared record and flushes the store; nothing before the first load.
  static void Save();
  // Forgets the shared record and the loaded flag, as at process start (tests, tools).
  static void Unload();

  void UpdateHint(int quantity);
  void UpdateSkip(int quantity);
  void UnlockEraser(const std::string& id);
  bool EraserIsUnlocked(const std::string& id) const;
  void SetCurrentEraser(const std::shared_ptr<EraserProperty>& eraser);

  void OnAfterDeserialize();
  void OnBeforeSerialize();
  // Saves when this is the shared record: after item and skin changes.
  void SaveIfCurrent() const;

  // The stored form (compact JSON, members in declaration order).
  std::string ToJsonText();
  // Parses a stored text into a record. Returns nullptr when the text is not a JSON object.
  // Members of the wrong type keep their new-record values; `problems` gets one line each.
  static std::unique_ptr<UserData> FromJsonText(const std::string& text, std::vector<std::string>* problems);
};

// Process-wide session values, not stored directly.
struct AppTempData {
  // The current play is in the event track. Survives restarts only through UserData::selectEvent.
  static inline bool level_event_summer = false;
};

struct StaticConfig {
  static constexpr const char* Key_UnlockEraser = "unlock_";
  // The store page of this app.
  static std::string App_Url();
};

struct ConstantManager {
  static constexpr const char* sound = "sound";
  static constexpr const char* music = "music";
  static constexpr const char* vibrate = "vibrate";
  static constexpr const char* show_settings = "ShowSettings";
  static constexpr const char* hide_settings = "HideSettings";
};

}  // namespace qv
