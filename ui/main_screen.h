#pragma once
// The seam between the level flow and the main screen. The main screen (CanvasController)
// implements MainScreen; the game controller, a floor higher, implements LevelFlow and
// registers itself, so the screen's skip and eraser checks reach it without an include loop.
//
// Below them, what the main screen asks of the side screens it opens. Each is implemented by
// the screen's component (alongside its other bases, a Dialog for instance) and referenced from
// the main screen as Ref<Interface>.
#include <functional>
#include <memory>
#include <string>

#include "platform/core/engine.h"

namespace qv {

class EraserProperty;

// Shared by the game controller and the main screen.
struct GameState {
  // False from the start of a level load until the template is about to be instantiated.
  bool levelLoadingFinished = false;
  // The content file the level load waits for (fetched in the browser); empty when none.
  std::string awaitedContent;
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
  // Set by the game controller; empty once it is gone.
  static inline Ref<LevelFlow> current;
};

// The eraser collection (eraserView).
class EraserCollectionScreen {
 public:
  virtual ~EraserCollectionScreen() = default;
  // Opens the screen: the eraser button.
  virtual void InitView() = 0;
};

// The banner of a newly unlocked eraser (popupUnlockEraser).
class EraserUnlockBanner {
 public:
  virtual ~EraserUnlockBanner() = default;
  // Shows the banner for `eraser` and unlocks it: at a level start when one is due, and from
  // the collection and the daily track through ShowPopupUnlockEraser.
  virtual void ShowPopup(const std::shared_ptr<EraserProperty>& eraser) = 0;
};

// The daily reward track (dailyRewardView).
class DailyRewardScreen {
 public:
  virtual ~DailyRewardScreen() = default;
  // Opens the screen: the daily reward button and ShowDailyRewardView.
  virtual void InitView() = 0;
  // A gift is due by the calendar: the daily reward button's badge.
  virtual bool IsAvailable() = 0;
};

// The quick eraser popup (eraserPopup). Its object carries the CanvasGroup the main screen fades
// in and out; the popup itself only hears that it opens.
class QuickEraserPopup {
 public:
  virtual ~QuickEraserPopup() = default;
  // Each time it opens, after its object is activated and before its fade in.
  virtual void OnVisible() = 0;
};

// An offer over the win screen (levelReward): Next waits until it has closed. `closed` runs once
// when it is gone; false when there is nothing to offer after this win (`closed` is not called).
class WinOffer {
 public:
  virtual ~WinOffer() = default;
  virtual bool OfferAfterWin(std::function<void()> closed) = 0;
};

// The event level select (eventLevelViewController). It closes itself: its close button, or the
// level transition it starts, which it passes its own Close.
class EventLevelSelect {
 public:
  virtual ~EventLevelSelect() = default;
  // Opens the screen: ShowEventLevelPopup.
  virtual void Show() = 0;
};

}  // namespace qv
