#pragma once
// The engine's one-line log: debug, information, warning and error lines through spdlog
// (debug lines reach the console only when it is set to show them).
// Tests attach a LogCapture to read what was logged.
#include <spdlog/fmt/fmt.h>
#include <mutex>
#include <string>
#include <vector>

namespace qv::log {

enum class Level { Debug, Info, Warning, Error };

void Write(Level level, const std::string& line);

template <class... A> void Debug(fmt::format_string<A...> f, A&&... a) { Write(Level::Debug, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void Info(fmt::format_string<A...> f, A&&... a) { Write(Level::Info, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void Warning(fmt::format_string<A...> f, A&&... a) { Write(Level::Warning, fmt::format(f, std::forward<A>(a)...)); }
template <class... A> void Error(fmt::format_string<A...> f, A&&... a) { Write(Level::Error, fmt::format(f, std::forward<A>(a)...)); }

// Silences console output (tests, tools that print their own report).
void SetConsole(bool enabled);

struct Line {
  Level level;
  std::string text;
};

// Records every line written while it lives. Several captures may be alive at once.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;

  std::vector<Line> Lines() const;
  // Whether some line of the given level contains the fragment.
  bool Contains(const std::string& fragment) const;
  bool Contains(Level level, const std::string& fragment) const;
  int Count(const std::string& fragment) const;
  void Clear();

 private:
  friend void Write(Level, const std::string&);
  mutable std::mutex mutex_;
  std::vector<Line> lines_;
};

}  // namespace qv::log
