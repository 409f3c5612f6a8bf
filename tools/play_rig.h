#pragma once
// The least play set-up for headless level play: the game camera, the stroke controller with
// its brush, the point detector, the mask texture pool and the audio manager, loaded from the
// content scene "PlayRig" (the game scene holds the same components). It starts levels and
// stages the way the game controller does and plays solutions through the one replayer.
#include <memory>
#include <string>

#include "erasing/erasing_controller.h"
#include "erasing/point_detect.h"
#include "erasing/render_texture_cache.h"
#include "level/level_controller.h"
#include "platform/core/content.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "tools/solution_replayer.h"

namespace qv {

class PlayRig {
 public:
  // Loads the scene into the current engine (additively; it becomes the active scene when there
  // is none, and levels are instantiated into the active scene), initialises the stroke
  // controller and runs one frame, in which the controller hands the camera matrix to the masks. Uses the current input system, or makes one. Throws ContentError when the
  // scene is broken or lacks a part.
  explicit PlayRig(const std::string& sceneName = "PlayRig");
  ~PlayRig();
  PlayRig(const PlayRig&) = delete;
  PlayRig& operator=(const PlayRig&) = delete;

  Camera& camera() const { return *camera_; }
  ErasingController& controller() const { return *controller_; }
  PointDetectManager& detector() const { return *detector_; }
  InputSystem& input() const { return *input_; }
  double frameTime = 1.0 / 60;

  void Step() { Engine::Get().Step(frameTime); }
  void Step(int frames) {
    for (int i = 0; i < frames; ++i) Step();
  }

  // Instantiates a template into the active scene and starts the level on the controller.
  // Throws ContentError for a broken template.
  GameObject* StartLevel(const Prefab& level);
  // Hands the stage's layers to the controller, as the game does at every stage start.
  void StartStage(LevelController& level, int stage);
  // What the game does once a stage is solved: the stage's objects switch.
  void CompleteStage(LevelController& level, int stage);
  // Destroys the instance and forgets its points, as the level teardown does.
  void EndLevel(GameObject* instance);

  // Plays a solution stroke through the replayer.
  ReplayResult Play(const SolutionStroke& stroke, const ReplaySettings& settings = {});

  // The whole picture as the camera sees it now (the frame renderer's target, reused).
  const RenderTexturePtr& Render();

 private:
  Ref<Camera> camera_;
  Ref<ErasingController> controller_;
  Ref<PointDetectManager> detector_;
  std::unique_ptr<InputSystem> ownInput_;
  InputSystem* input_ = nullptr;
};

}  // namespace qv
