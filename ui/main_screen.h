#pragma once
// The seam between the level flow and the main screen. The main screen (CanvasController)
// implements MainScreen; the game controller, a floor higher, implements LevelFlow and
// registers itself, so the screen's skip and eraser checks reach it without an include loop.
#include <functional>
#include <memory>
#include <string>

namespace qv {

class EraserProperty;

// Shared by the game controller and the main screen.
struct GameState {
  // False from the start of a level load until the template is about to be instantiated.
  bool levelLoadingFinished = false;
};

class MainScreen {
 public:
  virtual ~MainScreen() = default;
  virtual void PlayLoadStartAnimation(std::function<void()> completeAction) = 0;
  virtual void OnLevelStart(int level, int id, const std::string& description) = 0;
  virtual void OnLevelWin() = 0;
  // The hint button's object goes when a hint starts.
  virtual void HideHintButton() = 0;

  std::function<void()> HintAction;
  std::function<void()> LoadNextLevelAction;
  std::function<void()> ReloadLevelAction;
  std::shared_ptr<GameState> gameState;
};

class LevelFlow {
 public:
  virtual ~LevelFlow() = default;
  virtual void SkipLevel() = 0;
  virtual bool HasEraserAvailable() = 0;
  virtual std::shared_ptr<EraserProperty> EraserAvailable() = 0;
  // Set by the game controller while it lives.
  static inline LevelFlow* current = nullptr;
};

}  // namespace qv
