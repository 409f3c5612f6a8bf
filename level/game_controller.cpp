/*
 * Drives play from launch through level after level. Awake sets the language, loads the player
 * record and gets the first level started; the erasing controller's completion event then brings
 * each finished stage to OnStageCompleted, which opens the next stage or records the win.
 * NextLevel, ReloadLevel and SkipLevel pass through ClearLevel before anything loads again. The
 * methods share levelController, levelStageIndex and won_, and IsPlayingStage is the common test
 * that turns away hints and skips outside a stage in play. Screen, record and helper controllers
 * may be absent, so they are looked up and tested at the point of use.
 */
#include "level/game_controller.h"

#include <algorithm>

#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/render_texture_cache.h"
#include "foundation/audio_manager.h"
#include "foundation/date_text.h"
#include "foundation/localize.h"
#include "foundation/saturating.h"
#include "level/hint_controller.h"
#include "level/stroke_feedback.h"
#include "level/tutorial_controller.h"
#include "monetisation/ads_manager.h"
#include "monetisation/app_event_tracker.h"
#include "monetisation/remote_config_control.h"
#include "platform/core/content_source.h"
#include "platform/core/process_state.h"
#include "platform/render/particles.h"
#include "progress/eraser_catalogue.h"
#include "progress/level_progress.h"
#include "progress/user_data.h"

