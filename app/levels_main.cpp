// The level authors' tool: `quorvel-levels check [--shots DIR]` loads every level the way the
// game does, checks the content rules and plays every stage's solution headless.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "progress/daily_reward_data.h"
#include "progress/eraser_catalogue.h"
#include "tools/level_check.h"

namespace {

const char* kHelp =
    "Usage: quorvel-levels check [options]\n"
    "  --shots DIR      write the picture before and after every stage's solution into DIR,\n"
    "                   and a contact sheet of them all (DIR/contact_sheet.png)\n"
    "  --sheet FILE     write the contact sheet to FILE instead (needs --shots)\n"
    "  --levels A,B,..  check only these level numbers\n"
    "  --speed S        finger speed of the replayed solutions, world units per second (default 6)\n"
    "  --content DIR    content folder (default: the one installed with the program)\n"
    "  --verbose        show the engine's log lines\n"
    "Prints one line per failed check and ends with \"N passed, M failed\"; exit status 1 on any failure.\n";

bool ParseLevels(const std::string& text, std::vector<int>& out) {
  size_t pos = 0;
  while (pos <= text.size()) {
    const size_t comma = text.find(',', pos);
    const std::string part = text.substr(pos, comma == std::string::npos ? std::string::npos : comma - pos);
    char* end = nullptr;
    const long v = std::strtol(part.c_str(), &end, 10);
    if (part.empty() || *end != '\0' || v < 1) return false;
    out.push_back(static_cast<int>(v));
    if (comma == std::string::npos) break;
    pos = comma + 1;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] != "check") {
    std::fprintf(stderr, "quorvel-levels: unknown command '%s'\n%s", args[0].c_str(), kHelp);
    return 2;
  }
  qv::LevelCheckSettings settings;
  settings.dailyTrackPath = qv::DailyRewardData::kPath;
  settings.cataloguePath = qv::EraserPropertyPool::kPath;
  bool verbose = false;
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    auto value = [&](const char* what) -> const std::string* {
      if (i + 1 >= args.size()) {
        std::fprintf(stderr, "quorvel-levels: %s needs %s\n", a.c_str(), what);
        return nullptr;
      }
      return &args[++i];
    };
    const std::string* v = nullptr;
    if (a == "--shots") {
      if (!(v = value("a folder"))) return 2;
      settings.shotsDir = *v;
    } else if (a == "--sheet") {
      if (!(v = value("a file"))) return 2;
      settings.sheetPath = *v;
    } else if (a == "--levels") {
      if (!(v = value("level numbers"))) return 2;
      if (!ParseLevels(*v, settings.levels)) {
        std::fprintf(stderr, "quorvel-levels: --levels wants numbers from 1 separated by commas, got '%s'\n", v->c_str());
        return 2;
      }
    } else if (a == "--speed") {
      if (!(v = value("a speed"))) return 2;
      char* end = nullptr;
      const double s = std::strtod(v->c_str(), &end);
      if (*end != '\0' || !(s > 0 && s <= 50)) {
        std::fprintf(stderr, "quorvel-levels: --speed wants a number above 0 and at most 50, got '%s'\n", v->c_str());
        return 2;
      }
      settings.replay.fingerSpeed = static_cast<float>(s);
    } else if (a == "--content") {
      if (!(v = value("a folder"))) return 2;
      qv::Assets::SetRoot(*v);
    } else if (a == "--verbose") {
      verbose = true;
    } else {
      std::fprintf(stderr, "quorvel-levels: unknown option '%s'\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  if (!settings.sheetPath.empty() && settings.shotsDir.empty()) {
    std::fprintf(stderr, "quorvel-levels: --sheet needs --shots\n");
    return 2;
  }
  qv::log::SetConsole(verbose);
  const qv::LevelCheckReport report = qv::CheckLevels(settings);
  for (const auto& f : report.findings) std::printf("%s\n", f.Line().c_str());
  if (!settings.shotsDir.empty()) std::printf("%zu pictures written to %s\n", report.written.size(), settings.shotsDir.c_str());
  std::printf("fairness: %d stages solved by rubbing their hint layers away, %d by their planned route\n",
              report.sweptStages, report.routeStages);
  std::printf("%d passed, %d failed\n", report.passed, report.failed);
  return report.ok() ? 0 : 1;
}
