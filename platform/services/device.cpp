/*
 * Answers questions about the machine in two layers. Free functions turn text into answers without
 * touching the system: locale strings, route tables, meminfo and UUIDs. DesktopDevice feeds them
 * from the environment and from files under its proc root, and keeps the device id in a file. One
 * mutex guards the network override, the cached id and the warn-once flag. The null and fake
 * devices give fixed or settable answers, and the slot at the end holds the device in use.
 */
#include "platform/services/device.h"

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <random>
#include <sstream>

#include "build_info.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/services/safe_file.h"

namespace qv {
namespace fs = std::filesystem;

namespace {

std::string Lower(std::string s) {
  // The cast to unsigned char is needed because tolower is undefined for negative values other
  // than EOF, which a plain char can hold for bytes above 127.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

std::string Trim(const std::string& s) {
  size_t b = s.find_first_not_of(" \t\r\n");
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(" \t\r\n");
  return s.substr(b, e - b + 1);
}

// Text that does not parse gives 0, so a route with unreadable flags has no "up" bit and is not
// counted.
unsigned long Hex(const std::string& s) {
  try {
    return std::stoul(s, nullptr, 16);
  } catch (...) {
    return 0;
  }
}

}  // namespace

std::string LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang) {
  const char* chosen = nullptr;
  for (const char* v : {lcAll, lcMessages, lang}) {
    if (v && *v) {
      chosen = v;
      break;
    }
  }
  if (!chosen) return "en";
  std::string locale = chosen;
  // language[_territory][.codeset][@modifier]
  std::string modifier;
  // The modifier is cut off before the codeset because it comes last: dropping everything from the
  // dot first would lose "@hant" in "zh_TW.UTF-8@hant".
  if (size_t at = locale.find('@'); at != std::string::npos) {
    modifier = Lower(locale.substr(at + 1));
    locale.resize(at);
  }
  if (size_t dot = locale.find('.'); dot != std::string::npos) locale.resize(dot);
  if (locale == "C" || locale == "POSIX" || locale.empty()) return "en";
  std::string language = locale, territory;
  if (size_t us = locale.find_first_of("_-"); us != std::string::npos) {
    language = locale.substr(0, us);
    territory = Lower(locale.substr(us + 1));
  }
  language = Lower(language);
  bool letters = std::all_of(language.begin(), language.end(), [](unsigned char c) { return std::isalpha(c); });
  // Two or three letters pass, so "de" and "fil" are kept, while a name such as "english" is
  // logged and becomes "en".
  if (!letters || language.size() < 2 || language.size() > 3) {
    log::Warning("System locale \"{}\" names no language; using English", chosen);
    return "en";
  }
  // Codes some systems still report from before ISO 639 renamed them.
  if (language == "in") language = "id";
  if (language == "iw") language = "he";
  if (language == "ji") language = "yi";
  if (language == "zh") {
    // Traditional is tested first, so a "hant" modifier wins over the territory: "zh_CN@hant"
    // gives "zh-Hant". "zh_CN.UTF-8" reaches the next test and gives "zh-Hans", and a bare "zh"
    // falls through unchanged.
    if (modifier == "hant" || territory == "tw" || territory == "hk" || territory == "mo" || territory == "hant")
      return "zh-Hant";
    if (modifier == "hans" || territory == "cn" || territory == "sg" || territory == "hans") return "zh-Hans";
  }
  return language;
}

std::string LanguageFromLanguageTag(const std::string& tag) {
  // language[-script][-region][-variant...] in the locale reader's form.
  std::string language, script, region;
  std::istringstream parts(tag);
  // Sorts subtags by length and by what is already filled. "de-AT" becomes "de_AT" and ends as
  // "de"; "zh-Hant-HK" becomes "zh@Hant" and ends as "zh-Hant". A four-character part after the
  // region is ignored, as "1996" in "de-DE-1996".
  for (std::string part; std::getline(parts, part, '-');) {
    if (language.empty()) language = part;
    else if (script.empty() && region.empty() && part.size() == 4) script = part;
    else if (region.empty() && (part.size() == 2 || part.size() == 3)) region = part;
  }
  if (language.empty()) return "en";
  // A script says more than a region (zh-Hans-HK is simplified Chinese).
  const std::string locale = script.empty() ? language + (region.empty() ? "" : "_" + region) : language + "@" + script;
  return LanguageFromLocale(nullptr, nullptr, locale.c_str());
}

bool HasDefaultRouteV4(const std::string& table) {
  std::istringstream in(table);
  std::string line;
  std::getline(in, line);  // header
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string iface, dest, gateway, flags, refcnt, use, metric, mask;
    // Lines with fewer than eight columns are skipped, and so is loopback, which leads nowhere
    // outside the machine.
    if (!(f >> iface >> dest >> gateway >> flags >> refcnt >> use >> metric >> mask)) continue;
    if (iface == "lo") continue;
    // A zero destination with a zero mask matches every address. The mask must be checked too,
    // since a zero destination alone does not make a default route. Bit 0x1 means the route is up:
    // flags "0003" pass, "0002" do not.
    if (dest == "00000000" && mask == "00000000" && (Hex(flags) & 0x1)) return true;
  }
  return false;
}

