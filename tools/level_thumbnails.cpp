/*
 * Turns camera pictures into PNG files in two ways. The generator instantiates level templates one
 * by one, lets its camera draw each at double size, shrinks that picture through the assigned
 * material and saves it under the level's design id. Its Start must run before Generate, since it
 * creates the targets and the quad that the routine draws with. The screenshot component instead
 * renders the main camera on demand into a texture of its own. Both finish in WriteTargetPng.
 */
#include "tools/level_thumbnails.h"

#include <algorithm>

#include "erasing/point_detect.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/render/image.h"
#include "platform/render/render_raster.h"
#include "platform/ui/ui.h"

namespace qv {

QV_REGISTER_COMPONENT(GenerateLevelScreenShot)
QV_REGISTER_OPERATION(GenerateLevelScreenShot, Generate)
QV_REGISTER_COMPONENT(SaveRenderTexture)
QV_REGISTER_COMPONENT(SaveLevelIcons)
QV_REGISTER_COMPONENT(GenerateLevelDescription)

namespace {

// Each preview pixel is the mean of the 2 x 2 camera pixels under it: a preview pixel's centre
// falls on the corner the four share, where the bilinear read weighs them equally.
class DownsampleShader : public Shader {
 public:
  // For a 270 pixel wide preview of a 540 pixel picture, the first pixel's centre is at u = 0.5 /
  // 270, exactly 1.0 camera pixels in, on the border between the first two.
  DownsampleShader() : Shader("Quorvel/Downsample2x") {}
  void Draw(const DrawCall& c) const override {
    const TexturePtr tex = c.Texture(Shader::PropertyToID("_MainTex"));
    if (!tex || !tex->IsCreated() || tex->width() == 0) return;
    const TextureFormat fmt = c.target->format();
    const int n = BytesPerPixel(fmt);
    raster::RasterizeMesh(c, c.viewProjection * c.model, [&](int, int, const raster::Varyings& v, uint8_t* px) {
      const Color s = tex->Sample({v.u, v.v});
      // Writes one byte per channel, so a target of three bytes per pixel simply gets no alpha.
      for (int i = 0; i < n; ++i) px[i] = raster::ToByte(s[i]);
    });
  }
};

}  // namespace

QV_REGISTER_SHADER(DownsampleShader)

bool WriteTargetPng(const RenderTexture& target, TextureFormat format, const std::filesystem::path& path,
                    std::string* error) {
  // Returns false so that each failing step can log, fill the optional error text and leave in one
  // statement.
  auto fail = [&](const std::string& why) {
    log::Error("Cannot write {}: {}", path.string(), why);
    if (error) *error = why;
    return false;
  };
  // Read back into an image of the asked format, as the store would encode it.
  Texture image(target.width(), target.height(), format);
  for (int y = 0; y < target.height(); ++y)
    for (int x = 0; x < target.width(); ++x) image.SetPixel(x, y, target.GetPixel(x, y));
  std::error_code ec;
  // A bare file name has no parent folder, so there is nothing to create. The error code overload
  // reports failure without throwing, and a folder that already exists is no error.
  if (path.has_parent_path()) {
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec) return fail("cannot create the folder " + path.parent_path().string() + ": " + ec.message());
  }
  if (!WritePng(path.string(), image)) return fail("the PNG could not be written");
  return true;
}

// ---- the generator -------------------------------------------------------------------------

void GenerateLevelScreenShot::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("camera", camera);
  v("material", material);
  v("textureSize", textureSize);
  v("levelCollection", levelCollection);
  v("minIndex", minIndex);
  v("maxIndex", maxIndex);
  v("outputFolder", outputFolder);
}

void GenerateLevelScreenShot::Start() {
  if (textureSize.size() != 2 || textureSize[0] <= 0 || textureSize[1] <= 0) {
    log::Error("GenerateLevelScreenShot: textureSize must be two sizes above 0; using 270 x 480");
    textureSize = {270, 480};
  }
  const int w = textureSize[0], h = textureSize[1];
  // Twice the preview size each way, which the 2 x 2 averaging depends on: 270 x 480 previews come
  // from a 540 x 960 picture.
  cameraTarget = RenderTexture::Create(2 * w, 2 * h, 16, TextureFormat::RGBA32);
  cameraTarget->filterMode = FilterMode::Bilinear;
  if (Camera* c = camera.get()) c->targetTexture = cameraTarget;
  else log::Error("GenerateLevelScreenShot: no camera; previews would be empty");
  rt = RenderTexture::Create(w, h, 16, TextureFormat::RGBA32);
  // A quad from -1 to 1 with texture coordinates 0 to 1, split into two triangles along the
  // diagonal from top left to bottom right.
  const Vec3 vertices[] = {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}};
  const Vec2 uvs[] = {{0, 0}, {0, 1}, {1, 1}, {1, 0}};
  const uint32_t triangles[] = {0, 1, 3, 1, 2, 3};
  mesh.SetVertices(vertices);
  mesh.SetUVs(0, uvs);
  mesh.SetTriangles(triangles);
}

