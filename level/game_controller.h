#pragma once
// The level lifecycle: start-up, loading levels from their subscenes, stages, the win, next,
// reload, hints and skips, the eraser of the stroke controller, and the level's analytics.
#include <memory>
#include <string>
#include <vector>

#include "level/level_controller.h"
#include "platform/core/current_instance.h"
#include "platform/core/engine.h"
#include "progress/progress_hooks.h"
#include "ui/main_screen.h"

namespace qv {

class StrokeFeedback;

class ErasingController;
class HintController;
class TutorialController;
class ParticleSystem;
class EraserPropertyPool;
class EraserProperty;
class LocalizeManager;

class GameController : public Component,
                       public CurrentInstance<GameController>,
                       public LevelFlow,
                       public GameControllerLink {
  QV_COMPONENT(GameController)
 public:
  // Authored references.
  std::shared_ptr<LevelIndexData> levelIndexData;
  Ref<ErasingController> erasingController;
  Ref<HintController> hintController;
  Ref<Component> canvasController;  // the main screen (a MainScreen)
  Ref<TutorialController> tutorialController;
  Ref<ParticleSystem> particleConfetti;
  std::shared_ptr<EraserPropertyPool> eraserPropertyPool;
  Ref<LocalizeManager> localizeManager;
  Ref<StrokeFeedback> strokeFeedback;  // optional: failure, protection and win feedback

  void Reflect(FieldVisitor& v) override;

  // Run-time state.
  Ref<LevelController> levelController;
  TemplateList levelPrefabArray;
  int previousSubsceneIndex = -1;
  bool isHint = false;
  bool useHint = false;
  bool tutorial = false;
  float startTime = 0;
  float winTime = 0;
  int levelStageIndex = 0;
  std::shared_ptr<GameState> gameState = std::make_shared<GameState>();
  bool levelCompleted = false;

  static GameController* Current() { return Held(); }

  // The level number whose content is played: beyond the authored count the sequence cycles
  // through 21 .. count, starting again at 20.
  static int FoldLevel(int level, int authoredCount);

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  void SetCurrentLevelPrefabs(const TemplateList& list);
  void SetupLanguage();
  void SetCurrentEraser(const std::shared_ptr<EraserProperty>& eraser) override;
  void UpdateEraser() override;
  bool HasEraserAvailable() override;
  std::shared_ptr<EraserProperty> EraserAvailable() override;
  void LoadLevel();
  void StartLevelStage();
  void OnStageCompleted();
  void NextLevel(bool showInter = true);
  void ReloadLevel();
  void HintButton();
  void SkipLevel() override;
  void ClearLevel();
  void ClearHint();
  void DestroyLevelInstance();
  void ClearDetectPoints();
  void CheckClearRenderTexture();
  void ResetConfetti();

  // A level is in place and not yet won: the moments skip, hint and eraser restarts act in.
  bool IsPlayingStage() const;
  bool IsWon() const { return won_; }
  // A loading routine is under way.
  bool IsLoading() const { return loadingRoutine_ != 0; }
  // The loading routine waits for a level's files to arrive (the browser fetches them).
  bool IsAwaitingContent() const { return !gameState->awaitedContent.empty(); }
  // The file whose arrival brings level `level`'s content (its subscene's scene); empty when
  // the level is not in the table.
  std::string LevelContentFile(int level) const;
  MainScreen* mainScreen() const;

 private:
  void StartLevel();
  // Where a level's content is: its folded number, subscene and template slot.
  struct LevelPlace {
    int level = 0;
    int subscene = -1;
    int slot = -1;
  };
  Routine LoadLevelRoutine();
  void BeginLoading();
  void StopTutorialHand();
  // Level `level`'s template built into the scene, or `problem` saying why not.
  Routine LoadLevelContent(int level, GameObject*& instance, std::string& problem);
  bool FindLevel(int level, LevelPlace& place, std::string& problem);
  Routine SwapSubscene(int subscene, std::string& problem);
  // Asks for the next subscene a player going on from `level` needs, to have it in time.
  void PrefetchAfter(int level);
  GameObject* BuildLevel(const LevelPlace& place, std::string& problem);
  void BeginPlay(int level);
  // No level can be played at all: the run ends with `why`.
  void FailLoading(const std::string& why);
  void StartHint();
  void ErasePointerDown();
  void ErasePointerUp();
  void SubscribeStageCompleted();

  std::uint64_t loadingRoutine_ = 0;
  bool prefabsHandedOver_ = false;
  bool won_ = false;
};

}  // namespace qv
