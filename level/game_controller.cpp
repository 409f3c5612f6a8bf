#include "level/game_controller.h"

#include <algorithm>

#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/render_texture_cache.h"
#include "foundation/audio_manager.h"
#include "foundation/date_text.h"
#include "foundation/localize.h"
#include "level/hint_controller.h"
#include "level/stroke_feedback.h"
#include "level/tutorial_controller.h"
#include "monetisation/ads_manager.h"
#include "monetisation/app_event_tracker.h"
#include "monetisation/remote_config_control.h"
#include "platform/render/asset_memory.h"
#include "platform/render/particles.h"
#include "progress/eraser_catalogue.h"
#include "progress/level_progress.h"
#include "progress/user_data.h"

namespace qv {

void GameController::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("levelIndexData", levelIndexData);
  v("erasingController", erasingController);
  v("hintController", hintController);
  v("canvasController", canvasController);
  v("tutorialController", tutorialController);
  v("particleConfetti", particleConfetti);
  v("eraserPropertyPool", eraserPropertyPool);
  v("localizeManager", localizeManager);
  v("strokeFeedback", strokeFeedback);
}

int GameController::FoldLevel(int level, int authoredCount) {
  if (level < 1) return 1;
  if (level <= authoredCount) return level;
  if (authoredCount <= 20) {
    // The cycle needs more than 20 levels; with fewer, go round all of them.
    return authoredCount > 0 ? ((level - 1) % authoredCount) + 1 : 1;
  }
  return ((level - authoredCount) % (authoredCount - 20)) + 20;
}

MainScreen* GameController::mainScreen() const { return dynamic_cast<MainScreen*>(canvasController.get()); }

bool GameController::IsPlayingStage() const { return levelController && !won_ && !IsLoading(); }

// ---- creation ------------------------------------------------------------------------------

void GameController::Awake() {
  current_ = Ref<GameController>(this);
  LevelFlow::current = this;
  ProgressHooks::gameController = this;
  SubLevelPoolController::onPoolReady = [](const std::vector<std::shared_ptr<Prefab>>& list) {
    if (GameController* gc = GameController::Current()) gc->SetCurrentLevelPrefabs(list);
  };

  SetupLanguage();
  UserData::Load();

  if (MainScreen* screen = mainScreen()) {
    screen->gameState = gameState;
    screen->PlayLoadStartAnimation([this] { StartLevel(); });
  } else {
    log::Info("GameController: no main screen in the scene; starting the first level at once");
    StartLevel();
  }

  if (eraserPropertyPool && UserData::current) SetCurrentEraser(eraserPropertyPool->Get(UserData::current->eraserId));

  if (MainScreen* screen = mainScreen()) {
    screen->LoadNextLevelAction = [this] { NextLevel(true); };
    screen->HintAction = [this] { HintButton(); };
    screen->ReloadLevelAction = [this] { ReloadLevel(); };
  }
}

void GameController::Start() { Engine::Get().targetFrameRate = 60; }

void GameController::OnDestroy() {
  if (LevelFlow::current == this) LevelFlow::current = nullptr;
  if (ProgressHooks::gameController == this) ProgressHooks::gameController = nullptr;
  if (current_.get() == this) SubLevelPoolController::onPoolReady = nullptr;
}

void GameController::SetupLanguage() {
  LocalizeManager* lm = localizeManager.get();
  if (!lm) lm = LocalizeManager::Existing();
  if (!lm) {
    log::Warning("GameController: no localisation manager; texts stay untranslated");
    return;
  }
  lm->ChooseStartupLanguage();
}

void GameController::SetCurrentLevelPrefabs(const std::vector<std::shared_ptr<Prefab>>& list) {
  levelPrefabArray = list;
  gameState->levelLoadingFinished = true;
}

// ---- eraser --------------------------------------------------------------------------------

void GameController::SetCurrentEraser(const std::shared_ptr<EraserProperty>& eraserIn) {
  ErasingController* ec = erasingController.get();
  if (!ec) return;
  std::shared_ptr<EraserProperty> eraser = eraserIn;
  if (!eraser && eraserPropertyPool) {
    // A stored id that names no skin would leave the brush without a stamp and points
    // without a radius: no stage could be solved.
    log::Warning("Unknown eraser; using \"eraser_0\"");
    eraser = eraserPropertyPool->Get("eraser_0");
  }
  if (!eraser) {
    log::Error("GameController: no eraser skin to put on the brush");
    return;
  }
  if (EraseBrushController* brush = ec->brushController.get()) brush->SetProperty(eraser);
  ec->Initialize();
  ec->PointerDownEvent = [this] { ErasePointerDown(); };
  ec->PointerUpEvent = [this] { ErasePointerUp(); };
}

