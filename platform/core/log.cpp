/*
 * Sends each line to the console logger, unless that is switched off, and then to every registered
 * capture. Captures join the list in their constructor and leave it in their destructor, under the
 * same mutex Write holds while walking it, so none can disappear halfway through. Each capture
 * guards its own lines with a second mutex, which Write takes inside the first.
 */
#include "platform/core/log.h"

#include <spdlog/sinks/stdout_color_sinks.h>
#include <spdlog/spdlog.h>

#include <algorithm>
#include <atomic>

namespace qv::log {
namespace {

// A function-local static exists from its first use, so logging and captures also work during
// static initialization.
std::mutex& CapturesMutex() {
  static std::mutex m;
  return m;
}
std::vector<LogCapture*>& Captures() {
  static std::vector<LogCapture*> c;
  return c;
}
std::atomic<bool> g_console{true};

spdlog::logger& Console() {
  static std::shared_ptr<spdlog::logger> logger = [] {
    auto l = spdlog::stderr_color_mt("quorvel");
    l->set_pattern("[%H:%M:%S.%e] [%^%l%$] %v");
    return l;
  }();
  return *logger;
}

}  // namespace

void SetConsole(bool enabled) { g_console = enabled; }

void Write(Level level, const std::string& line) {
  if (g_console) {
    switch (level) {
      case Level::Debug: Console().debug(line); break;
      case Level::Info: Console().info(line); break;
      case Level::Warning: Console().warn(line); break;
      case Level::Error: Console().error(line); break;
    }
  }
  std::lock_guard lock(CapturesMutex());
  for (LogCapture* c : Captures()) {
    std::lock_guard l2(c->mutex_);
    c->lines_.push_back({level, line});
  }
}

LogCapture::LogCapture() {
  std::lock_guard lock(CapturesMutex());
  Captures().push_back(this);
}

LogCapture::~LogCapture() {
  std::lock_guard lock(CapturesMutex());
  auto& c = Captures();
  c.erase(std::remove(c.begin(), c.end(), this), c.end());
}

std::vector<Line> LogCapture::Lines() const {
  std::lock_guard l(mutex_);
  return lines_;
}

// Takes no lock itself: Count locks mutex_, and locking a std::mutex twice on one thread is
// undefined.
bool LogCapture::Contains(const std::string& fragment) const { return Count(fragment) > 0; }

bool LogCapture::Contains(Level level, const std::string& fragment) const {
  std::lock_guard l(mutex_);
  return std::any_of(lines_.begin(), lines_.end(), [&](const Line& x) {
    return x.level == level && x.text.find(fragment) != std::string::npos;
  });
}

// Counts matching lines, not occurrences: a line holding the fragment twice adds one.
int LogCapture::Count(const std::string& fragment) const {
  std::lock_guard l(mutex_);
  return static_cast<int>(std::count_if(lines_.begin(), lines_.end(), [&](const Line& x) {
    return x.text.find(fragment) != std::string::npos;
  }));
}

void LogCapture::Clear() {
  std::lock_guard l(mutex_);
  lines_.clear();
}

}  // namespace qv::log
