/*
 * Checks the analytics and attribution services that append one JSON object per line to a file in
 * a data folder, and the fake that keeps calls in memory. The file-backed ones take their clock as
 * a constructor argument; with FixedTime and a TZ set by the test, whole lines can be compared as
 * text. Tests that install something in a process-wide slot reset it at the end.
 */
#include "platform/services/analytics.h"

#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/services/attribution.h"
#include "platform/services/device.h"
#include "support/services_support.h"

namespace qv {
namespace {
using test::ReadText;
using test::TempDir;

// 2024-05-01 12:34:56.789 UTC
std::chrono::system_clock::time_point FixedTime() {
  // That day begins at 1714521600 s; the remaining 45296 s make 12:34:56, and the last three
  // digits are the milliseconds.
  return std::chrono::system_clock::time_point(std::chrono::milliseconds(1714566896789LL));
}

TEST(JsonLines, LocalTimeCarriesItsOffset) {
  // POSIX TZ strings count hours west of UTC, so their sign is the reverse of the printed offset:
  // ICT-7 is seven hours ahead, and 12:34 becomes 19:34+07:00. IST-5:30 covers an offset that is
  // not a whole hour.
  const std::pair<const char*, const char*> cases[] = {
      {"UTC0", "2024-05-01T12:34:56.789+00:00"},
      {"ICT-7", "2024-05-01T19:34:56.789+07:00"},
      {"IST-5:30", "2024-05-01T18:04:56.789+05:30"},
      {"EST5", "2024-05-01T07:34:56.789-05:00"},
  };
  for (auto& [tz, expected] : cases) {
    test::ScopedEnv zone("TZ", std::string(tz));
    EXPECT_EQ(FormatLocalIso8601(FixedTime()), expected) << tz;
  }
}

TEST(FileAnalytics, OneJsonObjectPerLineWithParametersInTheirOrder) {
  test::ScopedEnv zone("TZ", std::string("UTC0"));
  TempDir dir;
  {
    FileAnalytics analytics(dir.path(), FixedTime);
    // The quotes in the network's name must come out escaped. The value is 0.01 times 0.8 as a
    // float widened to double, so the line has to carry 0.00800000011920929 and not a rounded
    // 0.008.
    analytics.LogEvent("paid_ad_impression", {{"ad_platform", "Applovin"},
                                              {"ad_unit", "unit-1"},
                                              {"ad_format", "Interstitial"},
                                              {"ad_network", "Network \"A\""},
                                              {"currency", "usd"},
                                              {"value", 0.01 * 0.800000011920929}});
    analytics.LogEvent("select_level");
    analytics.SetUserProperty("unlock_level", "5");
    analytics.SetUserId("3f2504e0-4f89-41d3-9a0c-0305e82c3301");
  }
  {
    // A later run appends.
    FileAnalytics analytics(dir.path(), FixedTime);
    // An empty parameter value is written as an empty string, not left out.
    analytics.LogEvent("level_status", {{"level", "3"}, {"action_name", "_start"}, {"mode_play", ""}});
  }
  auto lines = test::Lines(ReadText(dir / "analytics.jsonl"));
  const std::vector<std::string> expected = {
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"event","name":"paid_ad_impression","params":{"ad_platform":"Applovin","ad_unit":"unit-1","ad_format":"Interstitial","ad_network":"Network \"A\"","currency":"usd","value":0.00800000011920929}})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"event","name":"select_level","params":{}})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"user_property","name":"unlock_level","value":"5"})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"user_id","value":"3f2504e0-4f89-41d3-9a0c-0305e82c3301"})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"event","name":"level_status","params":{"level":"3","action_name":"_start","mode_play":""}})",
  };
  // Comparing the text also pins the order of the keys and the way numbers are printed, which
  // parsing the JSON would hide.
  EXPECT_EQ(lines, expected);
}