void GameController::UpdateEraser() {
  if (levelCompleted) return;
  // Only a stage in play restarts; during loading or after the win there is nothing to redo.
  if (!IsPlayingStage()) return;
  ErasingController* ec = erasingController.get();
  if (!ec) return;
  SubscribeStageCompleted();
  ec->StartLevel();
  ec->StartStage(levelController->GetStage(levelStageIndex).rendererMasks);
}

bool GameController::HasEraserAvailable() {
  return eraserPropertyPool && UserData::current && eraserPropertyPool->HasEraserAvailable(*UserData::current);
}

std::shared_ptr<EraserProperty> GameController::EraserAvailable() {
  if (!eraserPropertyPool || !UserData::current) return nullptr;
  return eraserPropertyPool->EraserAvailable(*UserData::current);
}

// ---- loading -------------------------------------------------------------------------------

void GameController::StartLevel() {
  LoadLevel();
  if (auto& rec = UserData::current) {
    auto& td = rec->tempData;
    if (auto last = ParseDateTime(td.lastActiveTime); last && last->date != LocalToday()) {
      int before = td.activeDay;
      td.activeDay += 1;
      if (before == 1) AppEventTracker::PushEvent_ActiveDay3rd();
    }
    td.lastActiveTime = FormatDateTime(LocalNow());
  }
  AudioManager::PlayBGM(BGMId::BGM);
}

void GameController::LoadLevel() {
  // One level load at a time: a second would instantiate a second level whose points count too.
  if (loadingRoutine_) StopRoutine(loadingRoutine_);
  loadingRoutine_ = 0;
  loadingRoutine_ = StartRoutine(LoadLevelRoutine());
}

void GameController::SubscribeStageCompleted() {
  if (ErasingController* ec = erasingController.get()) ec->StageCompletedEvent = [this] { OnStageCompleted(); };
}

