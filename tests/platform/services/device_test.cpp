/*
 * Checks what the device service reports: language, device id, network, memory and build identity.
 * The language rules are plain functions fed with values, while DesktopDevice reads the
 * environment and files. The tests therefore set the variables themselves and pass temporary
 * folders, the first for stored data and the second in place of /proc. Answers that must survive a
 * restart are checked by building a second DesktopDevice on the same folder.
 */
#include "platform/services/device.h"

#include <gtest/gtest.h>

#include <regex>

#include "build_info.h"
#include "platform/core/log.h"
#include "support/services_support.h"

namespace qv {
namespace {
namespace fs = std::filesystem;
using test::ReadText;
using test::TempDir;
using test::WriteText;

TEST(DeviceLanguage, LocaleVariablesInOrder) {
  struct Case {
    const char* lcAll;
    const char* lcMessages;
    const char* lang;
    std::string expected;
  };
  // The order is LC_ALL, LC_MESSAGES, LANG, and the first that is set and not empty decides alone.
  // Region, encoding and modifier are dropped and the language is lowercased, so ES_es.ISO-8859-1
  // gives es. Chinese keeps a script chosen by region: CN and SG give zh-Hans, TW and HK give
  // zh-Hant, and a bare zh stays as it is.
  const Case cases[] = {
      {nullptr, nullptr, nullptr, "en"},
      {"", "", "", "en"},
      {nullptr, nullptr, "de_DE.UTF-8", "de"},
      {nullptr, "fr_FR.UTF-8", "de_DE.UTF-8", "fr"},
      {"vi_VN.UTF-8", "fr_FR.UTF-8", "de_DE.UTF-8", "vi"},
      {"", "ja_JP.UTF-8", "de_DE", "ja"},       // an empty variable counts as unset
      {"C", "fr_FR.UTF-8", "de_DE", "en"},      // but "C" is a choice, and it means English
      {"POSIX", nullptr, nullptr, "en"},
      {"C.UTF-8", nullptr, nullptr, "en"},
      {nullptr, nullptr, "pt_BR", "pt"},
      {nullptr, nullptr, "ES_es.ISO-8859-1", "es"},
      {nullptr, nullptr, "sr_RS@latin", "sr"},
      {nullptr, nullptr, "in_ID", "id"},        // the old code for Indonesian
      {nullptr, nullptr, "ko", "ko"},
      {nullptr, nullptr, "zh", "zh"},
      {nullptr, nullptr, "zh_CN.UTF-8", "zh-Hans"},
      {nullptr, nullptr, "zh_SG", "zh-Hans"},
      {nullptr, nullptr, "zh_TW.UTF-8", "zh-Hant"},
      {nullptr, nullptr, "zh_HK", "zh-Hant"},
      {nullptr, nullptr, "1234", "en"},
  };
  for (auto& c : cases) {
    // Null must not be passed to std::string, and the dash also tells an unset variable from an
    // empty one in the trace.
    SCOPED_TRACE(std::string(c.lcAll ? c.lcAll : "-") + " / " + (c.lcMessages ? c.lcMessages : "-") + " / " +
                 (c.lang ? c.lang : "-"));
    EXPECT_EQ(LanguageFromLocale(c.lcAll, c.lcMessages, c.lang), c.expected);
  }
}

TEST(DeviceLanguage, BrowserLanguageTagsMapToTheSameCodes) {
  // Unlike a locale name, a tag may name the script outright. zh-Hans-HK gives zh-Hans although
  // the region HK alone means zh-Hant in the locale test.
  const std::pair<const char*, const char*> cases[] = {
      {"", "en"},
      {"de", "de"},
      {"de-AT", "de"},
      {"pt-BR", "pt"},
      {"zh", "zh"},
      {"zh-CN", "zh-Hans"},
      {"zh-TW", "zh-Hant"},
      {"zh-Hant", "zh-Hant"},          // a script alone decides
      {"zh-Hans-HK", "zh-Hans"},       // the script wins over the region
      {"zh-Hant-HK", "zh-Hant"},
      {"es-419", "es"},                // a numeric region
      {"in-ID", "id"},
      {"x-klingon", "en"},             // names no language
  };
  for (auto [tag, expected] : cases) EXPECT_EQ(LanguageFromLanguageTag(tag), expected) << tag;
}

TEST(DeviceLanguage, DesktopReadsTheEnvironment) {
  DesktopDevice device;
  // All three variables are fixed here so that the locale of the machine running the test has no
  // say.
  test::ScopedEnv all("LC_ALL", std::nullopt);
  test::ScopedEnv messages("LC_MESSAGES", std::string("vi_VN.UTF-8"));
  test::ScopedEnv lang("LANG", std::string("en_US.UTF-8"));
  EXPECT_EQ(device.SystemLanguage(), "vi");
  {
    // Lasts for this block only; LC_ALL is unset again afterwards. The same device gives the new
    // answer, so the environment is read on each call.
    test::ScopedEnv override("LC_ALL", std::string("it_IT"));
    EXPECT_EQ(device.SystemLanguage(), "it");
  }
  test::ScopedEnv noMessages("LC_MESSAGES", std::nullopt);
  EXPECT_EQ(device.SystemLanguage(), "en");
}

TEST(DeviceId, MadeOnceAndKeptInTheDataFolder) {
  TempDir dir;
  std::string id = DesktopDevice(dir.path()).DeviceId();
  // The pattern is a random (version 4) UUID: a 4 opens the third group, and 8, 9, a or b opens
  // the fourth.
  EXPECT_TRUE(std::regex_match(id, std::regex("[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}"))) << id;
  EXPECT_EQ(ReadText(dir / "device_id"), id + "\n");
  // This is a new object, so the same id can only have come from the file.
  EXPECT_EQ(DesktopDevice(dir.path()).DeviceId(), id);

  TempDir other;
  EXPECT_NE(DesktopDevice(other.path()).DeviceId(), id);
}

TEST(DeviceId, BadFileGivesANewIdWithAWarning) {
  // The flag says whether the old content should be kept aside; blank content holds nothing to
  // keep. The last entry has 36 characters, as many as a UUID, but no hyphens, so checking the
  // length alone would let it through.
  const std::pair<std::string, bool> cases[] = {
      {"", false}, {"  \n", false}, {"not-a-uuid", true}, {"0123456789abcdef0123456789abcdef0123", true}};
  for (auto& [content, keptAside] : cases) {
    SCOPED_TRACE(content);
    TempDir dir;
    WriteText(dir / "device_id", content);
    log::LogCapture capture;
    std::string id = DesktopDevice(dir.path()).DeviceId();
    EXPECT_TRUE(IsValidUuid(id));
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "Device id file"));
    // The replacement id was stored, so the next device reads it instead of making another.
    EXPECT_EQ(DesktopDevice(dir.path()).DeviceId(), id);
    // Non-empty junk is kept aside rather than overwritten.
    int aside = 0;
    for (auto& e : fs::directory_iterator(dir.path())) {
      // rfind at position 0 tests for a prefix; the rest of the name is not fixed here.
      if (e.path().filename().string().rfind("device_id.corrupt-", 0) == 0) {
        ++aside;
        EXPECT_EQ(ReadText(e.path()), content);
      }
    }
    EXPECT_EQ(aside, keptAside ? 1 : 0);
  }
}