TEST(FileAnalytics, UnwritableFileIsReportedOnce) {
  TempDir dir;
  test::WriteText(dir / "blocker", "");
  // The data "folder" is a file, so nothing can be created in it.
  FileAnalytics analytics(dir / "blocker", FixedTime);
  // Capturing starts after construction, so the one message counted below comes from the two
  // LogEvent calls.
  log::LogCapture capture;
  analytics.LogEvent("a");
  analytics.LogEvent("b");
  EXPECT_EQ(capture.Count("Cannot append"), 1);
}

TEST(FakeAnalytics, KeepsCallsInOrder) {
  // The test calls through Analytics() and inspects the installed fake through this reference.
  FakeAnalytics& rec = AnalyticsSlot().Install<FakeAnalytics>();
  Analytics().LogEvent("ad_track", {{"action_name", "load"}, {"ad_format", "inter"}});
  Analytics().SetUserProperty("ramdevice", "4096");
  Analytics().SetUserProperty("ramdevice", "2048");
  Analytics().LogEvent("select_level");
  EXPECT_EQ(rec.EventNames(), (std::vector<std::string>{"ad_track", "select_level"}));
  EXPECT_EQ(rec.Events("ad_track")[0].params, (AnalyticsParams{{"action_name", "load"}, {"ad_format", "inter"}}));
  // Setting a property again replaces its value, so the later 2048 is what remains.
  EXPECT_EQ(rec.UserProperty("ramdevice"), "2048");
  AnalyticsSlot().Set(nullptr);
}

TEST(FileAttribution, EventsAndRevenueAsJsonLines) {
  test::ScopedEnv zone("TZ", std::string("UTC0"));
  TempDir dir;
  FileAttribution attribution(dir.path(), FixedTime);
  attribution.TrackEvent("ab12cd");
  attribution.TrackEvent(AttributionEvent{"zz99yy", {{"level", "50"}, {"af", "x"}}});
  // With no network given, the "network" key is missing from the expected line; the second revenue
  // has one. The currency is written as passed, "usd" here and "USD" there.
  AdRevenue banner{"admob_sdk", 0.0025, "usd", std::nullopt, "banner-unit", "Banner"};
  attribution.TrackAdRevenue(banner);
  AdRevenue inter{"ironsource_sdk", 0.01, "USD", "AppLovin", "inter-unit", "level_end"};
  attribution.TrackAdRevenue(inter);
  {
    log::LogCapture capture;
    // The tokens accepted above are six lowercase letters or digits. The first of these has six
    // characters but the wrong kind, the second has only five. Each is logged and leaves no line
    // in the file.
    attribution.TrackEvent("TOKEN!");
    attribution.TrackEvent("abc12");
    EXPECT_EQ(capture.Count("malformed token"), 2);
  }
  auto lines = test::Lines(ReadText(dir / "attribution.jsonl"));
  const std::vector<std::string> expected = {
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"event","token":"ab12cd","params":{}})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"event","token":"zz99yy","params":{"level":"50","af":"x"}})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"ad_revenue","source":"admob_sdk","revenue":0.0025,"currency":"usd","ad_unit":"banner-unit","placement":"Banner"})",
      R"({"time":"2024-05-01T12:34:56.789+00:00","kind":"ad_revenue","source":"ironsource_sdk","revenue":0.01,"currency":"USD","network":"AppLovin","ad_unit":"inter-unit","placement":"level_end"})",
  };
  EXPECT_EQ(lines, expected);

  // The id is looked up through the device slot, so it follows a device installed after the
  // attribution object was built.
  FakeDevice& device = DeviceSlot().Install<FakeDevice>();
  device.deviceId = "11111111-2222-4333-8444-555555555555";
  EXPECT_EQ(attribution.DeviceId(), device.deviceId);
  // A fresh fake keeps the made-up id from reaching later tests.
  DeviceSlot().Install<FakeDevice>();
}

}  // namespace
}  // namespace qv
