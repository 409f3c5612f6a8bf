/*
 * Chooses a tutorial by level number, then lets the first touch drive it each frame: a press stops
 * the hand and a lift replays it, for as long as currentTutorial is set.
 */
#include "level/tutorial_controller.h"

#include <optional>

#include "platform/core/input.h"

namespace qv {

QV_REGISTER_COMPONENT(TutorialController)

namespace {
// Phase of the first finger on the screen, if any.
std::optional<TouchPhase> FirstTouchPhase() {
  if (Input::touchCount() < 1) return std::nullopt;
  return Input::GetTouch(0).phase;
}
}  // namespace

void TutorialController::PlayTutorialAtLevel(int level) {
  if (level == 1) currentTutorial = tutorialLevel1;
  else if (level == 2) currentTutorial = tutorialLevel2;
  if (TutorialLevel* t = currentTutorial.get()) {
    t->gameObject()->SetActive(true);
    t->PlayAnimation();
  }
}

// The reset matters as much as the hiding: with currentTutorial empty, Update returns early and a
// later lift cannot bring the hand back.
void TutorialController::StopAnimation() {
  if (TutorialLevel* t = currentTutorial.get()) {
    t->StopAnimation();
    t->gameObject()->SetActive(false);
  }
  currentTutorial.reset();
}

void TutorialController::Update() {
  TutorialLevel* t = currentTutorial.get();
  if (!t) return;
  const auto phase = FirstTouchPhase();
  if (!phase) return;
  if (*phase == TouchPhase::Began) t->StopAnimation();
  else if (*phase == TouchPhase::Ended) t->PlayAnimation();
}

}  // namespace qv
