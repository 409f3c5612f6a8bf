#pragma once
// Loads the player record at start-up and saves it when the app is paused or quits: the only
// moments the record is written.
#include <memory>

#include "platform/core/engine.h"
#include "progress/user_data.h"

namespace qv {

class SerializeEventHandler : public Component {
  QV_COMPONENT(SerializeEventHandler)
 public:
  std::shared_ptr<UserData> userData;

  void Awake() override;
  void OnApplicationPause(bool paused) override;
  void OnApplicationQuit() override;

  void SaveData();
};

}  // namespace qv
