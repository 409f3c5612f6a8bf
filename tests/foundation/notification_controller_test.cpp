// The three daily reminders scheduled at launch: channel first, everything cancelled, then 08:00,
// 12:00 and 20:00 today or tomorrow with a one-day repeat, in the current language.
#include <gtest/gtest.h>

#include "foundation/date_text.h"
#include "foundation/notification_controller.h"
#include "platform/core/log.h"
#include "platform/services/notifications.h"
#include "platform/services/safe_file.h"

#include <unistd.h>

namespace qv {
namespace {

using namespace std::chrono;

// Runs the reminder controller against a fake notification service and a fixed local clock, then
// compares what it scheduled. Each launch sets the clock, builds a new engine with the controller
// and steps it once, while the fake stays in the global slot and keeps its records. That is how a
// second launch can be seen to replace the first one's reminders. The last test leaves the
// controller's scheduling aside and checks the desktop service's file on disk.
struct NotificationControllerTest : ::testing::Test {
  FakeNotifications* service = nullptr;

  void SetUp() override {
    auto s = std::make_unique<FakeNotifications>();
    // The pointer is taken before ownership moves to the slot. It is valid only until the slot is
    // set again.
    service = s.get();
    NotificationsSlot().Set(std::move(s));
  }
  void TearDown() override {
    // The slot and the clock are both process-wide, so neither the fake nor the fixed time may
    // outlast the test.
    NotificationsSlot().Set(nullptr);
    SetLocalClock({});
  }
  // A launch at the given local time of 2026-06-10; returns the fire times as local text.
  std::vector<std::string> LaunchAt(int hour, int minute) {
    const auto now = FromLocal({year_month_day{year(2026), month(6), day(10)}, hour, minute, 0});
    // The time is captured by value because the clock stays installed after this function returns.
    SetLocalClock([now] { return *now; });
    Engine engine;
    engine.CreateGameObject("NotificationController")->AddComponent<NotificationController>();
    // Start-up code runs within this step, so the schedule is read only afterwards.
    engine.Step(1.0 / 60);
    std::vector<std::string> fires;
    // The times keep the order of sending. At 8:01 the first entry is tomorrow's 08:00, later than
    // the two that follow it.
    for (const auto& s : service->scheduled) fires.push_back(FormatDateTime(ToLocal(s.notification.fireTime)));
    return fires;
  }
};

TEST_F(NotificationControllerTest, RemindersFireTodayOrTomorrowByTheLaunchTime) {
  struct Case {
    int hour, minute;
    std::vector<std::string> fires;
    const char* why;
  } cases[] = {
      {7, 59, {"2026-06-10T08:00:00", "2026-06-10T12:00:00", "2026-06-10T20:00:00"}, "before eight: all today"},
      {8, 1, {"2026-06-11T08:00:00", "2026-06-10T12:00:00", "2026-06-10T20:00:00"}, "eight is past: tomorrow"},
      {21, 0, {"2026-06-11T08:00:00", "2026-06-11T12:00:00", "2026-06-11T20:00:00"}, "all past: all tomorrow"},
  };
  for (const Case& c : cases) {
    // Another SetUp puts an empty fake in the slot; otherwise the reminders of the case before
    // could be counted in this one.
    SetUp();
    EXPECT_EQ(LaunchAt(c.hour, c.minute), c.fires) << c.why;
  }
}

TEST_F(NotificationControllerTest, SetUpRegistersCancelsThenSendsThreeDailyOnTheChannel) {
  log::LogCapture logs;
  LaunchAt(10, 0);
  // The order matters: cancelling after sending would remove the new reminders, and the channel
  // has to exist before anything is sent on it.
  const std::vector<std::string> calls = {"register channel_id", "cancel displayed", "cancel scheduled",
                                          "send channel_id", "send channel_id", "send channel_id"};
  EXPECT_EQ(service->calls, calls);
  ASSERT_EQ(service->channels.size(), 1u);
  const NotificationChannel& ch = service->channels[0];
  EXPECT_EQ(ch.name, "Default Channel");
  EXPECT_EQ(ch.description, "Generic notifications");
  EXPECT_EQ(ch.importance, 4);
  EXPECT_FALSE(ch.canBypassDnd || ch.canShowBadge || ch.enableLights || ch.enableVibration);
  EXPECT_EQ(ch.lockScreenVisibility, 0);
  ASSERT_EQ(service->scheduled.size(), 3u);
  for (const auto& s : service->scheduled) {
    EXPECT_EQ(s.notification.repeatInterval, hours(24));
    EXPECT_EQ(s.notification.smallIcon, "icon_0");
    EXPECT_TRUE(s.notification.largeIcon.empty());
    EXPECT_EQ(s.channelId, "channel_id");
  }
  EXPECT_TRUE(logs.Contains("Notification setup okay"));
  // Without a text table the texts are absent, not made up.
  EXPECT_EQ(service->scheduled[0].notification.title, "");
}

TEST_F(NotificationControllerTest, ARelaunchReplacesTheScheduleWholesale) {
  LaunchAt(9, 0);
  LaunchAt(13, 0);
  ASSERT_EQ(service->scheduled.size(), 3u) << "never more than three";
  // Index 1 is the noon reminder. The 9:00 launch put it on June 10; by 13:00 noon has passed, so
  // June 11 shows that the second schedule is the one kept.
  EXPECT_EQ(FormatDateTime(ToLocal(service->scheduled[1].notification.fireTime)), "2026-06-11T12:00:00");
}

TEST(DesktopNotificationsTest, TheScheduleFileFollowsEveryChange) {
  // The process id keeps test runs at the same time apart, and removing the directory first clears
  // what an earlier run left.
  const auto dir = std::filesystem::temp_directory_path() / ("qv_reminders_" + std::to_string(::getpid()));
  std::filesystem::remove_all(dir);
  DesktopNotifications desk(dir / "reminders.json");
  desk.RegisterChannel(NotificationController::DefaultChannel());
  LocalNotification n;
  n.title = "Time!";
  n.text = "Come back";
  n.fireTime = *FromLocal({year_month_day{year(2026), month(6), day(11)}, 8, 0, 0});
  n.repeatInterval = hours(24);
  log::LogCapture logs;
  desk.SendNotification(n, "channel_id");
  // An unknown channel brings a warning and no entry, so the file below holds one reminder after
  // two sends.
  desk.SendNotification(n, "nowhere");
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "unknown channel 'nowhere'"));
  // The file is read back from disk rather than asking the object. If it is missing, "{}" still
  // parses and the size check reports the failure.
  auto file = Json::parse(ReadWholeFile(dir / "reminders.json").value_or("{}"));
  ASSERT_EQ(file["reminders"].size(), 1u);
  EXPECT_EQ(file["reminders"][0]["fireTime"], "2026-06-11T08:00:00");
  // The interval is stored in seconds: 24 * 3600 = 86400.
  EXPECT_EQ(file["reminders"][0]["repeatSeconds"], 86400);
  EXPECT_EQ(file["reminders"][0]["channel"], "channel_id");
  EXPECT_TRUE(logs.Contains("Notification scheduled for 2026-06-11T08:00:00"));
  desk.CancelAllScheduledNotifications();
  file = Json::parse(ReadWholeFile(dir / "reminders.json").value_or("{}"));
  EXPECT_TRUE(file["reminders"].empty());
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
