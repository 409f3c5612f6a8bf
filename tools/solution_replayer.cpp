/*
 * Turns a solution path in world units into finger positions, one per frame, and feeds them to the
 * input system while stepping the game. The controller's completion event is wrapped for the
 * length of the stroke, so the result can tell whether the stage was completed. The order is
 * press, moves, rest until the eraser has caught up, point count, lift, and then the event is put
 * back.
 */
#include "tools/solution_replayer.h"

#include <cmath>
#include <memory>

#include "erasing/erasing_controller.h"
#include "platform/core/log.h"

namespace qv {
namespace {

// Sits in front of the controller's completion subscriber for one stroke, so the game still
// hears about the completion and the replayer learns of it too.
struct CompletionProbe {
  // Shared, because the event holds a copy of the probe and Play must see the flag that this copy
  // sets.
  std::shared_ptr<bool> hit;
  std::function<void()> next;
  void operator()() const {
    auto flag = hit;
    auto then = next;  // the subscriber may replace this very probe
    *flag = true;
    if (then) then();
  }
};

// Compares squared distances, so the eraser counts as arrived within about 0.03 world units.
bool CaughtUp(const ErasingController& c) {
  const Vec2 d = c.eraserPositionTarget - c.eraserPositionCurrent;
  return d.x * d.x + d.y * d.y <= 0.001f;
}

}  // namespace

std::vector<Vec2> SolutionReplayer::FingerSamples(std::span<const Vec2> worldPath, const Camera& camera, float speed,
                                                   double frameTime) {
  std::vector<Vec2> world;
  if (worldPath.empty()) return world;
  world.push_back(worldPath.front());
  // The lower limit keeps the walk below from looping forever when speed or frame time is zero.
  const double stepLength = std::max(1e-4, static_cast<double>(speed) * frameTime);
  double carried = 0;  // distance walked past the last sample
  for (size_t i = 1; i < worldPath.size(); ++i) {
    const Vec2 a = worldPath[i - 1], b = worldPath[i];
    const double len = glm::length(b - a);
    // The walk goes on across corners. With a step of 0.1, a first segment of 0.25 gives samples
    // at 0.1 and 0.2 and carries 0.05, so the next segment's first sample lies 0.05 past the
    // corner. A segment shorter than the rest of the step adds no sample, only its length to
    // `carried`, and a repeated point never reaches the division.
    double s = stepLength - carried;
    for (; s < len; s += stepLength) world.push_back(a + (b - a) * static_cast<float>(s / len));
    carried = len - (s - stepLength);
  }
  // The stroke must finish on the path's end, which the fixed step seldom hits. A one-point path
  // gets its point twice, so a press is still followed by a move.
  if (world.size() == 1 || glm::length(world.back() - worldPath.back()) > 1e-5f) world.push_back(worldPath.back());
  std::vector<Vec2> screen;
  screen.reserve(world.size());
  for (Vec2 w : world) {
    const Vec3 p = camera.WorldToScreenPoint(Vec3(w, 0));
    screen.emplace_back(p.x, p.y);
  }
  return screen;
}

ReplayResult SolutionReplayer::Play(const SolutionStroke& stage, const Camera& camera, const StepFn& step,
                                    const ReplaySettings& settings) {
  ErasingController* controller = FindObjectOfType<ErasingController>();
  InputSystem* input = InputSystem::Current();
  if (!controller || !input) {
    ReplayResult r;
    r.error = !controller ? "no active ErasingController" : "no input system";
    log::Error("Solution replay: {}", r.error);
    return r;
  }
  return Play(stage.points, *controller, camera, *input, step, settings);
}

ReplayResult SolutionReplayer::Play(std::span<const Vec2> worldPath, ErasingController& controller, const Camera& camera,
                                    InputSystem& input, const StepFn& step, const ReplaySettings& settings) {
  ReplayResult r;
  if (worldPath.empty()) {
    r.error = "the solution has no points";
    return r;
  }
  const StepFn frame = step ? step : StepFn([](double dt) { Engine::Get().Step(dt); });
  const std::vector<Vec2> samples = FingerSamples(worldPath, camera, settings.fingerSpeed, settings.frameTime);

  auto hit = std::make_shared<bool>(false);
  // Kept so that the game's own subscriber can be both called by the probe and restored
  // afterwards.
  std::function<void()> saved = controller.StageCompletedEvent;
  controller.StageCompletedEvent = CompletionProbe{hit, saved};
  // A frame may destroy the controller; this reference then turns null and the loops stop using
  // it.
  Ref<ErasingController> alive(&controller);

  InputInjector inject(input);
  const int finger = settings.finger;
  inject.Down(samples.front(), finger);
  // The press gets a frame of its own before the first move.
  frame(settings.frameTime), ++r.frames;
  for (size_t i = 1; i < samples.size() && alive; ++i) {
    inject.Move(samples[i], finger);
    frame(settings.frameTime), ++r.frames;
  }
  for (int k = 0; k < settings.maxSettleFrames && alive && !CaughtUp(controller); ++k)
    frame(settings.frameTime), ++r.frames;
  // Counted before the lift, since the lift can complete the stage and change the points.
  if (alive)
    if (PointDetectManager* d = PointDetectManager::Current()) d->GetResults(r.remainingValid, r.removedInvalid);
  // Sent even when the controller is gone, so the finger does not stay down in the input system.
  inject.Up(samples.back(), finger);
  frame(settings.frameTime), ++r.frames;
  r.released = true;
  r.completed = *hit;

  // Restored only if the event still holds this stroke's own probe, known by its flag. A
  // subscriber that was set during the stroke stays in place.
  if (ErasingController* c = alive.get())
    if (auto* p = c->StageCompletedEvent.target<CompletionProbe>(); p && p->hit == hit) c->StageCompletedEvent = saved;
  return r;
}

}  // namespace qv
