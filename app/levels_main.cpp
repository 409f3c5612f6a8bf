// The level authors' tool: `quorvel-levels check [--shots DIR]` loads every level the way the
// game does, checks the content rules and plays every stage's solution headless; `thumbs`,
// `icons` and `descriptions` make previews, check the icon table and list the task lines.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/log.h"
#include "progress/daily_reward_data.h"
#include "progress/eraser_catalogue.h"
#include "tools/level_authoring.h"
#include "tools/level_check.h"

namespace {

// Printed on request and after an unknown command or option. The defaults in it are text only and
// have to follow the settings they describe.
const char* kHelp =
    "Usage: quorvel-levels check [options]\n"
    "  --shots DIR      write the picture before and after every stage's solution into DIR,\n"
    "                   and a contact sheet of them all (DIR/contact_sheet.png)\n"
    "  --sheet FILE     write the contact sheet to FILE instead (needs --shots)\n"
    "  --levels A,B,..  check only these level numbers\n"
    "  --speed S        finger speed of the replayed solutions, world units per second (default 6)\n"
    "  --content DIR    content folder (default: the one installed with the program)\n"
    "  --verbose        show the engine's log lines\n"
    "Prints one line per failed check and ends with \"N passed, M failed\"; exit status 1 on any failure.\n"
    "\n"
    "       quorvel-levels thumbs [--out DIR] [--size WxH] [--from N] [--to M]\n"
    "  one preview per level template N..M (default 1..300) as DIR/<designId>.png\n"
    "  (default LevelPreview/ in the working folder, 270x480); --sheet FILE adds a contact sheet\n"
    "       quorvel-levels icons          the icon table check (repeated values, as value-place)\n"
    "       quorvel-levels descriptions [--out FILE]   the task lines as JSON (default LevelDescriptions.json)\n";

// strtol leaves end at the first character it cannot use, so "12x" is refused. The empty string
// needs its own test, because end then points at the terminator as it does after a good number. A
// sign is accepted and no range is checked here.
bool ParseNumber(const std::string& s, int& out) {
  char* end = nullptr;
  const long v = std::strtol(s.c_str(), &end, 10);
  if (s.empty() || *end != '\0') return false;
  out = static_cast<int>(v);
  return true;
}

// Handles thumbs, icons and descriptions with one option loop, so an option that means nothing to
// the chosen command is still accepted. Returns 2 for a bad command line and 1 for work that
// failed.
int RunAuthoring(const std::vector<std::string>& args) {
  qv::ThumbnailSettings thumbs;
  std::string descriptions = "LevelDescriptions.json";
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Checked once for all options, which is why the branches below can use args[++i] without a
    // bounds test. Another option without a value has to be excepted here like --verbose.
    if (i + 1 >= args.size() && a != "--verbose") {
      std::fprintf(stderr, "quorvel-levels: %s needs a value\n", a.c_str());
      return 2;
    }
    if (a == "--verbose") {
      qv::log::SetConsole(true);
    } else if (a == "--out") {
      // A folder for thumbs, a file for the other commands.
      if (args[0] == "thumbs") thumbs.outDir = args[++i];
      else descriptions = args[++i];
    } else if (a == "--sheet") {
      thumbs.sheet = args[++i];
    } else if (a == "--size") {
      // Both numbers must have been read before the bounds are tested. "270x480" passes; "270"
      // alone reads one number and is refused.
      if (std::sscanf(args[++i].c_str(), "%dx%d", &thumbs.width, &thumbs.height) != 2 || thumbs.width < 8 ||
          thumbs.height < 8 || thumbs.width > 4096 || thumbs.height > 4096) {
        std::fprintf(stderr, "quorvel-levels: --size wants WxH between 8 and 4096, got '%s'\n", args[i].c_str());
        return 2;
      }
    } else if (a == "--from" || a == "--to") {
      int n = 0;
      if (!ParseNumber(args[++i], n)) {
        std::fprintf(stderr, "quorvel-levels: %s wants a number, got '%s'\n", a.c_str(), args[i].c_str());
        return 2;
      }
      (a == "--from" ? thumbs.from : thumbs.to) = n;
    } else if (a == "--content") {
      qv::Assets::SetRoot(args[++i]);
    } else {
      std::fprintf(stderr, "quorvel-levels: unknown option '%s'\n%s", a.c_str(), kHelp);
      return 2;
    }
  }
  try {
    if (args[0] == "icons") {
      qv::log::SetConsole(true);  // the check's findings are its log lines
      // Repeats are only counted and printed; they do not change the exit status.
      const int repeats = qv::RunIconCheck();
      std::printf("%d repeated icon value%s\n", repeats, repeats == 1 ? "" : "s");
      return 0;
    }
    if (args[0] == "descriptions") {
      if (!qv::WriteLevelDescriptions(descriptions)) return 1;
      std::printf("Level descriptions written to %s\n", descriptions.c_str());
      return 0;
    }
    // Only thumbs gets this far, since main lets three commands in and the other two have
    // returned.
    const qv::ThumbnailReport report = qv::RunThumbnails(thumbs);
    // Failed previews are listed and the rest still counted, so one bad level does not hide the
    // others; the status is 1 all the same.
    for (const std::string& f : report.failures) std::printf("failed: %s\n", f.c_str());
    std::printf("%zu previews written to %s\n", report.written.size(),
                std::filesystem::absolute(thumbs.outDir).lexically_normal().string().c_str());
    return report.ok() ? 0 : 1;
  } catch (const qv::ContentError& e) {
    std::fprintf(stderr, "quorvel-levels: %s\n", e.what());
    return 1;
  }
}

