/*
 * Converts between time points, local calendar fields and fixed-width text such as
 * "2024-03-05T07:08:09". The current time comes from one replaceable clock, which LocalNow and
 * LocalToday read through ClockNow. Parsing returns nullopt for input that does not match the
 * format exactly.
 */
#include "foundation/date_text.h"

#include <cstdio>
#include <ctime>

namespace qv {
namespace chr = std::chrono;

namespace {
// A function-local static is created on first use, so it works even when called during the
// initialisation of other globals.
std::function<chr::system_clock::time_point()>& Clock() {
  static std::function<chr::system_clock::time_point()> c;
  return c;
}

// Reads exactly `width` decimal digits.
bool Digits(std::string_view s, size_t at, size_t width, int& out) {
  // Signs and spaces are refused, and `out` is written only on success: "07" gives 7, while "+7"
  // leaves it untouched.
  if (at + width > s.size()) return false;
  int v = 0;
  for (size_t i = at; i < at + width; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  out = v;
  return true;
}
}  // namespace

// Passing an empty function brings the system clock back.
void SetLocalClock(std::function<chr::system_clock::time_point()> clock) { Clock() = std::move(clock); }

chr::system_clock::time_point ClockNow() { return Clock() ? Clock()() : chr::system_clock::now(); }

LocalDateTime ToLocal(chr::system_clock::time_point t) {
  std::time_t tt = chr::system_clock::to_time_t(t);
  std::tm tm{};
  localtime_r(&tt, &tm);
  LocalDateTime out;
  // std::tm counts years from 1900 and months from 0, so 124 and 2 stand for March 2024.
  out.date = chr::year_month_day{chr::year{tm.tm_year + 1900}, chr::month{static_cast<unsigned>(tm.tm_mon + 1)},
                                 chr::day{static_cast<unsigned>(tm.tm_mday)}};
  out.hour = tm.tm_hour;
  out.minute = tm.tm_min;
  out.second = tm.tm_sec;
  return out;
}

std::optional<chr::system_clock::time_point> FromLocal(const LocalDateTime& t) {
  if (!t.date.ok()) return std::nullopt;
  std::tm tm{};
  tm.tm_year = static_cast<int>(t.date.year()) - 1900;
  tm.tm_mon = static_cast<int>(static_cast<unsigned>(t.date.month())) - 1;
  tm.tm_mday = static_cast<int>(static_cast<unsigned>(t.date.day()));
  tm.tm_hour = t.hour;
  tm.tm_min = t.minute;
  tm.tm_sec = t.second;
  // A negative value lets mktime work out whether daylight saving time applies on that date.
  tm.tm_isdst = -1;
  std::time_t tt = std::mktime(&tm);
  if (tt == static_cast<std::time_t>(-1)) return std::nullopt;
  return chr::system_clock::from_time_t(tt);
}

LocalDateTime LocalNow() { return ToLocal(ClockNow()); }
chr::year_month_day LocalToday() { return LocalNow().date; }

std::string FormatDate(chr::year_month_day d) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02u", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()));
  return buf;
}

std::string FormatDateTime(const LocalDateTime& t) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "T%02d:%02d:%02d", t.hour, t.minute, t.second);
  return FormatDate(t.date) + buf;
}

std::optional<chr::year_month_day> ParseDate(std::string_view s) {
  int y, m, d;
  // The length is tested first, which keeps the index accesses after it within the text.
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  if (!Digits(s, 0, 4, y) || !Digits(s, 5, 2, m) || !Digits(s, 8, 2, d)) return std::nullopt;
  chr::year_month_day ymd{chr::year{y}, chr::month{static_cast<unsigned>(m)}, chr::day{static_cast<unsigned>(d)}};
  // Refuses well-formed text that names no real day, such as "2023-02-29".
  if (!ymd.ok()) return std::nullopt;
  return ymd;
}

std::optional<LocalDateTime> ParseDateTime(std::string_view s) {
  if (s.size() != 19 || s[10] != 'T' || s[13] != ':' || s[16] != ':') return std::nullopt;
  auto date = ParseDate(s.substr(0, 10));
  if (!date) return std::nullopt;
  LocalDateTime t;
  t.date = *date;
  if (!Digits(s, 11, 2, t.hour) || !Digits(s, 14, 2, t.minute) || !Digits(s, 17, 2, t.second)) return std::nullopt;
  // 60 allows a leap second as some clocks report it.
  if (t.hour > 23 || t.minute > 59 || t.second > 60) return std::nullopt;
  return t;
}

// Counts calendar days, so clock changes play no part: 2024-02-28 to 2024-03-01 gives 2, and the
// reverse gives -2.
int DaysBetween(chr::year_month_day from, chr::year_month_day to) {
  return static_cast<int>((chr::sys_days{to} - chr::sys_days{from}).count());
}

}  // namespace qv
