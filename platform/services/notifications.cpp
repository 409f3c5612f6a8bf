/*
 * Keeps a list of scheduled notifications and, on the desktop, mirrors that list to a JSON file.
 * The recording class checks the channel id and appends to the list; the desktop class calls it
 * first, then rewrites the file from the whole list. A channel has to be registered before
 * anything is sent on it. The list starts empty and is not read back from the file, so the first
 * write of a run replaces what an earlier run left.
 */
#include "platform/services/notifications.h"

#include <ctime>

#include <nlohmann/json.hpp>

#include "platform/core/log.h"
#include "platform/services/safe_file.h"

namespace qv {

ServiceSlot<NotificationService>& NotificationsSlot() {
  static ServiceSlot<NotificationService> slot(MakeDefault<NotificationService, NullNotifications>);
  return slot;
}

namespace {

std::string LocalText(std::chrono::system_clock::time_point t) {
  const std::time_t secs = std::chrono::system_clock::to_time_t(t);
  // The text carries no zone offset, so it is only meaningful in the machine's own time zone.
  std::tm local{};
  localtime_r(&secs, &local);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%S", &local);
  return buf;
}

}  // namespace

void FakeNotifications::RegisterChannel(const NotificationChannel& channel) {
  calls.push_back("register " + channel.id);
  // Erasing first keeps ids unique; a channel registered again moves to the end of the list.
  std::erase_if(channels, [&](const NotificationChannel& c) { return c.id == channel.id; });
  channels.push_back(channel);
}

void FakeNotifications::CancelAllScheduledNotifications() {
  calls.push_back("cancel scheduled");
  scheduled.clear();
}

void FakeNotifications::SendNotification(const LocalNotification& notification, const std::string& channelId) {
  calls.push_back("send " + channelId);
  bool known = false;
  for (const NotificationChannel& c : channels) known = known || c.id == channelId;
  // A phone drops a notification on a channel that was never registered.
  if (!known) {
    log::Warning("Notification '{}' sent on unknown channel '{}'; dropped", notification.title, channelId);
    return;
  }
  scheduled.push_back({notification, channelId});
}

void DesktopNotifications::CancelAllScheduledNotifications() {
  FakeNotifications::CancelAllScheduledNotifications();
  Write();
}

void DesktopNotifications::SendNotification(const LocalNotification& notification, const std::string& channelId) {
  // The base call returns nothing, so growth of the list is the only sign that the notification
  // was accepted. A dropped one leaves the file untouched.
  const size_t before = scheduled.size();
  FakeNotifications::SendNotification(notification, channelId);
  if (scheduled.size() == before) return;
  log::Info("Notification scheduled for {} (every {} s) on {}: {} / {}", LocalText(notification.fireTime),
            notification.repeatInterval.count(), channelId, notification.title, notification.text);
  Write();
}

std::string DesktopNotifications::ScheduleJson() const {
  // Started as an array so that an empty schedule is written as [] and not as null.
  nlohmann::ordered_json list = nlohmann::ordered_json::array();
  for (const Scheduled& s : scheduled)
    list.push_back({{"title", s.notification.title},
                    {"text", s.notification.text},
                    {"smallIcon", s.notification.smallIcon},
                    {"channel", s.channelId},
                    {"fireTime", LocalText(s.notification.fireTime)},
                    {"repeatSeconds", s.notification.repeatInterval.count()}});
  nlohmann::ordered_json root = {{"reminders", list}};
  return root.dump(2) + "\n";
}

void DesktopNotifications::Write() const {
  std::string error;
  std::error_code ec;
  // A bare file name has no parent folder to create.
  if (file_.has_parent_path()) std::filesystem::create_directories(file_.parent_path(), ec);
  if (!ReplaceFileAtomically(file_, ScheduleJson(), &error))
    log::Warning("Cannot write the reminder schedule {}: {}", file_.string(), error);
}


}  // namespace qv
