#include "progress/user_data.h"

#include <algorithm>

#include "foundation/saturating.h"
#include "platform/core/json_parse.h"
#include "platform/core/log.h"
#include "platform/core/process_state.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "progress/eraser_catalogue.h"
#include "progress/level_progress.h"
#include "progress/progress_hooks.h"

namespace qv {

namespace {

[[maybe_unused]] const bool resettable = (ProcessState::OnReset([] {
                                            UserData::Unload();
                                            AppTempData::level_event_summer = false;
                                            ProgressHooks::mainScreen.reset();
                                            ProgressHooks::gameController.reset();
                                          }),
                                          true);

bool loaded = false;

// Reads each listed member on its own: a member of the wrong type keeps its current value and
// is reported, the others still load. Nested records are read the same way.
class TolerantReader : public FieldVisitor {
 public:
  TolerantReader(const Json& obj, std::string prefix, std::vector<std::string>* problems, TempData* nested)
      : obj_(obj), prefix_(std::move(prefix)), problems_(problems), nested_(nested) {}

  void Visit(const char* name, void* field, const FieldOps& ops) override {
    auto it = obj_.find(name);
    if (it == obj_.end()) return;
    const std::string where = prefix_ + name;
    if (nested_ && field == nested_) {
      if (!it->is_object()) {
        Report(where + ": expected object, got " + detail::JsonTypeName(*it));
        return;
      }
      TolerantReader inner(*it, where + ".", problems_, nullptr);
      nested_->Reflect(inner);
      return;
    }
    SaveContext save;
    Json before = ops.write(field, save);
    LoadContext load;
    try {
      ops.read(field, *it, load);
    } catch (const FieldError& e) {
      ops.read(field, before, load);
      Report(where + ": " + e.what());
      return;
    }
    // A number that does not fit the field (a 64-bit value in a 32-bit counter) reads back
    // as something else.
    Json after = ops.write(field, save);
    if (it->is_number() && after.is_number() && after != *it) {
      ops.read(field, before, load);
      Report(where + ": " + it->dump() + " is out of range");
    }
  }

