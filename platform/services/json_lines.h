#pragma once
// An append-only file of one JSON object per line, as the desktop stand-ins for the analytics
// and attribution services write them. Each line is flushed at once, so a crash keeps them.
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <mutex>
#include <nlohmann/json.hpp>
#include <string>

namespace qv {

using WallClock = std::function<std::chrono::system_clock::time_point()>;

// "2024-05-01T12:34:56.789+02:00" in the local time zone.
std::string FormatLocalIso8601(std::chrono::system_clock::time_point t);

class JsonLinesFile {
 public:
  explicit JsonLinesFile(std::filesystem::path path, WallClock clock = {});
  // Writes {"time": <now>, ...fields in their order}. False when the line could not be written
  // (logged once per run of failures).
  bool Append(const nlohmann::ordered_json& fields);
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
  WallClock clock_;
  std::mutex mutex_;
  std::ofstream out_;
  bool failing_ = false;
};

}  // namespace qv
