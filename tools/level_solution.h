#pragma once
// The stroke that solves each stage of a level, kept on the template's root for the level tools
// and automated play. The game's rules never read it.
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/math.h"

namespace qv {

struct SolutionStroke {
  std::vector<Vec2> points;        // world units, in finger order
  std::vector<Vec2> tutorialPath;  // the tutorial hand's short path, when the stage has one

  void Reflect(FieldVisitor& v) {
    v("points", points);
    v("tutorialPath", tutorialPath);
  }
};

class LevelSolution : public Component {
  QV_COMPONENT(LevelSolution)
 public:
  std::vector<SolutionStroke> stages;  // one per stage of the level's controller

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("stages", stages);
  }
  // nullptr beyond the last stage.
  const SolutionStroke* Stage(int idx) const {
    return idx >= 0 && idx < static_cast<int>(stages.size()) ? &stages[static_cast<size_t>(idx)] : nullptr;
  }
};

}  // namespace qv
