#pragma once
// The record's calls up to the main screen and the game controller. Those live on higher
// floors, so they register themselves here when they become current; the hooks are weak, so a
// destroyed screen is never called. While a hook is empty the call is skipped.
//
//   class CanvasController : public Component, public MainScreenLink {
//     void Awake() override { ProgressHooks::mainScreen = Ref<MainScreenLink>(this); }
//     void OnDestroy() override { if (ProgressHooks::mainScreen.get() == this) ProgressHooks::mainScreen.reset(); }
//   };
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace qv {

class EraserProperty;

class MainScreenLink {
 public:
  virtual ~MainScreenLink() = default;
  virtual void UpdateHintStatus() = 0;
  virtual void UpdateSkipStatus() = 0;
};

class GameControllerLink {
 public:
  virtual ~GameControllerLink() = default;
  virtual void SetCurrentEraser(const std::shared_ptr<EraserProperty>& eraser) = 0;
  virtual void UpdateEraser() = 0;
};

// The record's eraser moments, as analytics counts them. The tracker registers it.
class EraserEventsLink {
 public:
  virtual ~EraserEventsLink() = default;
  virtual void Unlocked(const std::string& id) = 0;
  virtual void Chosen(const std::string& id) = 0;
};

struct ProgressHooks {
  static inline Ref<MainScreenLink> mainScreen;          // CanvasController.current
  static inline Ref<GameControllerLink> gameController;  // GameController.Current
  // The tracker's, which lives as long as the process: set once at start-up.
  static inline EraserEventsLink* eraserEvents = nullptr;
};

}  // namespace qv
