// The game controller's level loading: the record's level found in the level table, its
// subscene's files awaited (the browser fetches them) and its scene loaded, the template built.
#include <string>

#include "erasing/erasing_controller.h"
#include "level/game_controller.h"
#include "level/level_content.h"
#include "level/tutorial_controller.h"
#include "monetisation/app_event_tracker.h"
#include "platform/core/content_source.h"
#include "platform/render/asset_memory.h"
#include "progress/user_data.h"

namespace qv {

// A level loads in these steps. A level whose content is broken plays level 1's content in its
// place, the record keeping its level; when no level can be played the run ends with the reason.
Routine GameController::LoadLevelRoutine() {
  BeginLoading();
  co_await NextFrame();
  StopTutorialHand();
  if (!levelIndexData || !UserData::current) {
    FailLoading("no level table or no player record; no level can load");
    co_return;
  }
  const int level = FoldLevel(UserData::current->level, levelIndexData->MaxLevel());
  GameObject* instance = nullptr;
  std::string problem;
  Routine content = LoadLevelContent(level, instance, problem);
  co_await content;
  int played = level;
  if (!instance && level != 1) {
    log::Error("Level {} cannot be played: {}; level 1's content stands in", level, problem);
    played = 1;
    Routine standIn = LoadLevelContent(played, instance, problem);
    co_await standIn;
  }
  loadingRoutine_ = 0;
  if (!instance) {
    FailLoading("level " + std::to_string(played) + ": " + problem);
    co_return;
  }
  tutorial = played == 1 || played == 2;
  BeginPlay(played);
}

void GameController::BeginLoading() {
  levelCompleted = false;
  won_ = false;
  gameState->levelLoadingFinished = false;
  levelStageIndex = 0;
  useHint = false;
}

void GameController::StopTutorialHand() {
  if (!tutorial) return;
  if (TutorialController* t = tutorialController.get()) {
    t->gameObject()->SetActive(false);
    t->StopAnimation();
  }
}

// One level's content: its place in the table, its subscene, its template built.
Routine GameController::LoadLevelContent(int level, GameObject*& instance, std::string& problem) {
  instance = nullptr;
  problem.clear();
  LevelPlace place;
  if (!FindLevel(level, place, problem)) co_return;
  if (place.subscene != previousSubsceneIndex) {
    Routine subscene = SwapSubscene(place.subscene, problem);
    co_await subscene;
    if (!problem.empty()) co_return;
    PrefetchAfter(level);
  }
  instance = BuildLevel(place, problem);
}

std::string GameController::LevelContentFile(int level) const {
  int subscene = -1, slot = -1;
  if (!levelIndexData || !levelIndexData->GetLevelIndex(FoldLevel(level, levelIndexData->MaxLevel()), subscene, slot))
    return {};
  return SceneFile(SubsceneName(subscene));
}

void GameController::PrefetchAfter(int level) {
  const std::string here = LevelContentFile(level);
  for (int next = level + 1; next <= level + levelIndexData->MaxLevel(); ++next) {
    const std::string file = LevelContentFile(next);
    if (file == here) continue;
    if (!file.empty()) Contents().Request(file);
    return;
  }
}

bool GameController::FindLevel(int level, LevelPlace& place, std::string& problem) {
  place.level = level;
  if (levelIndexData->GetLevelIndex(level, place.subscene, place.slot)) return true;
  problem = "not in the level table";
  return false;
}

// The subscene's files arrive first (in the browser they may still be on the server); it hands
// over its level templates when it starts (SetCurrentLevelPrefabs).
Routine GameController::SwapSubscene(int subscene, std::string& problem) {
  const std::string scene = SubsceneName(subscene);
  Routine arrival = AwaitContent(SceneFile(scene), gameState);
  co_await arrival;
  if (previousSubsceneIndex != -1) {
    Engine::Get().UnloadSceneAsync(SubsceneName(previousSubsceneIndex));
    log::Warning("Unload {}", SubsceneName(previousSubsceneIndex));
  }
  levelPrefabArray.clear();
  prefabsHandedOver_ = false;
  auto op = Engine::Get().LoadSceneAsync(scene, true);
  log::Warning("Load {}", scene);
  previousSubsceneIndex = subscene;
  WaitUntil loaded([this, op] { return prefabsHandedOver_ || op->isDone(); });
  co_await loaded;
  if (!prefabsHandedOver_) {
    problem = op->error().empty() ? scene + " did not hand over its level templates" : op->error();
    previousSubsceneIndex = -1;
  }
}

GameObject* GameController::BuildLevel(const LevelPlace& place, std::string& problem) {
  const auto t = static_cast<size_t>(place.slot);
  if (auto why = levelPrefabArray.problems.find(t); why != levelPrefabArray.problems.end()) {
    problem = why->second;
    return nullptr;
  }
  if (place.slot < 0 || t >= levelPrefabArray.size() || !levelPrefabArray[t]) {
    problem = "template " + std::to_string(place.slot) + " is not in its subscene's list (" +
              std::to_string(levelPrefabArray.size()) + " templates)";
    return nullptr;
  }
  ReturnFreedMemory();  // the last level and its subscene are gone by now
  GameObject* instance = nullptr;
  try {
    instance = Instantiate(*levelPrefabArray[t]);
  } catch (const std::exception& e) {
    problem = e.what();
    return nullptr;
  }
  levelController = Ref<LevelController>(instance ? instance->GetComponent<LevelController>() : nullptr);
  log::Debug("Level {} loaded: {}", place.level, Describe(LiveAssetMemory()));
  if (!levelController) {
    problem = "its template has no LevelController";
    if (instance) Destroy(instance);
    return nullptr;
  }
  return instance;
}

void GameController::FailLoading(const std::string& why) {
  loadingRoutine_ = 0;
  log::Error("GameController: {}", why);
  // Nothing is left to wait for: lift the loading screen and end the run with the reason.
  gameState->levelLoadingFinished = true;
  Engine::Get().RequestStop("Cannot start: " + why);
}

void GameController::BeginPlay(int level) {
  gameState->levelLoadingFinished = true;
  if (tutorial) {
    if (TutorialController* tc = tutorialController.get()) {
      tc->gameObject()->SetActive(true);
      tc->PlayTutorialAtLevel(level);
    }
  }
  startTime = static_cast<float>(Time::realtimeSinceStartup());
  SubscribeStageCompleted();
  if (ErasingController* ec = erasingController.get()) ec->StartLevel();
  StartLevelStage();
  AppEventTracker::PushEvent_Level(UserData::current->level, 0, false, true);
}

}  // namespace qv