bool HasDefaultRouteV6(const std::string& table) {
  std::istringstream in(table);
  std::string line;
  // Unlike the IPv4 table this one has no header, so the first line is already a route.
  while (std::getline(in, line)) {
    std::istringstream f(line);
    std::string dest, plen, src, splen, hop, metric, refcnt, use, flags, iface;
    if (!(f >> dest >> plen >> src >> splen >> hop >> metric >> refcnt >> use >> flags >> iface)) continue;
    if (iface == "lo") continue;
    unsigned long fl = Hex(flags);
    // A reject route refuses traffic although it is listed, so flags "00000201" are up but still
    // do not count.
    bool up = fl & 0x1, reject = fl & 0x200;
    if (dest == std::string(32, '0') && plen == "00" && up && !reject) return true;
  }
  return false;
}

std::optional<int> MemTotalMBFromMeminfo(const std::string& meminfo) {
  std::istringstream in(meminfo);
  std::string line;
  while (std::getline(in, line)) {
    // Searching backwards from position 0 can match only at the start of the line, which makes
    // this a prefix test.
    if (line.rfind("MemTotal:", 0) != 0) continue;
    std::istringstream f(line.substr(9));
    long long kb = 0;
    std::string unit;
    // A missing, zero or negative amount ends the search with "unknown"; later lines are not
    // tried.
    if (!(f >> kb) || kb <= 0) return std::nullopt;
    f >> unit;
    if (!unit.empty() && unit != "kB") return std::nullopt;
    // Rounds down: 8000000 kB gives 7812. The limit is applied before narrowing so that a huge
    // value cannot overflow int.
    return static_cast<int>(std::min<long long>(kb / 1024, INT32_MAX));
  }
  return std::nullopt;
}

// Checks only the 8-4-4-4-12 layout with hex digits in either case. The version and variant digits
// are not looked at, so an id from another generator is accepted too.
bool IsValidUuid(const std::string& s) {
  if (s.size() != 36) return false;
  for (size_t i = 0; i < s.size(); ++i) {
    bool dash = i == 8 || i == 13 || i == 18 || i == 23;
    if (dash ? s[i] != '-' : !std::isxdigit(static_cast<unsigned char>(s[i]))) return false;
  }
  return true;
}

std::string NewUuidV4() {
  std::random_device rd;
  unsigned char b[16];
  for (int i = 0; i < 16; i += 4) {
    // Each draw fills four bytes, lowest byte first, so four draws make the sixteen.
    unsigned v = rd();
    for (int k = 0; k < 4; ++k) b[i + k] = static_cast<unsigned char>(v >> (8 * k));
  }
  // Only the top bits are replaced and the rest stay random: 0xAB becomes 0x4B here, and 0xFF
  // becomes 0xBF below.
  b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);  // version 4
  b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);  // RFC 4122 variant
  static const char* hex = "0123456789abcdef";
  std::string out;
  for (int i = 0; i < 16; ++i) {
    // Dashes before bytes 4, 6, 8 and 10 land at text positions 8, 13, 18 and 23, where
    // IsValidUuid expects them.
    if (i == 4 || i == 6 || i == 8 || i == 10) out += '-';
    out += hex[b[i] >> 4];
    out += hex[b[i] & 0xF];
  }
  return out;
}

// ---- DesktopDevice

DesktopDevice::DesktopDevice(fs::path dataFolder, fs::path procRoot)
    : data_folder_(std::move(dataFolder)), proc_root_(std::move(procRoot)) {}