void GenerateLevelScreenShot::OnDestroy() {
  // Released only if the camera still draws into this target, so a target set by someone else in
  // the meantime stays.
  if (Camera* c = camera.get(); c && c->targetTexture == cameraTarget) c->targetTexture.reset();
  cameraTarget.reset();
}

void GenerateLevelScreenShot::Generate() {
  written.clear();
  failures.clear();
  running_ = true;
  StartRoutine(GenerateRoutine());
}

// Spreads the work over frames, because the camera needs one to draw each new level. A level
// already in the scene goes first, or it could appear in the previews.
Routine GenerateLevelScreenShot::GenerateRoutine() {
  if (LevelController* present = Engine::Get().FindObjectOfType<LevelController>())
    Engine::Get().DestroyImmediate(present->gameObject());
  else log::Warning("GenerateLevelScreenShot: no level in the scene to remove first");
  const std::vector<std::shared_ptr<Prefab>> none;
  const auto& templates = levelCollection ? levelCollection->levelPrefabs : none;
  const int end = std::min(static_cast<int>(templates.size()), maxIndex);
  // The limits are 1-based and inclusive: 3 to 5 visits indices 2, 3 and 4. Indices below zero and
  // empty slots are skipped, and without a collection the loop doesn't run.
  for (int i = minIndex - 1; i < end; ++i) {
    if (i < 0 || !templates[static_cast<size_t>(i)]) continue;
    GameObject* instance = Instantiate(*templates[static_cast<size_t>(i)]);
    co_await NextFrame{};  // the camera draws it into cameraTarget

    // Clearing and drawing act on the active target, so the previous one is remembered and put
    // back afterwards.
    const RenderTexturePtr previous = RenderTexture::active();
    RenderTexture::SetActive(rt);
    Graphics::Clear(false, true, Color(0, 0, 0, 0));
    if (material) {
      material->SetTexture("_MainTex", cameraTarget);
      if (material->SetPass(0)) Graphics::DrawMeshNow(mesh, Mat4(1));
    }
    RenderTexture::SetActive(previous);

    LevelController* level = instance->GetComponent<LevelController>();
    // Read before the instance is destroyed. A template without a controller on its root falls
    // back to its 1-based position; design ids must differ, or two levels share one file name.
    const int design = level ? level->designId : i + 1;
    const std::filesystem::path file = std::filesystem::path(outputFolder) / (std::to_string(design) + ".png");
    std::string error;
    if (WriteTargetPng(*rt, TextureFormat::RGBA32, file, &error)) written.push_back(file);
    else failures.push_back(file.string() + ": " + error);

    // Destroyed at once, with the detector's points cleared, so that nothing of this level carries
    // over into the next picture.
    Engine::Get().DestroyImmediate(instance);
    if (PointDetectManager* points = PointDetectManager::Current()) points->Clear();
    co_await NextFrame{};
  }
  running_ = false;
}

// ---- screenshots ---------------------------------------------------------------------------

void SaveRenderTexture::Awake() {
  // Sized once from the renderer, with at least one pixel each way in case it reports zero.
  renderTexture = RenderTexture::Create(std::max(1, FrameRenderer::Get().width()),
                                        std::max(1, FrameRenderer::Get().height()), 32, TextureFormat::RGBA32);
}

void SaveRenderTexture::Update() {
  if (Input::GetKeyDown(KeyCode::Space)) SaveTexture();
}

bool SaveRenderTexture::SaveTexture() {
  Camera* main = Camera::main();
  if (!main || !renderTexture) {
    log::Warning("SaveRenderTexture: no main camera; {} not written", path);
    return false;
  }
  const RenderTexturePtr own = main->targetTexture;
  main->targetTexture = renderTexture;
  FrameRenderer::Get().RenderCamera(*main, *renderTexture);
  // The camera gets its own target back before the file is written, so a failed write can't leave
  // it drawing into the screenshot texture.
  main->targetTexture = own;
  if (!WriteTargetPng(*renderTexture, TextureFormat::RGB24, path)) return false;
  log::Info("Saved the camera's picture to {}", path);
  return true;
}

}  // namespace qv
