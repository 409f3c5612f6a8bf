#pragma once
// Analytics: typed records become an event name plus string parameters, in field order.
// TrackerController is the one live component; Tracker is the static way in.
#include <string>
#include <vector>

#include "monetisation/tracking_records.h"
#include "platform/core/current_instance.h"
#include "platform/core/engine.h"

namespace qv {

class TrackerController : public Component, public CurrentInstance<TrackerController> {
  QV_COMPONENT(TrackerController)
 public:
  // Analytics may be used: set once remote configuration has passed its dependency check.
  bool trackerReady = false;
  // Field text that is never sent as a parameter.
  std::string _null = "NONE";
  std::vector<std::string> parameterName;
  std::vector<std::string> parameterValue;

  // The stored component, else one found in the loaded scenes; none is created.
  static TrackerController* Instance();

  void Awake() override;
  void OnDestroy() override;

  // A parameterless event, only when ready ("select_level").
  void LogEvent(const std::string& name);

  template <Reflectable R>
  void LogEvent(const R& record) {
    if (!trackerReady) return;
    R copy = record;
    SaveContext ctx;
    SendCollected(WriteFields(copy, ctx));
  }

  void SetUserProperties(const USER_PROPERTIES& record);
  // Sent whether ready or not.
  void LogEventML(ML_EVENT_TYPE type);

 private:
  void SendCollected(const Json& fields);
};

struct Tracker {
  template <Reflectable R>
  static void LogEvent(const R& record) {
    if (auto* t = Need("LogEvent")) t->LogEvent(record);
  }
  static void SetUserProperties(const USER_PROPERTIES& record);
  static void LogEventML(ML_EVENT_TYPE type);
  static bool IsReady();

 private:
  // The controller, or nullptr with an error line naming the call it could not serve.
  static TrackerController* Need(const char* call);
};

}  // namespace qv
