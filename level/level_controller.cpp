/*
 * Turns level numbers into content and passes a subscene's templates on to the loader.
 * LevelIndexData maps a level to its subscene and template slot, the TemplateList codec reads the
 * templates so that one broken entry spoils only its own level, and SubLevelPoolController hands
 * the list over as it wakes. The rest switches objects when a stage or level is won and reads
 * level rating data.
 */
#include "level/level_controller.h"

#include <filesystem>
#include <algorithm>
#include <map>

#include "platform/core/json_parse.h"
#include "platform/render/animation.h"

namespace qv {

void Stage::OnCompleted() {
  // Switching off comes first, so an object set in both fields ends up active.
  if (GameObject* off = objectDisabled.get()) off->SetActive(false);
  if (GameObject* on = objectEnabled.get()) on->SetActive(true);
}

Stage& LevelController::GetStage(int idx) {
  if (stages.empty()) stages.resize(1);  // content always has one; never index an empty list
  if (idx >= 0 && idx < StageCount()) return stages[static_cast<size_t>(idx)];
  // An index out of range, negative ones included, falls back to the first stage, so callers get a
  // usable reference.
  return stages.front();
}

// Levels count from 1 and the tables from 0, so level 1 reads entry 0. Both tables must reach the
// level: with 60 slots but 50 subscenes, level 55 is refused. On refusal both outputs stay -1.
bool LevelIndexData::GetLevelIndex(int level, int& subsceneIndex, int& subIndex) const {
  subsceneIndex = subIndex = -1;
  if (level < 1 || static_cast<size_t>(level) > subIndices.size() || static_cast<size_t>(level) > subsceneIndices.size())
    return false;
  subsceneIndex = subsceneIndices[static_cast<size_t>(level - 1)];
  subIndex = subIndices[static_cast<size_t>(level - 1)];
  return true;
}

// Returns how many entries repeat an earlier one: for 5, 7, 5, 7 it logs "5-0" and "7-1" and
// returns 2.
int LevelIndexData::Find() const {
  // Each value met again is logged as "<value>-<its place among the distinct values>".
  std::vector<int> distinct;
  int repeats = 0;
  for (int value : levelIconIndices_Config_1) {
    auto it = std::find(distinct.begin(), distinct.end(), value);
    if (it == distinct.end()) {
      distinct.push_back(value);
      continue;
    }
    log::Info("{}-{}", value, it - distinct.begin());
    ++repeats;
  }
  return repeats;
}

void SubLevelPool::OnLoaded() {
  log::Warning("{} was loaded", std::filesystem::path(assetPath).stem().string());
}

void FieldCodec<TemplateList>::Read(TemplateList& f, const Json& j, LoadContext& c) {
  if (!j.is_array()) detail::WrongType("array of template paths", j);
  f.clear();
  f.problems.clear();
  for (size_t i = 0; i < j.size(); ++i) {
    try {
      // The slot is added before its template is read, so a failed one still takes up its place
      // and later templates keep the indices the level table uses.
      FieldCodec<std::shared_ptr<Prefab>>::Read(f.emplace_back(), j[i], c);
    } catch (const FieldError& e) {
      if (!j[i].is_string()) throw FieldError("[" + std::to_string(i) + "]: " + e.what());
      // The file exists in the list but not as a usable template: that level alone is broken.
      log::Error("Level template {} cannot be loaded: {}", j[i].get<std::string>(), e.what());
      // GameController::BuildLevel looks a slot up here first and reports this text as the reason
      // the level cannot be played.
      f.problems[i] = e.what();
    }
  }
}

Json FieldCodec<TemplateList>::Write(const TemplateList& f, SaveContext& c) {
  return FieldCodec<std::vector<std::shared_ptr<Prefab>>>::Write(f, c);
}

void SubLevelPoolController::Awake() {
  if (!subLevelPool) {
    log::Error("SubLevelPoolController on '{}' has no pool", name());
    return;
  }
  // The listener has to be set before this component wakes, as the pool is offered only once here.
  if (onPoolReady) onPoolReady(subLevelPool->levelPrefabs_1);
  else log::Info("No level loader is listening for the pool of '{}'", name());
}

void LevelControl::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("_contentObj", _contentObj);
  v("_winObj", _winObj);
  v("_objectToDeactive", _objectToDeactive);
  v("_anim", _anim);
}

void LevelControl::CallWin() {
  if (Animator* a = _anim.get()) a->SetBool("isWin", true);
  if (GameObject* c = _contentObj.get()) c->SetActive(false);
  if (GameObject* w = _winObj.get()) w->SetActive(true);
  if (GameObject* d = _objectToDeactive.get()) d->SetActive(false);
}

void LevelsDesign::LoadLevels(const std::string& data) {
  Json j;
  try {
    j = ParseJson(data);
  } catch (const JsonParseError& e) {
    log::Warning("LoadLevels: malformed level rating data: {}", e.what());
    return;
  }
  // Reading into a local first means that data of the wrong shape leaves the previous list
  // untouched instead of half overwritten.
  ListLevelsDesign parsed;
  LoadContext ctx;
  try {
    ReadFields(parsed, j, ctx);
  } catch (const FieldError& e) {
    log::Warning("LoadLevels: level rating data of the wrong shape: {}", e.what());
    return;
  }
  _listLevelRate = std::move(parsed);
}

QV_REGISTER_COMPONENT(LevelController)
QV_REGISTER_COMPONENT(SubLevelPoolController)
QV_REGISTER_COMPONENT(LevelHandler)
QV_REGISTER_COMPONENT(LevelHint)
QV_REGISTER_COMPONENT(LevelControl)
QV_REGISTER_COMPONENT(LevelsDesign)
QV_REGISTER_DATA_ASSET(LevelIndexData)
QV_REGISTER_DATA_ASSET(SubLevelPool)
QV_REGISTER_DATA_ASSET(LevelCollection)
QV_REGISTER_DATA_ASSET(LevelPoolFragment)

}  // namespace qv
