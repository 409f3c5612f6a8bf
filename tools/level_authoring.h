#pragma once
// The authoring commands of quorvel-levels beside the level check: level previews, the icon
// table check and the level description list.
#include <filesystem>
#include <string>
#include <vector>

namespace qv {

struct ThumbnailSettings {
  std::filesystem::path outDir = "LevelPreview";
  int width = 270, height = 480;
  int from = 1, to = 300;  // 1-based positions in the level collection, inclusive
  std::string scene = "LevelPreview";
  std::filesystem::path sheet;  // a contact sheet of every preview, labelled by design id; empty: none
};

struct ThumbnailReport {
  std::vector<std::filesystem::path> written;
  std::vector<std::string> failures;  // path and reason
  bool ok() const { return failures.empty(); }
};

// Loads the preview scene and runs its generator over the range, stepping the engine.
ThumbnailReport RunThumbnails(const ThumbnailSettings& settings);

// Runs LevelIndexData.Find on the table; returns how many repeats it logged.
int RunIconCheck(const std::string& indexPath = "levels/LevelIndexData.json");

// The level description list as JSON ({"datas": [{"levelGame", "levelDesign", "text"}]}), one
// entry per level of the table in play order. False (logged) when a level cannot be read.
bool WriteLevelDescriptions(const std::filesystem::path& out, const std::string& indexPath = "levels/LevelIndexData.json");

}  // namespace qv
