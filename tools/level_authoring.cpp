/*
 * Makes level previews, runs the index table's own check and writes the level description list,
 * through three entry points that don't depend on one another. The preview run loads a scene into
 * its own engine, steps it until the scene's generator has finished, and can then tile the written
 * pictures into one sheet. The description list follows each level number through the index table
 * to a pool file and a template, and reads the text from a short-lived instance. Problems end up
 * in the report's failures, in the log or in the return value.
 */
#include "tools/level_authoring.h"

#include "level/level_controller.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/render/render_scene.h"
#include "platform/services/safe_file.h"
#include "tools/level_thumbnails.h"
#include "tools/picture_sheet.h"
#include "platform/render/image.h"

namespace qv {

namespace {
// Half-size previews, ten a row, each under its design id.
bool WriteSheet(const std::vector<std::filesystem::path>& previews, const std::filesystem::path& out) {
  // A preview that fails to load is left out, so later cells move up and the sheet has no hole for
  // it.
  std::vector<std::pair<std::string, TexturePtr>> cells;
  for (const auto& p : previews)
    if (TexturePtr t = LoadPng(p.string())) cells.emplace_back(p.stem().string(), Shrink(*t, 2));
  if (cells.empty()) return false;
  // The first picture sets the cell size for the whole grid, so the layout relies on previews of
  // one size, as a single run writes them.
  const int tw = cells[0].second->width(), th = cells[0].second->height();
  const int gap = 8, label = 26, cols = 10;
  // Rounds up so that a part-filled last row gets its space: 23 cells give (23 + 9) / 10 = 3 rows.
  const int rows = static_cast<int>((cells.size() + cols - 1) / cols);
  Texture sheet(cols * (tw + gap) + gap, rows * (th + label + gap) + gap, TextureFormat::RGBA32);
  sheet.Fill(Color(0.13f, 0.13f, 0.16f, 1));
  for (size_t i = 0; i < cells.size(); ++i) {
    // Cell 12 lands in column 2 of row 1. The picture starts `label` pixels below the cell's top,
    // which leaves room for the id.
    const int x = gap + static_cast<int>(i % cols) * (tw + gap), y = gap + static_cast<int>(i / cols) * (th + label + gap);
    DrawText(sheet, x, y + 2, cells[i].first, 3, Color(0.9f, 0.9f, 0.9f, 1));
    Blit(sheet, *cells[i].second, x, y + label);
  }
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  return WritePng(out.string(), sheet);
}
}  // namespace

ThumbnailReport RunThumbnails(const ThumbnailSettings& s) {
  ThumbnailReport report;
  Engine engine;
  FrameRenderer& frame = FrameRenderer::Get();
  // The frame renderer is process-wide: its size is given back when the previews are done.
  struct Restore {
    FrameRenderer& f;
    int w, h;
    ~Restore() { f.SetSize(w, h); }
  } restore{frame, frame.width(), frame.height()};
  frame.SetSize(s.width, s.height);
  frame.Install();
  // Its fields are set before its first frame, when it makes its targets.
  Scene* scene = engine.LoadScene(s.scene);
  GenerateLevelScreenShot* generator = engine.FindObjectOfType<GenerateLevelScreenShot>();
  if (!scene || !generator) {
    frame.Uninstall();
    report.failures.push_back("the scene '" + s.scene + "' has no GenerateLevelScreenShot");
    return report;
  }
  generator->textureSize = {s.width, s.height};
  generator->minIndex = s.from;
  generator->maxIndex = s.to;
  generator->outputFolder = s.outDir.string();
  engine.Step(1.0 / 60);  // the generator starts: its targets exist
  generator->Generate();
  // Each step gives the generator one frame of 1/60 second. The cap of 100000 frames, about 28
  // minutes of game time, keeps a generator that never finishes from hanging the tool.
  for (int frames = 0; generator->running() && frames < 100000; ++frames) engine.Step(1.0 / 60);
  report.written = generator->written;
  report.failures = generator->failures;
  frame.Uninstall();
  if (!s.sheet.empty() && !WriteSheet(report.written, s.sheet))
    report.failures.push_back(s.sheet.string() + ": the contact sheet could not be written");
  return report;
}

int RunIconCheck(const std::string& indexPath) {
  auto table = Assets::Load<LevelIndexData>(indexPath);
  return table->Find();
}

bool WriteLevelDescriptions(const std::filesystem::path& out, const std::string& indexPath) {
  auto table = Assets::Load<LevelIndexData>(indexPath);
  Engine engine;
  Wrapper list;
  bool ok = true;
  for (int level = 1; level <= table->MaxLevel(); ++level) {
    int sub = -1, idx = -1;
    if (!table->GetLevelIndex(level, sub, idx)) continue;
    std::shared_ptr<SubLevelPool> pool;
    try {
      pool = Assets::Load<SubLevelPool>("levels/pools/SubLevelPool_" + std::to_string(sub) + ".json");
    } catch (const ContentError& e) {
      log::Error("Level {}: {}", level, e.what());
      ok = false;
      continue;
    }
    // The index comes straight from the table, so it is checked against the pool's size before it
    // is used; an empty entry within range is refused too.
    if (idx < 0 || static_cast<size_t>(idx) >= pool->levelPrefabs_1.size() || !pool->levelPrefabs_1[idx]) {
      log::Error("Level {}: SubLevelPool_{} has no template {}", level, sub, idx);
      ok = false;
      continue;
    }
    GameObject* instance = Instantiate(*pool->levelPrefabs_1[static_cast<size_t>(idx)]);
    if (LevelController* c = instance->GetComponent<LevelController>()) {
      list.datas.push_back({level, c->designId, c->description});
    } else {
      log::Error("Level {}: its template has no LevelController", level);
      ok = false;
    }
    // The instance goes at once, so templates don't pile up in the engine while the whole table is
    // walked.
    engine.DestroyImmediate(instance);
  }
  SaveContext ctx;
  Json root = Json::object();
  Json datas = Json::array();
  for (LevelDescriptionData& d : list.datas) datas.push_back(WriteFields(d, ctx));
  root["datas"] = datas;
  std::string error;
  std::error_code ec;
  if (out.has_parent_path()) std::filesystem::create_directories(out.parent_path(), ec);
  // The list is written even when some levels were skipped with an error; the return value then
  // still tells the caller that it is incomplete.
  if (!ReplaceFileAtomically(out, root.dump(1) + "\n", &error)) {
    log::Error("Cannot write {}: {}", out.string(), error);
    return false;
  }
  return ok;
}

}  // namespace qv
