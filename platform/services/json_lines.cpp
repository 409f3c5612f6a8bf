/*
 * Appends timestamped JSON objects to a file, one per line. Append builds the text first, then
 * opens the file if needed, writes and flushes under the lock. A failure closes the stream, so the
 * next call starts by opening it again.
 */
#include "platform/services/json_lines.h"

#include <ctime>

#include "platform/core/log.h"

namespace qv {

std::string FormatLocalIso8601(std::chrono::system_clock::time_point t) {
  using namespace std::chrono;
  auto secs = time_point_cast<seconds>(t);
  // The cast truncates toward zero: half a second before the epoch gives 0, which is corrected to
  // -1 so that ms is 500 and not -500.
  if (secs > t) secs -= seconds(1);  // floor, for times before the epoch
  int ms = static_cast<int>(duration_cast<milliseconds>(t - secs).count());
  std::time_t tt = system_clock::to_time_t(secs);
  std::tm local{};
  localtime_r(&tt, &local);
  char date[32];
  std::strftime(date, sizeof date, "%Y-%m-%dT%H:%M:%S", &local);
  long off = local.tm_gmtoff;
  char sign = off < 0 ? '-' : '+';
  // The sign is printed apart from the digits: -12600 seconds becomes "-03:30".
  if (off < 0) off = -off;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s.%03d%c%02ld:%02ld", date, ms, sign, off / 3600, (off % 3600) / 60);
  return buf;
}

JsonLinesFile::JsonLinesFile(std::filesystem::path path, WallClock clock)
    : path_(std::move(path)), clock_(clock ? std::move(clock) : WallClock([] { return std::chrono::system_clock::now(); })) {}

bool JsonLinesFile::Append(const nlohmann::ordered_json& fields) {
  nlohmann::ordered_json line = nlohmann::ordered_json::object();
  line["time"] = FormatLocalIso8601(clock_());
  // A field named "time" would replace the stamp's value but keep its first place.
  for (auto& [k, v] : fields.items()) line[k] = v;
  // Invalid UTF-8 is replaced; the default handler would throw.
  std::string text = line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace);

  std::lock_guard lock(mutex_);
  if (!out_.is_open()) {
    std::error_code ec;
    std::filesystem::create_directories(path_.parent_path(), ec);
    out_.open(path_, std::ios::app | std::ios::binary);
  }
  if (out_.is_open()) {
    out_ << text << '\n';
    out_.flush();
  }
  bool ok = out_.is_open() && out_.good();
  if (!ok) {
    if (!failing_) log::Error("Cannot append to {}; its records are lost until it can be written", path_.string());
    failing_ = true;
    out_.close();
    out_.clear();
    return false;
  }
  if (failing_) log::Info("Writing to {} again", path_.string());
  failing_ = false;
  return true;
}

}  // namespace qv