TEST(DeviceId, StoredIdIsReadCaseInsensitivelyAndTrimmed) {
  TempDir dir;
  WriteText(dir / "device_id", "  3F2504E0-4F89-41D3-9A0C-0305E82C3301\r\n");
  EXPECT_EQ(DesktopDevice(dir.path()).DeviceId(), "3f2504e0-4f89-41d3-9a0c-0305e82c3301");
}

constexpr const char* kRouteHeader =
    "Iface\tDestination\tGateway \tFlags\tRefCnt\tUse\tMetric\tMask\t\tMTU\tWindow\tIRTT\n";

TEST(DeviceNetwork, DefaultRouteMeansReachableAndOverridesWin) {
  struct Case {
    std::string v4, v6;
    bool reachable;
  };
  // A default route has destination and mask both zero. This one names a local network, so it does
  // not count as a way out.
  const std::string lanOnly = std::string(kRouteHeader) + "eth0\t0000A8C0\t00000000\t0001\t0\t0\t100\t00FFFFFF\t0\t0\t0\n";
  // Flag bit 1 means the route is up and bit 2 that it uses a gateway. 0003 has both, while 0002
  // in the next table lacks the first, so that route is ignored.
  const std::string withDefault = lanOnly + "eth0\t00000000\t0100A8C0\t0003\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string defaultDown = lanOnly + "eth0\t00000000\t0100A8C0\t0002\t0\t0\t100\t00000000\t0\t0\t0\n";
  const std::string v6Default =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 fe800000000000000000000000000001 "
      "00000400 00000001 00000000 00000003 wlan0\n";
  // The first entry has the all-zero destination of a default route, but it belongs to lo and its
  // flags, 00200200, lack the up bit. The second is up but covers only link-local addresses.
  const std::string v6Reject =
      "00000000000000000000000000000000 00 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "ffffffff 00000001 00000000 00200200       lo\n"
      "fe800000000000000000000000000000 40 00000000000000000000000000000000 00 00000000000000000000000000000000 "
      "00000100 00000001 00000000 00000001 wlan0\n";
  const Case cases[] = {
      {withDefault, "", true},
      {lanOnly, "", false},
      {defaultDown, "", false},
      {lanOnly, v6Default, true},
      {lanOnly, v6Reject, false},
      {kRouteHeader, "", false},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(i);
    TempDir proc;
    WriteText(proc / "net/route", cases[i].v4);
    WriteText(proc / "net/ipv6_route", cases[i].v6);
    DesktopDevice device(proc.path(), proc.path());
    EXPECT_EQ(device.IsNetworkReachable(), cases[i].reachable);
    // Set after a real answer was given, and tried on every table, so each override is seen to win
    // over both a reachable and an unreachable result.
    device.SetNetworkOverride(NetworkOverride::ForceOffline);
    EXPECT_FALSE(device.IsNetworkReachable());
    device.SetNetworkOverride(NetworkOverride::ForceOnline);
    EXPECT_TRUE(device.IsNetworkReachable());
  }
  // No route tables at all (not Linux, or no /proc): unreachable.
  TempDir empty;
  EXPECT_FALSE(DesktopDevice(empty.path(), empty.path()).IsNetworkReachable());
}