namespace qv {

namespace {
// Registers the reset during static initialisation. Both hooks are static and would otherwise
// carry over a process-state reset; the comma expression only gives the constant a value to be
// initialised with.
[[maybe_unused]] const bool resettable = (ProcessState::OnReset([] {
                                            LevelFlow::current.reset();
                                            SubLevelPoolController::onPoolReady = nullptr;
                                          }),
                                          true);
}  // namespace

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

// Maps an ever-growing level number onto the authored levels. Numbers up to authoredCount stand
// for themselves; later ones cycle through 20 to authoredCount - 1. With 100 authored, level 101
// gives (1 % 80) + 20 = 21, level 179 gives 99 and level 180 starts again at 20.
int GameController::FoldLevel(int level, int authoredCount) {
  if (level < 1) return 1;
  if (level <= authoredCount) return level;
  // At exactly 20 the divisor of the last line would be zero. With 10 authored levels, level 11
  // gives (10 % 10) + 1 = 1.
  if (authoredCount <= 20) {
    // The cycle needs more than 20 levels; with fewer, go round all of them.
    return authoredCount > 0 ? ((level - 1) % authoredCount) + 1 : 1;
  }
  return ((level - authoredCount) % (authoredCount - 20)) + 20;
}

// Null when there is no canvas or it is of another type, so callers test the result.
MainScreen* GameController::mainScreen() const { return dynamic_cast<MainScreen*>(canvasController.get()); }

// True from the time a level instance is in place and loaded until its last stage is won.
// Callbacks that return after an advertisement ask again, because the answer may have changed
// meanwhile.
bool GameController::IsPlayingStage() const { return levelController && !won_ && !IsLoading(); }

// ---- creation ------------------------------------------------------------------------------

void GameController::Awake() {
  MakeCurrent(this);
  LevelFlow::current = Ref<LevelFlow>(this);
  ProgressHooks::gameController = Ref<GameControllerLink>(this);
  // Captures nothing and asks for the current controller when called, so a pool that reports late
  // finds either a live controller or none.
  SubLevelPoolController::onPoolReady = [](const TemplateList& list) {
    if (GameController* gc = GameController::Current()) gc->SetCurrentLevelPrefabs(list);
  };

  SetupLanguage();
  UserData::Load();
  // The first level's files are on their way while the start screen plays.
  if (UserData::current) Contents().Request(LevelContentFile(UserData::current->level));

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
  // Each link is cleared only while it still points here; a controller destroyed after its
  // successor has registered must not cut that one off.
  if (LevelFlow::current.get() == this) LevelFlow::current.reset();
  if (ProgressHooks::gameController.get() == this) ProgressHooks::gameController.reset();
  if (Held() == this) SubLevelPoolController::onPoolReady = nullptr;
}

void GameController::SetupLanguage() {
  LocalizeManager* lm = localizeManager.get();
  // Existing() rather than Instance(): a manager created on the spot would have no text table.
  if (!lm) lm = LocalizeManager::Existing();
  if (!lm) {
    log::Warning("GameController: no localisation manager; texts stay untranslated");
    return;
  }
  lm->ChooseStartupLanguage();
}

void GameController::SetCurrentLevelPrefabs(const TemplateList& list) {
  levelPrefabArray = list;
  // Set apart from the array, so an empty list counts as handed over too.
  prefabsHandedOver_ = true;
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
  // Assigned, not added, so changing the eraser again replaces the handlers and a press is still
  // handled once.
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
    // Counts a day when the stored date differs from today in either direction. A stamp that does
    // not parse counts nothing, but the line after the block replaces it, so the next start can
    // compare.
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
  // Zero stands for no routine, which the test above relies on.
  loadingRoutine_ = 0;
  loadingRoutine_ = StartRoutine(LoadLevelRoutine());
}

void GameController::SubscribeStageCompleted() {
  if (ErasingController* ec = erasingController.get()) ec->StageCompletedEvent = [this] { OnStageCompleted(); };
}

// ---- stages --------------------------------------------------------------------------------

void GameController::StartLevelStage() {
  if (!levelController) return;
  if (MainScreen* screen = mainScreen())
    screen->OnLevelStart(UserData::current ? UserData::current->level : 1, levelController->designId,
                         levelController->description);
  // Each stage begins without a hint. useHint is left alone, so the win report still knows that an
  // earlier stage of the level used one.
  isHint = false;
  if (ErasingController* ec = erasingController.get()) {
    ec->EnableHintMode(false);
    ec->StartStage(levelController->GetStage(levelStageIndex).rendererMasks);
  }
}

void GameController::OnStageCompleted() {
  // A completion that arrives after the win is ignored; it would raise the level counter a second
  // time.
  if (!levelController || won_) return;
  levelCompleted = true;
  if (tutorial) {
    if (TutorialController* t = tutorialController.get()) {
      t->gameObject()->SetActive(false);
      t->StopAnimation();
    }
  }
  StrokeFeedback* feedback = strokeFeedback.get();
  // This call and OnCompleted need the index of the stage just finished, so they come before the
  // increment.
  if (feedback) feedback->ClearStageCover(*levelController, levelStageIndex);
  levelController->GetStage(levelStageIndex).OnCompleted();
  levelStageIndex += 1;
  // In a level of three stages the index goes 0 to 1 and 1 to 2, each opening a stage; at 3 the
  // test fails and the level is won.
  if (levelStageIndex < levelController->StageCount()) {
    StartLevelStage();
    return;
  }
  // Set before the effects and the screen run, so IsPlayingStage already refuses hints and skips
  // while they do.
  won_ = true;
  if (feedback) feedback->PopSubject(*levelController);
  if (ParticleSystem* confetti = particleConfetti.get()) confetti->Play();
  if (MainScreen* screen = mainScreen()) screen->OnLevelWin();
  winTime = static_cast<float>(Time::realtimeSinceStartup());
  auto& rec = UserData::current;
  // Without a record the win is still shown, but nothing is counted, saved or reported.
  if (!rec) return;
  int old;
  // Event levels advance their own pair of counters; the ordinary level and LevelProgress stay
  // untouched.
  if (AppTempData::level_event_summer) {
    old = rec->levelEvent;
    rec->levelEvent = SaturatingAdd(old, 1);
    rec->maxLevelEvent = std::max(rec->maxLevelEvent, rec->levelEvent);
  } else {
    old = rec->level;
    rec->level = SaturatingAdd(old, 1);
    rec->maxLevel = std::max(rec->maxLevel, rec->level);
    LevelProgress::RaiseWon(old);
  }
  // The win is on disk before anything else can go wrong.
  UserData::Save();
  // Reports carry the number of the level just won, not the raised one: winning level 50 leaves 51
  // in the record, and old == 50 sends the milestone.
  AppEventTracker::PushEventProperty(old);
  AppEventTracker::PushEvent_Level(old, winTime - startTime, useHint, false);
  if (old == 50) AppEventTracker::PushEvent_WinLevel50();
  if (old == 100) AppEventTracker::PushEvent_WinLevel100();
  if (old == 150) AppEventTracker::PushEvent_WinLevel150();
}

// ---- next, reload, skip ---------------------------------------------------------------------

void GameController::NextLevel(bool showInter) {
  ClearLevel();
  // After a win or a skip the record has already moved on, so n is the level about to be loaded.
  int n = UserData::current ? UserData::current->level : 1;
  bool gate = true;
  if (RemoteConfigControl::lockAdsAtRateLevel) {
    auto& rl = RemoteConfigControl::rateLevels;
    // With the lock on, a listed level suppresses the advertisement both before it and after it:
    // if 5 is listed, the gate is shut for n = 5 and n = 6.
    gate = std::find(rl.begin(), rl.end(), n) == rl.end() && std::find(rl.begin(), rl.end(), n - 1) == rl.end();
  }
  if (gate && n >= RemoteConfigControl::forceAds_LevelStart && showInter) {
    // The callback may come after this controller has been destroyed, so it holds a Ref and tests
    // it. The next level loads only from that callback; until then the scene stays cleared.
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
  // The record's counters are left alone, unlike in SkipLevel, so the same level number is loaded
  // again.
  ClearLevel();
  LoadLevel();
}

void GameController::SkipLevel() {
  // A skip on the win screen or during loading would advance the level a second time.
  if (!IsPlayingStage() || !UserData::current) return;
  Ref<GameController> self(this);
  // Shared by both ways of paying. The rewarded advertisement takes time, so the conditions
  // checked above are checked again before the level is raised.
  auto skip = [self] {
    GameController* gc = self.get();
    if (!gc || !gc->IsPlayingStage() || !UserData::current) return;
    UserData::current->level = SaturatingAdd(UserData::current->level, 1);
    // False, so that no interstitial follows a skip.
    gc->NextLevel(false);
  };
  if (UserData::current->itemSkip <= 0) {
    AdsManager::Instance()->ShowRewardedAd(skip, "skip");
    return;
  }
  // Taken only on this path; a skip earned by watching an advertisement costs no item.
  UserData::current->UpdateSkip(-1);
  skip();
}

// ---- hints ---------------------------------------------------------------------------------

void GameController::StartHint() {
  // Callers must have checked that a level is in play and that the index is below StageCount();
  // nothing is tested here.
  Stage& stage = levelController->GetStage(levelStageIndex);
  isHint = true;
  useHint = true;
  if (ErasingController* ec = erasingController.get()) {
    // From here on the eraser works on the stage's hint masks instead of the rendererMasks that
    // StartStage was given.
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
  // One hint per stage: isHint stays set until StartLevelStage or ClearLevel resets it.
  if (isHint || !UserData::current) return;
  if (!IsPlayingStage()) return;
  if (UserData::current->itemHint <= 0) {
    Ref<GameController> self(this);
    AdsManager::Instance()->ShowRewardedAd(
        [self] {
          GameController* gc = self.get();
          // By the time the reward arrives the stage may be won, the level reloaded or a hint
          // already running, so each condition is tested anew.
          if (!gc || !gc->IsPlayingStage() || gc->isHint || !UserData::current) return;
          if (gc->levelStageIndex >= gc->levelController->StageCount()) return;
          gc->StartHint();
          auto& td = UserData::current->tempData;
          td.useHintCount += 1;
          td.rewardedAdsCount += 1;
          // The counter climbs by one per hint, so the exact comparison sends the event on the
          // fifth and not again on the sixth.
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
  // The item is taken only once the hint has started, and not when the hint was paid for with an
  // advertisement.
  UserData::current->UpdateHint(-1);
}

void GameController::ErasePointerDown() {
  // The hint animation pauses while the player draws, and ErasePointerUp resumes it.
  if (!isHint) return;
  if (HintController* hc = hintController.get()) hc->StopAnimation();
}

void GameController::ErasePointerUp() {
  if (!isHint) return;
  ErasingController* ec = erasingController.get();
  // The stroke just ended may have finished the stage; the hint must not start again over a
  // completed one.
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
  // The order matters for the first two: the hint targets are masks of the level's own stage, so
  // they are released before its instance is destroyed.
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
  // Outside the loop, so it is reset even when a step failed.
  isHint = false;
}

void GameController::ClearHint() {
  if (HintController* hc = hintController.get()) hc->ClearTargets();
}

void GameController::DestroyLevelInstance() {
  if (LevelController* lc = levelController.get()) {
    Destroy(lc->gameObject());
  } else {
    // With no reference to go by, every level found in the scene is removed, so that none is left
    // beside the next one.
    for (LevelController* any : Engine::Get().FindObjectsOfType<LevelController>()) Destroy(any->gameObject());
  }
  // From here until a new level is in place, IsPlayingStage is false.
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
