#pragma once
// Picks the tutorial hand of levels 1 and 2 and keeps it out of the player's way: the hand hides
// while a finger is down and starts over when it is lifted.
#include "level/tutorial_level.h"
#include "platform/core/engine.h"

namespace qv {

class TutorialController : public Component {
  QV_COMPONENT(TutorialController)
 public:
  // authored
  Ref<TutorialLevel> tutorialLevel1;
  Ref<TutorialLevel> tutorialLevel2;

  // run-time
  Ref<TutorialLevel> currentTutorial;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("tutorialLevel1", tutorialLevel1);
    v("tutorialLevel2", tutorialLevel2);
  }

  void PlayTutorialAtLevel(int level);
  void StopAnimation();
  void Update() override;
};

}  // namespace qv