TEST(DeviceMemory, ReadFromMeminfo) {
  TempDir proc;
  WriteText(proc / "meminfo", "MemTotal:       16314428 kB\nMemFree:         1234 kB\n");
  // The file counts in kB: 16314428 / 1024 is 15932.06, and the fraction is dropped.
  EXPECT_EQ(DesktopDevice(proc.path(), proc.path()).SystemMemoryMB(), 15932);

  WriteText(proc / "meminfo", "MemFree:         1234 kB\n");
  log::LogCapture capture;
  DesktopDevice broken(proc.path(), proc.path());
  EXPECT_EQ(broken.SystemMemoryMB(), 0);
  // Asked twice on purpose: an unknown size is 0 both times, but the warning comes only once.
  EXPECT_EQ(broken.SystemMemoryMB(), 0);
  EXPECT_EQ(capture.Count("System memory unknown"), 1);
}

TEST(Device, IdentityComesFromTheBuildAndTheDefaultIsAFake) {
  TempDir dir;
  DesktopDevice desktop(dir.path());
  EXPECT_EQ(desktop.PackageId(), QUORVEL_PACKAGE_ID);
  EXPECT_EQ(desktop.AppVersion(), QUORVEL_VERSION);
  EXPECT_FALSE(desktop.PackageId().empty());

  FakeDevice& fake = DeviceSlot().Install<FakeDevice>();
  fake.language = "vi";
  fake.reachable = false;
  EXPECT_EQ(Device().SystemLanguage(), "vi");
  EXPECT_FALSE(Device().IsNetworkReachable());
  // The fake takes its package id from the build as well, without being told.
  EXPECT_EQ(Device().PackageId(), QUORVEL_PACKAGE_ID);
  // Puts back an untouched fake, so that later tests do not find the device offline or speaking
  // Vietnamese.
  DeviceSlot().Install<FakeDevice>();
}

}  // namespace
}  // namespace qv
