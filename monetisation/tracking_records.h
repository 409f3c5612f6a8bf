/*
 * Gives each analytics event a plain struct whose defaults, enum names and field list together
 * decide what is sent. A caller fills in a record and hands it to the tracker, which walks the
 * fields through Reflect, writes enums as text and skips unset strings and the text NONE. The enum
 * name tables come after the structs and before the Reflect bodies that use them.
 */
#pragma once
// The analytics vocabulary: event records, whose fields (in Reflect order) become the event's
// parameters, the user property record and the milestone event names. Enumerators are sent as
// their names, so they are spelled as the dashboards expect them.
#include <optional>
#include <string>

#include "platform/core/reflect.h"

namespace qv {

enum class ActionType { start, action, end };

enum class USER_PROPERTIES_TYPE { unlock_level, time_play, status_remove_ads, last_force_ads, ramdevice };

// Each enumerator is a complete event name sent without parameters; the number at its end is part
// of that name. The steps are uneven (forced ads go 8, 10, 12, 16), so an enumerator cannot be
// found by adding a count to the first of its group.
enum class ML_EVENT_TYPE {
  Feature_selected_Completed_Level_90,
  Feature_selected_Success_Reward_5,
  Feature_selected_Success_Reward_8,
  Feature_selected_Login_Day_3,
  Feature_selected_Login_Day_5,
  Feature_selected_End_7_Ads_Gem,
  fs_total_session_1,
  fs_total_session_2,
  fs_total_session_3,
  fs_total_session_4,
  fs_total_session_5,
  fs_forced_ads_5,
  fs_forced_ads_8,
  fs_forced_ads_10,
  fs_forced_ads_12,
  fs_forced_ads_16,
  fs_forced_ads_20,
  fs_forced_ads_30,
  fs_forced_ads_40,
  fs_rewarded_ads_1,
  fs_rewarded_ads_2,
  fs_rewarded_ads_3,
  fs_rewarded_ads_4,
  fs_rewarded_ads_5,
  fs_level_win_5,
  fs_level_win_10,
  fs_level_win_15,
  fs_level_win_20,
  fs_level_win_25,
  fs_banner_ad_success_15,
  fs_banner_ad_success_20,
  fs_banner_ad_success_25,
  fs_banner_ad_success_30,
  fs_banner_ad_success_35,
};

// A string field left unset is not sent; set to "" it is sent empty.
using EventText = std::optional<std::string>;

struct Feature_Ads_Track {
  // An enum with a single value ties the event name to the record type, so callers have nothing to
  // fill in.
  enum class Event_Name { ad_track };
  enum class ACTION_NAME { request, load, load_fail, show, show_fail, click };
  enum class Ad_Format { inter, reward_ads, banner, open_ads };
  enum class Ad_Platform { ironSource, admob, AppLovin };

  // None of these four enums has a NONE entry, so their fields are sent even when the caller
  // leaves them alone: an untouched record reports a request for an inter ad on ironSource.
  Event_Name eventName = Event_Name::ad_track;
  ACTION_NAME action_name = ACTION_NAME::request;
  Ad_Format ad_format = Ad_Format::inter;
  Ad_Platform ad_platform = Ad_Platform::ironSource;
  EventText ad_source;
  EventText placement;
  EventText status_internet;
  EventText ad_unit_name;
  EventText mediation_error_info;
  EventText network_error_info;

  void Reflect(FieldVisitor& v);
};

// NONE marks an enum field as not given, and the tracker drops it. A record with action_name
// _start, level "12" and nothing else set goes out as level_status with action_name=_start and
// level=12.
struct Feature_LEVEL_STATUS {
  enum class EVENT_NAME { level_status };
  // The leading underscore is part of the text that is sent.
  enum class ACTION_NAME { NONE, _start, _finish };
  enum class USE_HELP { NONE, _yes, _no };

  EVENT_NAME eventName = EVENT_NAME::level_status;
  ACTION_NAME action_name = ACTION_NAME::NONE;
  USE_HELP use_help = USE_HELP::NONE;
  EventText level;
  EventText duration;
  EventText mode_play;

  void Reflect(FieldVisitor& v);
};

struct Feature_ERASER {
  enum class EventName { eraser };
  enum class ActionName { NONE, unlock, choose };
  enum class Type { NONE, ads, level, daily_reward };

  EventName eventName = EventName::eraser;
  // ActionType has no NONE, so this field is sent as start unless the caller sets it.
  ActionType action_type = ActionType::start;
  ActionName action_name = ActionName::NONE;
  Type type = Type::NONE;
  EventText item_id;

