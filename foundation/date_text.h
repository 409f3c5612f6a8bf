#pragma once
// The one pair of routines that writes and reads the record's dates and date-times, in local
// time: "2026-12-22" and "2026-12-22T20:43:18". Text that does not parse is absent (nullopt).
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

struct LocalDateTime {
  std::chrono::year_month_day date{};
  int hour = 0, minute = 0, second = 0;
  bool operator==(const LocalDateTime&) const = default;
};

// The wall clock the game reads; tests replace it (an empty function restores the real one).
void SetLocalClock(std::function<std::chrono::system_clock::time_point()> clock);
std::chrono::system_clock::time_point ClockNow();

LocalDateTime ToLocal(std::chrono::system_clock::time_point t);
// nullopt for a local time that does not exist (skipped by a clock change) or out of range.
std::optional<std::chrono::system_clock::time_point> FromLocal(const LocalDateTime& t);
LocalDateTime LocalNow();
std::chrono::year_month_day LocalToday();

std::string FormatDate(std::chrono::year_month_day date);
std::string FormatDateTime(const LocalDateTime& t);
std::optional<std::chrono::year_month_day> ParseDate(std::string_view text);
std::optional<LocalDateTime> ParseDateTime(std::string_view text);

// Whole calendar days from `from` to `to` (negative when `to` is earlier).
int DaysBetween(std::chrono::year_month_day from, std::chrono::year_month_day to);

}  // namespace qv