// Appends to out, so a second --levels adds to the first. "3,7,12" gives three numbers. On a bad
// part the numbers before it stay in out, and the caller has to give up, as main does.
bool ParseLevels(const std::string& text, std::vector<int>& out) {
  size_t pos = 0;
  // The <= lets the loop run once more at the very end of the text, so "3," yields an empty last
  // part and is refused, as is an empty list.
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

// Exit status 0 is success, 1 means the work found or met a failure, 2 a command line that could
// not be used.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty() || args[0] == "--help" || args[0] == "-h") {
    // With no arguments the help is an error message: it goes to stderr with status 2. When asked
    // for, it goes to stdout with status 0.
    std::fputs(kHelp, args.empty() ? stderr : stdout);
    return args.empty() ? 2 : 0;
  }
  if (args[0] == "thumbs" || args[0] == "icons" || args[0] == "descriptions") {
    // Silenced before the options are read, so that --verbose in RunAuthoring can turn the log
    // back on.
    qv::log::SetConsole(false);
    return RunAuthoring(args);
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
    // The pointer goes into args, which must not grow or shrink while it is in use. Null means the
    // message has been printed and the caller only has to return.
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
      // Written as a negated range so that NaN, which fails every comparison, is refused too. An
      // empty value reads as 0 and falls to the same test.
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
  // Tested after the loop, so --sheet and --shots can come in either order.
  if (!settings.sheetPath.empty() && settings.shotsDir.empty()) {
    std::fprintf(stderr, "quorvel-levels: --sheet needs --shots\n");
    return 2;
  }
  // Set even without --verbose, which keeps the engine's log lines out of the one-line-per-finding
  // output.
  qv::log::SetConsole(verbose);
  // The check runs to its end before anything is printed: findings first, totals last.
  const qv::LevelCheckReport report = qv::CheckLevels(settings);
  for (const auto& f : report.findings) std::printf("%s\n", f.Line().c_str());
  if (!settings.shotsDir.empty()) std::printf("%zu pictures written to %s\n", report.written.size(), settings.shotsDir.c_str());
  std::printf("fairness: %d stages solved by rubbing their hint layers away, %d by their planned route\n",
              report.sweptStages, report.routeStages);
  std::printf("%d passed, %d failed\n", report.passed, report.failed);
  return report.ok() ? 0 : 1;
}
