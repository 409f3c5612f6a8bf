/*
 * Turns typed records into analytics calls through one component that survives scene loads. The
 * static Tracker functions look the component up and drop the call with an error line when there
 * is none. A record's fields are collected as JSON, turned into text and filtered; the first value
 * left becomes the event name and the rest its parameters. Eraser moments enter by a hook
 * registered during static initialisation and then take the same path.
 */
#include "monetisation/tracker_controller.h"

#include "platform/services/analytics.h"
#include "platform/services/device.h"
#include "progress/progress_hooks.h"

namespace qv {

QV_REGISTER_COMPONENT(TrackerController)

namespace {
// Text of a collected value; nullopt for an absent one.
std::optional<std::string> ValueText(const Json& j) {
  // An unset field arrives as null and is left out, while text is taken as it is, because dump()
  // would put quotes around it.
  if (j.is_null()) return std::nullopt;
  if (j.is_string()) return j.get<std::string>();
  return j.dump();
}

// The record sits below analytics, so its eraser moments come up through this hook.
struct EraserEvents final : EraserEventsLink {
  static void Send(Feature_ERASER::ActionName action, Feature_ERASER::Type type, const std::string& id) {
    Feature_ERASER e;
    e.action_type = ActionType::action;
    e.action_name = action;
    e.type = type;
    e.item_id = id;
    Tracker::LogEvent(e);
  }
  void Unlocked(const std::string& id) override { Send(Feature_ERASER::ActionName::unlock, Feature_ERASER::Type::level, id); }
  void Chosen(const std::string& id) override { Send(Feature_ERASER::ActionName::choose, Feature_ERASER::Type::NONE, id); }
};
EraserEvents eraserEvents;
[[maybe_unused]] const bool eraserEventsRegistered = (ProgressHooks::eraserEvents = &eraserEvents, true);
}  // namespace

TrackerController* TrackerController::Instance() { return HeldOrFound(); }

void TrackerController::Awake() {
  // A second controller removes itself before it touches the current pointer, the lists or the
  // user id.
  if (auto* other = Held(); other && other != this) {
    Engine::Get().Destroy(gameObject());
    return;
  }
  MakeCurrent(this);
  parameterName.clear();
  parameterValue.clear();
  Analytics().SetUserId(Device().DeviceId());
  Engine::Get().DontDestroyOnLoad(gameObject());
}

void TrackerController::OnDestroy() {
  ClearCurrent(this);
}

void TrackerController::LogEvent(const std::string& name) {
  if (!trackerReady) return;
  Analytics().LogEvent(name);
}

// The two lists are refilled on each call and stay parallel. Chosen("7") collects eraser, action,
// choose and 7, since its type is NONE; the event is eraser with action_type=action,
// action_name=choose and item_id=7.
void TrackerController::SendCollected(const Json& fields) {
  parameterName.clear();
  parameterValue.clear();
  for (auto it = fields.begin(); it != fields.end(); ++it) {
    auto text = ValueText(it.value());
    if (!text || *text == _null) continue;
    parameterName.push_back(it.key());
    parameterValue.push_back(*text);
  }
  if (parameterValue.empty()) {
    log::Warning("Analytics record without an event name; nothing sent");
    return;
  }
  AnalyticsParams params;
  // Starts at 1 because entry 0 has become the event name.
  for (size_t i = 1; i < parameterValue.size(); ++i) params.push_back({parameterName[i], parameterValue[i]});
  Analytics().LogEvent(parameterValue[0], params);
}

void TrackerController::SetUserProperties(const USER_PROPERTIES& record) {
  if (!trackerReady) return;
  // An unset value goes out as empty text here, whereas an unset field of an event record is left
  // out.
  Analytics().SetUserProperty(EnumText(record.user_properties), record.value.value_or(""));
}

void TrackerController::LogEventML(ML_EVENT_TYPE type) { Analytics().LogEvent(EnumText(type)); }

TrackerController* Tracker::Need(const char* call) {
  auto* t = TrackerController::Instance();
  if (!t) log::Error("Tracker.{}: no TrackerController in the loaded scenes; dropped", call);
  return t;
}

void Tracker::SetUserProperties(const USER_PROPERTIES& record) {
  if (auto* t = Need("SetUserProperties")) t->SetUserProperties(record);
}

void Tracker::LogEventML(ML_EVENT_TYPE type) {
  if (auto* t = Need("LogEventML")) t->LogEventML(type);
}

bool Tracker::IsReady() {
  auto* t = Need("IsReady");
  return t && t->trackerReady;
}

}  // namespace qv
