#pragma once
// Keeps three daily reminders scheduled with the device's notification service: at every launch
// the channel is registered again, everything shown or scheduled is cancelled, and the 08:00,
// 12:00 and 20:00 reminders are scheduled anew, each repeating once a day.
#include <chrono>

#include "foundation/date_text.h"
#include "foundation/singleton.h"
#include "platform/services/notifications.h"

namespace qv {

class NotificationController : public SingletonComponent<NotificationController> {
  QV_COMPONENT(NotificationController)
 public:
  static constexpr const char* kChannelId = "channel_id";
  static constexpr const char* kTitleKey = "time_for_quorvel";
  static constexpr const char* kSmallIcon = "icon_0";

  NotificationChannel channel = DefaultChannel();

  void Start() override;
  void SendNotification_8h() { SendAt(8); }
  void SendNotification_12h() { SendAt(12); }
  void SendNotification_20h() { SendAt(20); }

  static NotificationChannel DefaultChannel();
  // Today at `hour`:00 local time, or tomorrow when that is already past `now`.
  static LocalDateTime NextFire(const LocalDateTime& now, int hour);

 private:
  void SendAt(int hour);
};

}  // namespace qv
