/*
 * Sets up the play scene once and then drives levels through it in the order start level, start
 * stage, play a stroke, complete stage, end level. The constructor finds the parts and readies the
 * controller, and every later call works on those same parts. Strokes go to the solution replayer,
 * while pictures come from the shared frame renderer.
 */
#include "tools/play_rig.h"

#include "platform/core/log.h"

namespace qv {

PlayRig::PlayRig(const std::string& sceneName) {
  Engine& engine = Engine::Get();
  Scene* scene = engine.LoadScene(sceneName, true);
  // The null pointer argument only tells the lambda which type to look for; it is never read. The
  // first match in root order wins.
  auto find = [&]<class T>(T*) -> T* {
    for (GameObject* root : scene->GetRootGameObjects())
      if (T* t = root->GetComponentInChildren<T>()) return t;
    throw ContentError("scenes/" + sceneName + ".json: no active " + T::kTypeName);
  };
  controller_ = Ref<ErasingController>(find(static_cast<ErasingController*>(nullptr)));
  detector_ = Ref<PointDetectManager>(find(static_cast<PointDetectManager*>(nullptr)));
  // The camera set on the controller comes first, so strokes are projected with the one the
  // controller itself uses.
  camera_ = controller_->camera ? controller_->camera : Ref<Camera>(find(static_cast<Camera*>(nullptr)));
  input_ = InputSystem::Current();
  if (!input_) {
    ownInput_ = std::make_unique<InputSystem>(engine);
    input_ = ownInput_.get();
  }
  controller_->Initialize();
  controller_->StartLevel();
  // The controller hands the camera matrix to the masks on its first frame; stages started
  // before that would erase in the wrong place.
  Step();
}

PlayRig::~PlayRig() = default;

// The caller keeps the returned instance and hands it to EndLevel.
GameObject* PlayRig::StartLevel(const Prefab& level) {
  GameObject* instance = Instantiate(level);
  controller_->StartLevel();
  return instance;
}

void PlayRig::StartStage(LevelController& level, int stage) {
  controller_->EnableHintMode(false);
  controller_->StartStage(level.GetStage(stage).rendererMasks);
}

void PlayRig::CompleteStage(LevelController& level, int stage) { level.GetStage(stage).OnCompleted(); }

// A null instance is accepted: the points are still cleared and the texture cache still checked.
void PlayRig::EndLevel(GameObject* instance) {
  if (instance) Engine::Get().DestroyImmediate(instance);
  detector_->Clear();
  if (RenderTextureCache* cache = RenderTextureCache::Instance()) cache->CheckClearThreshold();
}

// The empty step function makes the replayer step the engine itself, with `settings.frameTime` and
// not the rig's own `frameTime`.
ReplayResult PlayRig::Play(const SolutionStroke& stroke, const ReplaySettings& settings) {
  return SolutionReplayer::Play(stroke.points, *controller_, *camera_, *input_, {}, settings);
}

// The size follows the camera on each call. The next Render draws into the same target, so read
// the picture before that.
const RenderTexturePtr& PlayRig::Render() {
  FrameRenderer& fr = FrameRenderer::Get();
  fr.SetSize(camera_->pixelWidth, camera_->pixelHeight);
  fr.Render(camera_.get());
  return fr.frame();
}

}  // namespace qv
