#pragma once
// Rules that hold a stage to what the player sees, played through the real stroke controller:
// rubbing the visible cover away in plain passes must solve a stage that asks for no care, and a
// stroke that leaves the cover visibly in place round a valid point must never solve one.
#include <string>
#include <vector>

#include "platform/core/math.h"

namespace qv {

class PlayRig;
class LevelController;
struct SolutionStroke;

struct FairnessSettings {
  float passSpacing = 0.9f;  // of a judged diameter, between two passes of the sweep
  float sweepSpeed = 4.0f;   // finger speed, world units per second
  float spotSpeed = 3.0f;    // slower round a kept spot, so the smoothed eraser hugs the detour
  float spotGap = 0.15f;     // cover kept visible between the brush's reach and the point
  int spotsPerStage = 1;     // valid points kept covered in turn (the middle one, then the first and last)
};

struct FairnessFinding {
  const char* rule;
  std::string message;
};

struct FairnessResult {
  std::vector<FairnessFinding> findings;
  bool swept = false;  // the plain sweep was played (otherwise the planned route is the proof)
  int spotsKept = 0;   // covered-spot strokes played
};

namespace level_rules {
inline constexpr const char* kFairSweep = "fair-sweep";
inline constexpr const char* kCoveredSpotSolves = "covered-spot-solves";
}  // namespace level_rules

// The back-and-forth path over the box `lo`..`hi` (world units) with passes `spacing` apart, the
// outer ones 0.9 of a judged radius inside the edges, each pass `overshoot` longer at both ends.
std::vector<Vec2> SweepPath(Vec2 lo, Vec2 hi, float spacing, float overshoot, float judgedRadius);
// `path` bent round `spot` so no point of it comes nearer than `keep`.
std::vector<Vec2> DetourAround(const std::vector<Vec2>& path, Vec2 spot, float keep);

// Runs right after the rig started stage `stage` and leaves it as it found it (points covered,
// layers whole). `solution` is the authored stroke (may be null): the proof of a stage whose
// hint layers hold invalid points, and the base of its covered-spot strokes.
FairnessResult CheckStageFairness(PlayRig& rig, LevelController& level, int stage,
                                  const SolutionStroke* solution, const FairnessSettings& settings = {});

}  // namespace qv