 private:
  void Report(const std::string& line) {
    if (problems_) problems_->push_back(line);
  }
  const Json& obj_;
  std::string prefix_;
  std::vector<std::string>* problems_;
  TempData* nested_;
};

}  // namespace

void UserData::Reflect(FieldVisitor& v) {
  v("activeCount", activeCount);
  v("level", level);
  v("maxLevel", maxLevel);
  v("levelEvent", levelEvent);
  v("maxLevelEvent", maxLevelEvent);
  v("eraserId", eraserId);
  v("unlockedEraserIds", unlockedEraserIds);
  v("removedAds", removedAds);
  v("rated", rated);
  v("selectEvent", selectEvent);
  v("tempData", tempData);
  v("hasVibrate", hasVibrate);
  v("DayGetDailyReward", DayGetDailyReward);
  v("lastDayGetDailyReward", lastDayGetDailyReward);
  v("readyGetDailyReward", readyGetDailyReward);
  v("itemHint", itemHint);
  v("itemSkip", itemSkip);
  v("session", session);
  v("fullAdsCount", fullAdsCount);
  v("rewardAdsCount", rewardAdsCount);
  v("bannerAdsCount", bannerAdsCount);
}

std::string UserData::ToJsonText() {
  SaveContext ctx;
  // Replace rather than throw on text that is not UTF-8: a save must never fail half-way.
  return WriteFields(*this, ctx).dump(-1, ' ', false, Json::error_handler_t::replace);
}

std::unique_ptr<UserData> UserData::FromJsonText(const std::string& text, std::vector<std::string>* problems) {
  Json j;
  try {
    j = ParseJson(text);
  } catch (const JsonParseError& e) {
    if (problems) problems->push_back(std::string("not JSON: ") + e.what());
    return nullptr;
  }
  if (!j.is_object()) {
    if (problems) problems->push_back("expected a JSON object, got " + detail::JsonTypeName(j));
    return nullptr;
  }
  auto record = std::make_unique<UserData>();
  TolerantReader reader(j, "", problems, &record->tempData);
  record->Reflect(reader);
  return record;
}

bool UserData::Load(bool forceReload) {
  if (loaded && !forceReload) return false;
  std::string text = Prefs().GetString(kPrefsKey, "");
  std::shared_ptr<UserData> record;
  static const std::string kNotText = "\x01";
  if (text.empty() && Prefs().HasKey(kPrefsKey) && Prefs().GetString(kPrefsKey, kNotText) == kNotText) {
    // The key holds a number, not the record's text: keep it aside like any unreadable record.
    text = std::to_string(Prefs().GetInt(kPrefsKey, 0));
  }
  if (!text.empty()) {
    std::vector<std::string> problems;
    record = FromJsonText(text, &problems);
    if (!problems.empty()) {
      for (const auto& p : problems) log::Warning("Stored player record: {}", p);
      if (!record) log::Warning("Stored player record unreadable; starting a new record");
      // Kept aside so that the next save, which replaces "user_data", loses nothing.
      Prefs().SetString(kCorruptKey, text);
      Prefs().Flush();
      log::Warning("Stored player record text kept under \"{}\"", kCorruptKey);
    }
  }
  const bool stored = record != nullptr;
  if (!record) record = std::make_shared<UserData>();
  current = record;
  current->OnAfterDeserialize();
  LevelProgress::PinAtLoad(stored);
  loaded = true;
  return true;
}

bool UserData::IsLoaded() { return loaded; }

void UserData::Save() {
  if (!current || !loaded) return;
  current->OnBeforeSerialize();
  Prefs().SetString(kPrefsKey, current->ToJsonText());
  Prefs().Flush();
}

void UserData::Unload() {
  current.reset();
  loaded = false;
}

void UserData::OnAfterDeserialize() {
  // Levels index the level tables from 1; a stored 0 or less would break every launch.
  if (level < 1) {
    log::Warning("Stored player record: level {} below 1, using 1", level);
    level = 1;
  }
  if (levelEvent < 1) {
    log::Warning("Stored player record: levelEvent {} below 1, using 1", levelEvent);
    levelEvent = 1;
  }
  if (DayGetDailyReward < 1) {
    log::Warning("Stored player record: DayGetDailyReward {} below 1, using 1", DayGetDailyReward);
    DayGetDailyReward = 1;
  }

  activeCount = SaturatingAdd(activeCount, 1);
  // Replaying an early level from the level select must not take the later ones away.
  maxLevel = std::max({maxLevel, level, kMinMaxLevel});
  maxLevelEvent = std::max(maxLevelEvent, levelEvent);
  if (eraserId.empty()) eraserId = "eraser_0";
  if (unlockedEraserIds.empty()) unlockedEraserIds.push_back(eraserId);
  AppTempData::level_event_summer = selectEvent;
}

void UserData::OnBeforeSerialize() { selectEvent = AppTempData::level_event_summer; }

void UserData::SaveIfCurrent() const {
  // Written at once, not only on pause: a crash must not take a purchase or a skin away.
  if (this == current.get()) Save();
}

void UserData::UpdateHint(int quantity) {
  itemHint += quantity;
  if (auto* screen = ProgressHooks::mainScreen.get()) screen->UpdateHintStatus();
  SaveIfCurrent();
}

void UserData::UpdateSkip(int quantity) {
  itemSkip += quantity;
  if (auto* screen = ProgressHooks::mainScreen.get()) screen->UpdateSkipStatus();
  SaveIfCurrent();
}

bool UserData::EraserIsUnlocked(const std::string& id) const {
  return std::find(unlockedEraserIds.begin(), unlockedEraserIds.end(), id) != unlockedEraserIds.end();
}

void UserData::UnlockEraser(const std::string& id) {
  if (EraserIsUnlocked(id)) return;
  unlockedEraserIds.push_back(id);
  if (auto* events = ProgressHooks::eraserEvents) events->Unlocked(id);
  SaveIfCurrent();
}

void UserData::SetCurrentEraser(const std::shared_ptr<EraserProperty>& eraser) {
  if (!eraser) {
    log::Warning("SetCurrentEraser without an eraser; the skin in use stays {}", eraserId);
    return;
  }
  eraserId = eraser->id;
  if (auto* game = ProgressHooks::gameController.get()) {
    game->SetCurrentEraser(eraser);
    game->UpdateEraser();
  }
  if (auto* events = ProgressHooks::eraserEvents) events->Chosen(eraser->id);
  SaveIfCurrent();
}

std::string StaticConfig::App_Url() { return "market://details?id=" + Device().PackageId(); }

}  // namespace qv
