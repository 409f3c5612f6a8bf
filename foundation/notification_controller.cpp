/*
 * Works out when each daily reminder next falls due and hands it to the device's notification
 * service. Start clears the old set, then SendAt runs for each reminder: NextFire picks the date,
 * FromLocal turns it into a moment in time and LocalText supplies the words.
 */
#include "foundation/notification_controller.h"

#include "foundation/localize.h"
#include "platform/core/log.h"

namespace qv {

QV_REGISTER_COMPONENT(NotificationController)

namespace {
// One entry, as authored; the body is drawn from it.
constexpr const char* kBodyKeys[] = {"noti"};

// A missing manager or key gives empty text, not the key.
std::string LocalText(const std::string& key) {
  LocalizeManager* lm = LocalizeManager::Existing();
  std::optional<std::string> text = lm ? lm->GetText(key) : std::nullopt;
  return text.value_or("");
}
}  // namespace

NotificationChannel NotificationController::DefaultChannel() {
  NotificationChannel c;
  c.id = kChannelId;
  c.name = "Default Channel";
  c.description = "Generic notifications";
  c.importance = 4;
  c.lockScreenVisibility = 0;
  return c;
}

LocalDateTime NotificationController::NextFire(const LocalDateTime& now, int hour) {
  LocalDateTime fire{now.date, hour, 0, 0};
  const auto at = [](const LocalDateTime& t) { return std::make_tuple(t.hour, t.minute, t.second); };
  // Only a strictly later time moves to tomorrow: for hour 8, 08:00:00 still gives today and
  // 08:00:01 gives tomorrow. Going through sys_days carries over month and year ends.
  if (at(now) > at(fire)) fire.date = std::chrono::sys_days(now.date) + std::chrono::days(1);
  return fire;
}

void NotificationController::Start() {
  NotificationService& service = Notifications();
  service.RegisterChannel(channel);
  service.CancelAllDisplayedNotifications();
  // Without this, each launch would add another set of repeating reminders.
  service.CancelAllScheduledNotifications();
  SendNotification_8h();
  SendNotification_12h();
  SendNotification_20h();
  log::Info("Notification setup okay");
}

void NotificationController::SendAt(int hour) {
  const LocalDateTime fire = NextFire(LocalNow(), hour);
  std::optional<std::chrono::system_clock::time_point> when = FromLocal(fire);
  if (!when) {
    // A clock change skips that hour tonight: an hour later still reminds the player.
    LocalDateTime later = fire;
    later.hour += 1;
    when = FromLocal(later);
  }
  if (!when) {
    log::Warning("Reminder at {}:00 has no local time on {}; not scheduled", hour, FormatDate(fire.date));
    return;
  }
  LocalNotification n;
  // Looked up at scheduling time, so the words are in the language current at that moment.
  n.title = LocalText(kTitleKey);
  n.text = LocalText(kBodyKeys[0]);
  n.smallIcon = kSmallIcon;
  n.fireTime = *when;
  n.repeatInterval = std::chrono::hours(24);
  Notifications().SendNotification(n, kChannelId);
}

}  // namespace qv