void DesktopDevice::SetNetworkOverride(NetworkOverride mode) {
  std::lock_guard lock(mutex_);
  override_ = mode;
}

NetworkOverride DesktopDevice::networkOverride() const {
  std::lock_guard lock(mutex_);
  return override_;
}

bool DesktopDevice::IsNetworkReachable() {
  // networkOverride() takes the lock and releases it again, so the route files below are read
  // without holding it.
  switch (networkOverride()) {
    case NetworkOverride::ForceOnline: return true;
    case NetworkOverride::ForceOffline: return false;
    case NetworkOverride::None: break;
  }
  // An unreadable table counts as having no route; with neither table usable the answer is
  // offline.
  if (auto v4 = ReadWholeFile(proc_root_ / "net" / "route"); v4 && HasDefaultRouteV4(*v4)) return true;
  if (auto v6 = ReadWholeFile(proc_root_ / "net" / "ipv6_route"); v6 && HasDefaultRouteV6(*v6)) return true;
  return false;
}

std::string DesktopDevice::SystemLanguage() {
  return LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG"));
}

int DesktopDevice::SystemMemoryMB() {
  auto text = ReadWholeFile(proc_root_ / "meminfo");
  if (text) {
    if (auto mb = MemTotalMBFromMeminfo(*text)) return *mb;
  }
  // The file is read again on each call, but a failure is logged once per object. The flag needs
  // the lock because calls may come from several threads.
  std::lock_guard lock(mutex_);
  if (!memory_warned_) {
    memory_warned_ = true;
    log::Warning("System memory unknown: no MemTotal in {}", (proc_root_ / "meminfo").string());
  }
  return 0;
}

std::string DesktopDevice::DeviceId() {
  // Held for the whole method, file work included, so that two threads asking first at the same
  // time cannot create two different ids.
  std::lock_guard lock(mutex_);
  if (!device_id_.empty()) return device_id_;
  fs::path folder = data_folder_.empty() ? DataFolder() : data_folder_;
  fs::path file = folder / kDeviceIdFile;
  std::error_code ec;
  // The error-code overload does not throw; if the check itself fails, the file is treated as
  // absent and a new id is made.
  if (fs::exists(file, ec)) {
    std::string readError;
    auto text = ReadWholeFile(file, &readError);
    // The stored text ends with a newline, so it is trimmed before the check. Lower case makes an
    // upper-case copy of an id return the same string as the original.
    std::string id = text ? Lower(Trim(*text)) : "";
    if (IsValidUuid(id)) {
      device_id_ = id;
      return device_id_;
    }
    if (!text) {
      log::Warning("Device id file {} is unreadable ({}); making a new id", file.string(), readError);
    } else if (id.empty()) {
      log::Warning("Device id file {} is empty; making a new id", file.string());
    } else {
      log::Warning("Device id file {} holds no valid id; making a new id", file.string());
    }
    // The old file is moved away before the new id replaces it, so its content can still be
    // recovered. An empty file holds nothing to keep and is simply replaced.
    if (!text || !id.empty()) {
      if (auto aside = MoveAsideCorrupt(file)) log::Warning("Kept the old device id file as {}", aside->string());
    }
  }
  // Cached before the write, so a failed write still leaves one id for the whole run; later calls
  // return it without trying the file again.
  device_id_ = NewUuidV4();
  std::string error;
  if (!ReplaceFileAtomically(file, device_id_ + "\n", &error))
    log::Error("Cannot store the device id in {}: {}; it lasts for this run only", file.string(), error);
  return device_id_;
}

std::string DesktopDevice::PackageId() { return QUORVEL_PACKAGE_ID; }
std::string DesktopDevice::AppVersion() { return QUORVEL_VERSION; }

// ---- the doubles and the process-wide device

std::string NullDevice::PackageId() { return QUORVEL_PACKAGE_ID; }
std::string NullDevice::AppVersion() { return QUORVEL_VERSION; }

// Copies the build's identity into plain fields, which a test may then overwrite.
FakeDevice::FakeDevice() : packageId(QUORVEL_PACKAGE_ID), appVersion(QUORVEL_VERSION) {}

ServiceSlot<DeviceServices>& DeviceSlot() {
  static ServiceSlot<DeviceServices> slot(MakeDefault<DeviceServices, NullDevice>);
  return slot;
}

}  // namespace qv
