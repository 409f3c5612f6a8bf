/*
 * Loads the player record on Awake, keeps its object across scene loads, and saves on pause and
 * quit.
 */
#include "progress/serialize_event_handler.h"

#include "platform/services/prefs.h"

namespace qv {

QV_REGISTER_COMPONENT(SerializeEventHandler)

void SerializeEventHandler::Awake() {
  UserData::Load();
  userData = UserData::current;
  Engine::Get().DontDestroyOnLoad(gameObject());
}

void SerializeEventHandler::OnApplicationPause(bool paused) {
  if (!paused) return;
  SaveData();
  // Save returns early without a loaded record, so this flush still covers other preferences.
  Prefs().Flush();
}

void SerializeEventHandler::OnApplicationQuit() {
  SaveData();
  Prefs().Flush();
}

void SerializeEventHandler::SaveData() { UserData::Save(); }

}  // namespace qv
