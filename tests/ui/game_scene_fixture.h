#pragma once
// The shipped game scene, loaded from the content and stepped frame by frame: what the tests
// of the main screen and its screens share.
#include "level/game_controller.h"
#include "platform/core/engine.h"
#include "support/process_fixture.h"
#include "ui/canvas_controller.h"

namespace qv::test {

struct GameScene : ProcessFixture {
  static constexpr double kFrame = 1.0 / 60;
  Engine engine;
  GameController* gc = nullptr;
  CanvasController* cc = nullptr;

  // Loads the scene and finds its game controller and main screen.
  void LoadGame() {
    engine.LoadScene("Game");
    gc = GameController::Current();
    cc = CanvasController::current();
    ASSERT_NE(gc, nullptr);
    ASSERT_NE(cc, nullptr);
  }
  template <class F>
  bool StepUntil(F done, double seconds) {
    for (double t = 0; t < seconds; t += kFrame) {
      if (done()) return true;
      engine.Step(kFrame);
    }
    return done();
  }
  void Steps(double seconds) { StepUntil([] { return false; }, seconds); }
  // A stage is in play and nothing covers it.
  bool InPlay() const { return gc->IsPlayingStage() && !cc->IsStartLoadingRunning() && !cc->IsTransitionRunning(); }
  // The first level is up, with the start-up loading screen gone.
  bool FirstLevelUp() const { return gc->IsPlayingStage() && !cc->IsStartLoadingRunning(); }
};

}  // namespace qv::test
