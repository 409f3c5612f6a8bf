#pragma once
// The level authors' preview tools: GenerateLevelScreenShot walks a range of level templates and
// writes one PNG per level, named by its design number, reduced by averaging from a camera
// picture of twice the size; SaveRenderTexture writes what the main camera sees on the space
// key (authoring runs only); and the data shapes of the editor-side icon and description tools.
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "level/level_controller.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/render/render_scene.h"

namespace qv {

class GenerateLevelScreenShot : public Component {
  QV_COMPONENT(GenerateLevelScreenShot)
 public:
  Ref<Camera> camera;
  MaterialPtr material;
  std::vector<int> textureSize{270, 480};  // width, height of a preview
  std::shared_ptr<LevelCollection> levelCollection;
  int minIndex = 1;
  int maxIndex = 300;
  // Where the previews go; a relative folder is under the working folder.
  std::string outputFolder = "LevelPreview/";
  RenderTexturePtr rt;
  RenderTexturePtr cameraTarget;
  Mesh mesh;

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void OnDestroy() override;
  void Generate();

  // Results of the last routine, for the tool's report.
  std::vector<std::filesystem::path> written;
  std::vector<std::string> failures;
  bool running() const { return running_; }

 private:
  Routine GenerateRoutine();
  bool running_ = false;
};

class SaveRenderTexture : public Component {
  QV_COMPONENT(SaveRenderTexture)
 public:
  RenderTexturePtr renderTexture;
  std::string path = "SavedScreen.png";

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("path", path);
  }
  void Awake() override;
  void OnDestroy() override { renderTexture.reset(); }
  void Update() override;
  // False (logged with the path) when nothing was written.
  bool SaveTexture();
};

// The render target read back into an image of `format` and written as PNG to `path`, the
// folder created first. False, with the reason and the path logged, when it cannot be written.
bool WriteTargetPng(const RenderTexture& target, TextureFormat format, const std::filesystem::path& path,
                    std::string* error = nullptr);

// ---- data shapes of the editor-side tools ----------------------------------------------------

class SaveLevelIcons : public Component {
  QV_COMPONENT(SaveLevelIcons)
 public:
  std::shared_ptr<LevelCollection> levelCollection;
  int levelLowerBound = 1;
  int levelUpperBound = 250;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("levelCollection", levelCollection);
    v("levelLowerBound", levelLowerBound);
    v("levelUpperBound", levelUpperBound);
  }
};

struct LevelDescriptionData {
  int levelGame = 0;
  int levelDesign = 0;
  std::string text;
  void Reflect(FieldVisitor& v) {
    v("levelGame", levelGame);
    v("levelDesign", levelDesign);
    v("text", text);
  }
};

struct Wrapper {
  std::vector<LevelDescriptionData> datas;
  void Reflect(FieldVisitor& v) { v("datas", datas); }
};

class GenerateLevelDescription : public Component {
  QV_COMPONENT(GenerateLevelDescription)
 public:
  std::shared_ptr<LevelCollection> levelCollection;
  std::vector<LevelDescriptionData> datas;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("levelCollection", levelCollection);
    v("datas", datas);
  }
};

}  // namespace qv
