#pragma once
// Local notifications, as a phone's notification service keeps them: channels, notifications
// scheduled at a time with a repeat interval, cancelling what is shown or scheduled.
//
// Back-ends: a silent default (no service: tests and tools), a recording double for tests, and
// the desktop schedule, which keeps what is scheduled in <data folder>/reminders.json (rewritten
// at each change) and logs each notification.
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

struct NotificationChannel {
  std::string id;
  std::string name;
  std::string description;
  int importance = 3;  // none 0, low 2, default 3, high 4
  bool canBypassDnd = false;
  bool canShowBadge = false;
  bool enableLights = false;
  bool enableVibration = false;
  std::vector<long long> vibrationPattern;
  int lockScreenVisibility = 0;  // private
};

struct LocalNotification {
  std::string title;
  std::string text;
  std::string smallIcon;
  std::string largeIcon;  // empty: none
  std::chrono::system_clock::time_point fireTime;
  std::chrono::seconds repeatInterval{0};  // 0: fires once
};

class NotificationService {
 public:
  virtual ~NotificationService() = default;
  // Registering a channel with a known id replaces it.
  virtual void RegisterChannel(const NotificationChannel& channel) = 0;
  virtual void CancelAllDisplayedNotifications() = 0;
  virtual void CancelAllScheduledNotifications() = 0;
  virtual void SendNotification(const LocalNotification& notification, const std::string& channelId) = 0;
};

// No service: everything is dropped.
class NullNotifications : public NotificationService {
 public:
  void RegisterChannel(const NotificationChannel&) override {}
  void CancelAllDisplayedNotifications() override {}
  void CancelAllScheduledNotifications() override {}
  void SendNotification(const LocalNotification&, const std::string&) override {}
};

// Keeps what a phone would: the channels and the scheduled notifications, plus every call in
// order ("register channel_id", "cancel displayed", "cancel scheduled", "send channel_id").
class FakeNotifications : public NotificationService {
 public:
  struct Scheduled {
    LocalNotification notification;
    std::string channelId;
  };
  std::vector<NotificationChannel> channels;
  std::vector<Scheduled> scheduled;
  std::vector<std::string> calls;

  void RegisterChannel(const NotificationChannel& channel) override;
  void CancelAllDisplayedNotifications() override { calls.push_back("cancel displayed"); }
  void CancelAllScheduledNotifications() override;
  void SendNotification(const LocalNotification& notification, const std::string& channelId) override;
};

// The desktop's schedule: a recording service that writes what is scheduled to `file` after each
// change and logs each notification sent. Nothing fires on the desktop; the file shows the plan.
class DesktopNotifications : public FakeNotifications {
 public:
  explicit DesktopNotifications(std::filesystem::path file) : file_(std::move(file)) {}
  void CancelAllScheduledNotifications() override;
  void SendNotification(const LocalNotification& notification, const std::string& channelId) override;
  const std::filesystem::path& file() const { return file_; }
  // The schedule as written: {"reminders": [{"title", "text", "smallIcon", "channel", "fireTime"
  // (local "YYYY-MM-DDTHH:MM:SS"), "repeatSeconds"}]}.
  std::string ScheduleJson() const;

 private:
  void Write() const;
  std::filesystem::path file_;
};

ServiceSlot<NotificationService>& NotificationsSlot();
inline NotificationService& Notifications() { return NotificationsSlot().Get(); }

}  // namespace qv
