#pragma once
// Plays a solution stroke as a finger would: one finger position per 1/60 s frame, moving along
// the path at a fixed speed, injected in screen pixels through the input system; at the end
// the finger rests until the eraser has caught up, then lifts. The level check, automated play
// and the screenshots all go through here, so they see exactly what a player's stroke does.
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/render/render_scene.h"
#include "tools/level_solution.h"

namespace qv {

class ErasingController;

struct ReplaySettings {
  float fingerSpeed = 6.0f;  // world units per second; the shipped paths hold from 3 to 9
  double frameTime = 1.0 / 60;
  int maxSettleFrames = 120;  // the rest before the lift, ended early once the eraser caught up
  int finger = 0;
};

struct ReplayResult {
  bool completed = false;  // the lift solved the stage
  bool released = false;   // the stroke ran to its lift
  int frames = 0;
  // Just before the lift: valid points still covered, invalid points uncovered.
  int remainingValid = 0;
  int removedInvalid = 0;
  std::string error;  // why nothing was played
  explicit operator bool() const { return completed; }
};

class SolutionReplayer {
 public:
  // Runs one frame; the default steps the current engine.
  using StepFn = std::function<void(double dt)>;

  // The finger's screen positions, one per frame: the path walked at `speed` world units per
  // second, first point first, last point last.
  static std::vector<Vec2> FingerSamples(std::span<const Vec2> worldPath, const Camera& camera, float speed,
                                         double frameTime);

  // Plays through the scene's stroke controller and the current input system.
  static ReplayResult Play(const SolutionStroke& stage, const Camera& camera, const StepFn& step = {},
                           const ReplaySettings& settings = {});
  static ReplayResult Play(std::span<const Vec2> worldPath, ErasingController& controller, const Camera& camera,
                           InputSystem& input, const StepFn& step = {}, const ReplaySettings& settings = {});
};

}  // namespace qv
