#pragma once
// The level check: loads every level the index table names through the real subscene loading
// and instantiation, checks the content rules the game relies on, and plays each stage's
// solution through the real stroke controller. Optionally writes the picture before and after
// every stage's solution and a contact sheet of them all.
#include <string>
#include <vector>

#include "tools/level_fairness.h"
#include "tools/solution_replayer.h"

namespace qv {

struct LevelCheckSettings {
  std::string indexPath = "levels/LevelIndexData.json";
  std::string rigScene = "PlayRig";
  std::string shotsDir;   // empty: no pictures
  std::string sheetPath;  // contact sheet; empty: <shotsDir>/contact_sheet.png
  std::vector<int> levels;  // empty: every level of the table
  ReplaySettings replay;
  FairnessSettings fairness;
  // The daily reward track and the eraser catalogue whose skins it gives; empty: not checked.
  std::string dailyTrackPath;
  std::string cataloguePath;
};

struct LevelCheckFinding {
  int level = 0;  // 0: the index table itself (or, for the daily-track rule, that track)
  int stage = 0;  // 1-based; 0: the level as a whole
  std::string rule;
  std::string message;
  // "level 5 stage 2: solution-fails: ..." / "level 5: ..." / "index table: ..."
  std::string Line() const;
};

struct LevelCheckReport {
  int passed = 0;  // levels without findings
  int failed = 0;  // levels with findings
  std::vector<LevelCheckFinding> findings;
  std::vector<std::string> written;  // picture files
  int sweptStages = 0;  // solved by a plain sweep over their hint layers
  int routeStages = 0;  // hint layers holding invalid points: their authored route is the proof
  bool ok() const { return findings.empty(); }
};

// Runs in an engine of its own, so it may be called from anywhere on the main thread.
LevelCheckReport CheckLevels(const LevelCheckSettings& settings = {});

// Rule names, as they appear in the lines.
namespace level_rules {
inline constexpr const char* kIndexLoad = "index-load";
inline constexpr const char* kTableLengths = "table-lengths";
inline constexpr const char* kSubscene = "subscene";
inline constexpr const char* kPoolController = "pool-controller";
inline constexpr const char* kPoolSize = "pool-size";
inline constexpr const char* kTemplateLoad = "template-load";
inline constexpr const char* kLevelController = "level-controller";
inline constexpr const char* kHintNotErasable = "hint-not-erasable";
inline constexpr const char* kHintTwice = "hint-twice";
inline constexpr const char* kLatePoints = "late-points";
inline constexpr const char* kMaskVariant = "mask-variant";
inline constexpr const char* kMaskMaterial = "mask-material";
inline constexpr const char* kNoSolution = "no-solution";
inline constexpr const char* kSolutionFails = "solution-fails";
inline constexpr const char* kSolvedWithoutStroke = "solved-without-stroke";
inline constexpr const char* kMisleadingHint = "misleading-hint";
inline constexpr const char* kDailyTrack = "daily-track";
}  // namespace level_rules

}  // namespace qv