// A level loads in these steps; each step that fails says why and ends the load.
Routine GameController::LoadLevelRoutine() {
  BeginLoading();
  co_await NextFrame();
  StopTutorialHand();
  LevelPlace place;
  bool found = FindLevel(place);
  if (found && place.subscene != previousSubsceneIndex) {
    Routine subscene = SwapSubscene(place.subscene, found);
    co_await subscene;
  }
  GameObject* instance = found ? BuildLevel(place) : nullptr;
  loadingRoutine_ = 0;
  if (instance) BeginPlay(place.level);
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

bool GameController::FindLevel(LevelPlace& place) {
  if (!levelIndexData || !UserData::current) {
    log::Error("GameController: no level table or no player record; no level can load");
    return false;
  }
  place.level = FoldLevel(UserData::current->level, levelIndexData->MaxLevel());
  tutorial = place.level == 1 || place.level == 2;
  if (!levelIndexData->GetLevelIndex(place.level, place.subscene, place.slot)) {
    log::Error("GameController: level {} is not in the level table", place.level);
    return false;
  }
  return true;
}

// The subscene hands over its level templates when it starts (levelLoadingFinished).
Routine GameController::SwapSubscene(int subscene, bool& handedOver) {
  if (previousSubsceneIndex != -1) {
    Engine::Get().UnloadSceneAsync("LevelSubscene_" + std::to_string(previousSubsceneIndex));
    log::Warning("Unload LevelSubscene_{}", previousSubsceneIndex);
  }
  const std::string scene = "LevelSubscene_" + std::to_string(subscene);
  auto op = Engine::Get().LoadSceneAsync(scene, true);
  log::Warning("Load {}", scene);
  previousSubsceneIndex = subscene;
  WaitUntil loaded([this, op] { return gameState->levelLoadingFinished || op->isDone(); });
  co_await loaded;
  handedOver = gameState->levelLoadingFinished;
  if (!handedOver) {
    log::Error("{} did not hand over its level templates", scene);
    previousSubsceneIndex = -1;
  }
}

GameObject* GameController::BuildLevel(const LevelPlace& place) {
  gameState->levelLoadingFinished = true;
  const int t = place.slot;
  if (t < 0 || static_cast<size_t>(t) >= levelPrefabArray.size() || !levelPrefabArray[static_cast<size_t>(t)]) {
    log::Error("Level {}: template {} is not in its subscene's list ({} templates)", place.level, t,
               levelPrefabArray.size());
    return nullptr;
  }
  GameObject* instance = nullptr;
  try {
    instance = Instantiate(*levelPrefabArray[static_cast<size_t>(t)]);
  } catch (const std::exception& e) {
    log::Error("Level {} cannot be built: {}", place.level, e.what());
    return nullptr;
  }
  levelController = Ref<LevelController>(instance ? instance->GetComponent<LevelController>() : nullptr);
  log::Debug("Level {} loaded: {}", place.level, Describe(LiveAssetMemory()));
  if (!levelController) {
    log::Error("Level {}: its template has no LevelController", place.level);
    if (instance) Destroy(instance);
    return nullptr;
  }
  return instance;
}

void GameController::BeginPlay(int level) {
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

// ---- stages --------------------------------------------------------------------------------

void GameController::StartLevelStage() {
  if (!levelController) return;
  if (MainScreen* screen = mainScreen())
    screen->OnLevelStart(UserData::current ? UserData::current->level : 1, levelController->designId,
                         levelController->description);
  isHint = false;
  if (ErasingController* ec = erasingController.get()) {
    ec->EnableHintMode(false);
    ec->StartStage(levelController->GetStage(levelStageIndex).rendererMasks);
  }
}

void GameController::OnStageCompleted() {
  if (!levelController || won_) return;
  levelCompleted = true;
  if (tutorial) {
    if (TutorialController* t = tutorialController.get()) {
      t->gameObject()->SetActive(false);
      t->StopAnimation();
    }
  }
  StrokeFeedback* feedback = strokeFeedback.get();
  if (feedback) feedback->ClearStageCover(*levelController, levelStageIndex);
  levelController->GetStage(levelStageIndex).OnCompleted();
  levelStageIndex += 1;
  if (levelStageIndex < levelController->StageCount()) {
    StartLevelStage();
    return;
  }
  won_ = true;
  if (feedback) feedback->PopSubject(*levelController);
  if (ParticleSystem* confetti = particleConfetti.get()) confetti->Play();
  if (MainScreen* screen = mainScreen()) screen->OnLevelWin();
  winTime = static_cast<float>(Time::realtimeSinceStartup());
  auto& rec = UserData::current;
  if (!rec) return;
  int old;
  if (AppTempData::level_event_summer) {
    old = rec->levelEvent;
    rec->levelEvent = old + 1;
    rec->maxLevelEvent = std::max(rec->maxLevelEvent, old + 1);
  } else {
    old = rec->level;
    rec->level = old + 1;
    rec->maxLevel = std::max(rec->maxLevel, old + 1);
    LevelProgress::RaiseWon(old);
  }
  // The win is on disk before anything else can go wrong.
  UserData::Save();
  AppEventTracker::PushEventProperty(old);
  AppEventTracker::PushEvent_Level(old, winTime - startTime, useHint, false);
  if (old == 50) AppEventTracker::PushEvent_WinLevel50();
  if (old == 100) AppEventTracker::PushEvent_WinLevel100();
  if (old == 150) AppEventTracker::PushEvent_WinLevel150();
}

// ---- next, reload, skip ---------------------------------------------------------------------

void GameController::NextLevel(bool showInter) {
  ClearLevel();
  int n = UserData::current ? UserData::current->level : 1;
  bool gate = true;
  if (RemoteConfigControl::lockAdsAtRateLevel) {
    auto& rl = RemoteConfigControl::rateLevels;
    gate = std::find(rl.begin(), rl.end(), n) == rl.end() && std::find(rl.begin(), rl.end(), n - 1) == rl.end();
  }
  if (gate && n >= RemoteConfigControl::forceAds_LevelStart && showInter) {
    Ref<GameController> self(this);
    AdsManager::Instance()->ShowInterstitialAd(
        [self] {
          if (GameController* gc = self.get()) gc->LoadLevel();
        },
        "Next_Level");
  } else {
    LoadLevel();
  }
}

void GameController::ReloadLevel() {
  ClearLevel();
  LoadLevel();
}

void GameController::SkipLevel() {
  // A skip on the win screen or during loading would advance the level a second time.
  if (!IsPlayingStage() || !UserData::current) return;
  Ref<GameController> self(this);
  auto skip = [self] {
    GameController* gc = self.get();
    if (!gc || !gc->IsPlayingStage() || !UserData::current) return;
    UserData::current->level += 1;
    gc->NextLevel(false);
  };
  if (UserData::current->itemSkip <= 0) {
    AdsManager::Instance()->ShowRewardedAd(skip, "skip");
    return;
  }
  UserData::current->UpdateSkip(-1);
  skip();
}

// ---- hints ---------------------------------------------------------------------------------

void GameController::StartHint() {
  Stage& stage = levelController->GetStage(levelStageIndex);
  isHint = true;
  useHint = true;
  if (ErasingController* ec = erasingController.get()) {
    ec->rendererMasks = stage.hintMasks;
    ec->EnableHintMode(true);
  }
  if (HintController* hc = hintController.get()) {
    hc->SetTargets(stage.hintMasks);
    hc->PlayAnimation();
  }
  if (MainScreen* screen = mainScreen()) screen->HideHintButton();
}

void GameController::HintButton() {
  if (isHint || !UserData::current) return;
  if (!IsPlayingStage()) return;
  if (UserData::current->itemHint <= 0) {
    Ref<GameController> self(this);
    AdsManager::Instance()->ShowRewardedAd(
        [self] {
          GameController* gc = self.get();
          if (!gc || !gc->IsPlayingStage() || gc->isHint || !UserData::current) return;
          if (gc->levelStageIndex >= gc->levelController->StageCount()) return;
          gc->StartHint();
          auto& td = UserData::current->tempData;
          td.useHintCount += 1;
          td.rewardedAdsCount += 1;
          if (td.useHintCount == 5) AppEventTracker::PushEvent_5Hints();
          if (td.rewardedAdsCount == 7) AppEventTracker::PushEvent_7RewardedAds();
        },
        "hint");
    return;
  }
  if (levelStageIndex >= levelController->StageCount()) return;
  StartHint();
  auto& td = UserData::current->tempData;
  td.useHintCount += 1;
  if (td.useHintCount == 5) AppEventTracker::PushEvent_5Hints();
  UserData::current->UpdateHint(-1);
}

void GameController::ErasePointerDown() {
  if (!isHint) return;
  if (HintController* hc = hintController.get()) hc->StopAnimation();
}

void GameController::ErasePointerUp() {
  if (!isHint) return;
  ErasingController* ec = erasingController.get();
  if (ec && ec->IsCompleted()) return;
  if (HintController* hc = hintController.get()) hc->PlayAnimation();
}

// ---- teardown ------------------------------------------------------------------------------

void GameController::ClearLevel() {
  // Every step is tried: one failing must not leave the detector holding this level's points,
  // or the next level could never be solved.
  struct Step {
    const char* name;
    void (GameController::*run)();
  };
  static const Step steps[] = {{"hint", &GameController::ClearHint},
                               {"level instance", &GameController::DestroyLevelInstance},
                               {"check points", &GameController::ClearDetectPoints},
                               {"mask textures", &GameController::CheckClearRenderTexture},
                               {"confetti", &GameController::ResetConfetti}};
  for (const Step& s : steps) {
    try {
      (this->*s.run)();
    } catch (const std::exception& e) {
      log::Error("Fail to clear level: {}: {}", s.name, e.what());
    }
  }
  isHint = false;
}

void GameController::ClearHint() {
  if (HintController* hc = hintController.get()) hc->ClearTargets();
}

void GameController::DestroyLevelInstance() {
  if (LevelController* lc = levelController.get()) {
    Destroy(lc->gameObject());
  } else {
    for (LevelController* any : Engine::Get().FindObjectsOfType<LevelController>()) Destroy(any->gameObject());
  }
  levelController.reset();
}

void GameController::ClearDetectPoints() {
  if (PointDetectManager* d = PointDetectManager::Current()) d->Clear();
}

void GameController::CheckClearRenderTexture() {
  if (RenderTextureCache* cache = RenderTextureCache::Existing()) cache->CheckClearThreshold();
}

void GameController::ResetConfetti() {
  if (ParticleSystem* p = particleConfetti.get()) {
    p->Stop(true);
    p->Clear(true);
  }
}

QV_REGISTER_COMPONENT(GameController)

}  // namespace qv