  void Reflect(FieldVisitor& v);
};

// TrackerController::SetUserProperties reads the two members directly: the enumerator's text is
// the property name and value its content.
struct USER_PROPERTIES {
  USER_PROPERTIES_TYPE user_properties = USER_PROPERTIES_TYPE::unlock_level;
  EventText value;

  void Reflect(FieldVisitor& v);
};

// The tables list bare strings, so only position ties a name to its enumerator. A new enumerator
// must be added at the same place in both lists, or later values would be sent under a neighbour's
// name.
QV_NAMED_ENUM(ActionType, "start", "action", "end")
QV_NAMED_ENUM(USER_PROPERTIES_TYPE, "unlock_level", "time_play", "status_remove_ads", "last_force_ads", "ramdevice")
QV_NAMED_ENUM(ML_EVENT_TYPE, "Feature_selected_Completed_Level_90", "Feature_selected_Success_Reward_5",
              "Feature_selected_Success_Reward_8", "Feature_selected_Login_Day_3", "Feature_selected_Login_Day_5",
              "Feature_selected_End_7_Ads_Gem", "fs_total_session_1", "fs_total_session_2", "fs_total_session_3",
              "fs_total_session_4", "fs_total_session_5", "fs_forced_ads_5", "fs_forced_ads_8", "fs_forced_ads_10",
              "fs_forced_ads_12", "fs_forced_ads_16", "fs_forced_ads_20", "fs_forced_ads_30", "fs_forced_ads_40",
              "fs_rewarded_ads_1", "fs_rewarded_ads_2", "fs_rewarded_ads_3", "fs_rewarded_ads_4",
              "fs_rewarded_ads_5", "fs_level_win_5", "fs_level_win_10", "fs_level_win_15", "fs_level_win_20",
              "fs_level_win_25", "fs_banner_ad_success_15", "fs_banner_ad_success_20", "fs_banner_ad_success_25",
              "fs_banner_ad_success_30", "fs_banner_ad_success_35")
QV_NAMED_ENUM(Feature_Ads_Track::Event_Name, "ad_track")
QV_NAMED_ENUM(Feature_Ads_Track::ACTION_NAME, "request", "load", "load_fail", "show", "show_fail", "click")
QV_NAMED_ENUM(Feature_Ads_Track::Ad_Format, "inter", "reward_ads", "banner", "open_ads")
QV_NAMED_ENUM(Feature_Ads_Track::Ad_Platform, "ironSource", "admob", "AppLovin")
QV_NAMED_ENUM(Feature_LEVEL_STATUS::EVENT_NAME, "level_status")
QV_NAMED_ENUM(Feature_LEVEL_STATUS::ACTION_NAME, "NONE", "_start", "_finish")
QV_NAMED_ENUM(Feature_LEVEL_STATUS::USE_HELP, "NONE", "_yes", "_no")
QV_NAMED_ENUM(Feature_ERASER::EventName, "eraser")
QV_NAMED_ENUM(Feature_ERASER::ActionName, "NONE", "unlock", "choose")
QV_NAMED_ENUM(Feature_ERASER::Type, "NONE", "ads", "level", "daily_reward")

// Defined after the codecs above, which the field lists need.
inline void Feature_Ads_Track::Reflect(FieldVisitor& v) {
  // eventName has to stay first, because the tracker takes the first collected value as the event
  // name. The quoted keys are the parameter names that are sent, so changing one changes the data
  // even if the member keeps its name.
  v("eventName", eventName);
  v("action_name", action_name);
  v("ad_format", ad_format);
  v("ad_platform", ad_platform);
  v("ad_source", ad_source);
  v("placement", placement);
  v("status_internet", status_internet);
  v("ad_unit_name", ad_unit_name);
  v("mediation_error_info", mediation_error_info);
  v("network_error_info", network_error_info);
}

inline void Feature_LEVEL_STATUS::Reflect(FieldVisitor& v) {
  v("eventName", eventName);
  v("action_name", action_name);
  v("use_help", use_help);
  v("level", level);
  v("duration", duration);
  v("mode_play", mode_play);
}

inline void Feature_ERASER::Reflect(FieldVisitor& v) {
  v("eventName", eventName);
  v("action_type", action_type);
  v("action_name", action_name);
  v("type", type);
  v("item_id", item_id);
}

inline void USER_PROPERTIES::Reflect(FieldVisitor& v) {
  v("user_properties", user_properties);
  v("value", value);
}

}  // namespace qv
