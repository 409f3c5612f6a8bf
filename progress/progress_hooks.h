#pragma once
// The record's calls up to the main screen and the game controller. Those live on higher
// floors, so they register themselves here when they become current (and clear the slot when
// they go); while a slot is empty the call is skipped.
//
//   class CanvasController : public Component, public MainScreenLink {
//     void Awake() override { current = this; ProgressHooks::mainScreen = this; }
//     void OnDestroy() override { if (ProgressHooks::mainScreen == this) ProgressHooks::mainScreen = nullptr; }
//   };
#include <memory>
#include <string>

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
  static inline MainScreenLink* mainScreen = nullptr;          // CanvasController.current
  static inline GameControllerLink* gameController = nullptr;  // GameController.Current
  static inline EraserEventsLink* eraserEvents = nullptr;       // the tracker, for the whole process
};

}  // namespace qv
