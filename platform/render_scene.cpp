// Renderers, the camera and the frame renderer.
#include "platform/render_scene.h"

#include <algorithm>

#include "platform/log.h"

namespace qv {

namespace {
const int kMainTex = Shader::PropertyToID("_MainTex");

// Transforms all eight corners and takes their extremes, so a rotated box gets an axis-aligned box
// that may be larger than the shape inside it.
Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  const Vec3 lo = local.Min(), hi = local.Max();
  Vec3 wlo(0), whi(0);
  for (int i = 0; i < 8; ++i) {
    // Each bit of i picks low or high on one axis: i = 5 gives hi.x, lo.y, hi.z.
    const Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w = Vec3(m * Vec4(c, 1.0f));
    // Starting from the first corner keeps the zero initial values from pulling the box towards
    // the origin.
    if (i == 0) wlo = whi = w;
    wlo = glm::min(wlo, w);
    whi = glm::max(whi, w);
  }
  // Bounds takes centre and half size: 2..6 on an axis becomes centre 4, extent 2.
  return Bounds{(wlo + whi) * 0.5f, (whi - wlo) * 0.5f};
}
}  // namespace

// ---- sprite renderer ----------------------------------------------------------------------

MaterialPtr SpriteRenderer::DefaultMaterial() {
  static MaterialPtr m = Material::Create(shader_names::kSpriteDefault);
  return m;
}

Bounds SpriteRenderer::localBounds() const {
  if (!sprite) return {};
  Bounds b = sprite->bounds();
  // Mirroring about the local origin moves the centre and leaves the extents alone: a centre x of
  // 0.5 becomes -0.5.
  if (flipX) b.center.x = -b.center.x;
  if (flipY) b.center.y = -b.center.y;
  return b;
}

Bounds SpriteRenderer::bounds() const {
  Bounds b = localBounds();
  // Deformed positions count only when there is one per sprite vertex, and they are taken as they
  // stand, without the flips. Render applies a matching size test.
  if (deformed_ && sprite && deformed_->size() == sprite->vertices().size() && !deformed_->empty()) {
    Vec3 lo = (*deformed_)[0], hi = lo;
    for (const Vec3& p : *deformed_) lo = glm::min(lo, p), hi = glm::max(hi, p);
    b = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  return TransformBounds(b, transform().LocalToWorld());
}

void SpriteRenderer::RebuildMesh() {
  // The cache key is recorded before the early return, so a missing sprite is remembered too.
  meshSprite_ = sprite.get();
  meshFlipX_ = flipX;
  meshFlipY_ = flipY;
  mesh_.Clear();
  if (!sprite) return;
  const auto& v = sprite->vertices();
  mesh_.vertices.resize(v.size());
  // A single flip reverses the triangle winding; the indices can stay as they are because
  // RasterizeMesh accepts both windings.
  for (size_t i = 0; i < v.size(); ++i) mesh_.vertices[i] = Vec3(flipX ? -v[i].x : v[i].x, flipY ? -v[i].y : v[i].y, 0);
  mesh_.uv = sprite->uv();
  mesh_.SetTriangles(std::span<const uint16_t>(sprite->triangles()));
}

void SpriteRenderer::Render(RenderTexture& target) {
  if (!sprite) return;
  // Compares the sprite's address and the flips, not the sprite's contents. This must precede the
  // deformed size test below, which relies on mesh_ matching the current sprite.
  if (meshSprite_ != sprite.get() || meshFlipX_ != flipX || meshFlipY_ != flipY) RebuildMesh();
  const Material& mat = material ? *material : *DefaultMaterial();
  // The sprite supplies the texture unless the block names another; rebuilt only on change.
  if (drawBlockVersion_ != blockVersion_ || drawBlockSource_ != sprite.get()) {
    // Works on a copy, so the sprite's texture never ends up in block_ and a later sprite can
    // supply its own.
    drawBlock_ = block_;
    if (!drawBlock_.GetTexture(kMainTex)) drawBlock_.SetTexture(kMainTex, sprite->texture());
    drawBlockVersion_ = blockVersion_;
    drawBlockSource_ = sprite.get();
  }
  // A null pointer makes the draw use the mesh's own vertices.
  const std::vector<Vec3>* pos = deformed_ && deformed_->size() == mesh_.vertices.size() ? deformed_ : nullptr;
  Graphics::DrawMesh(target, mesh_, transform().LocalToWorld(), mat, 0, &drawBlock_, color, pos);
}

// ---- mesh renderer ------------------------------------------------------------------------

Bounds MeshRenderer::bounds() const {
  auto* f = GetComponent<MeshFilter>();
  if (!f || !f->sharedMesh) return {};
  return TransformBounds(f->sharedMesh->bounds(), transform().LocalToWorld());
}

void MeshRenderer::Render(RenderTexture& target) {
  auto* f = GetComponent<MeshFilter>();
  if (!f || !f->sharedMesh) return;
  // Created on the first draw that gets this far, then shared by all mesh renderers without a
  // material.
  static MaterialPtr fallback = Material::Create(shader_names::kSkeletonDefault);
  const Material& mat = material ? *material : *fallback;
  Graphics::DrawMesh(target, *f->sharedMesh, transform().LocalToWorld(), mat, 0, &block_);
}

// ---- camera -------------------------------------------------------------------------------

Mat4 Camera::projectionMatrix() const {
  if (!orthographic) log::Warning("Camera '{}': only orthographic projection is drawn; using it", name());
  return OrthographicProjection(orthographicSize, aspect(), nearClipPlane, farClipPlane);
}

Mat4 Camera::worldToCameraMatrix() const {
  // Rotation and position only: a scaled camera object does not scale the view.
  const Transform& t = transform();
  Mat4 m = glm::translate(Mat4(1), t.position());
  const Mat4 world = t.LocalToWorld();
  Mat4 rot(1);
  // Normalising the axes removes scale: a column of length 2 becomes length 1 and keeps its
  // direction.
  for (int c = 0; c < 3; ++c) rot[c] = Vec4(glm::normalize(Vec3(world[c])), 0);
  return WorldToCameraMatrix(m * rot);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Transform& t = transform();
  // Scales by the pixel size that FrameRenderer::Render last stored in this camera, unless other
  // code has set it.
  return ScreenToWorld(viewProjectionMatrix(), t.LocalToWorld(), screen, static_cast<float>(pixelWidth),
                       static_cast<float>(pixelHeight));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToScreen(viewProjectionMatrix(), world, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
}

// The first enabled camera tagged MainCamera wins at once; failing that, the first enabled one is
// used. Null when there is no engine or no enabled camera.
Camera* Camera::main() {
  if (!Engine::Exists()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    if (c->gameObject()->tag == "MainCamera") return c;
    if (!first) first = c;
  }
  return first;
}

// ---- frame renderer -----------------------------------------------------------------------

FrameRenderer& FrameRenderer::Get() {
  static FrameRenderer f;
  return f;
}

FrameRenderer::FrameRenderer() { frame_ = RenderTexture::Create(width_, height_, 0, TextureFormat::RGBA32); }

// A size that is not positive keeps the current frame. A real change makes a new texture, so the
// old pixels are not carried over.
void FrameRenderer::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::Warning("Frame size {} x {} refused, keeping {} x {}", width, height, width_, height_);
    return;
  }
  if (width == width_ && height == height_) return;
  width_ = width, height_ = height;
  frame_ = RenderTexture::Create(width_, height_, 0, TextureFormat::RGBA32);
  frame_->name = "frame";
}

std::vector<Renderer*> FrameRenderer::CollectRenderers() {
  std::vector<Renderer*> out;
  if (!Engine::Exists()) return out;
  for (auto& go : Engine::Get().objects()) {
    // Starts from roots only, since Walk visits the descendants; starting from children as well
    // would list their renderers more than once.
    if (!go->IsAlive() || go->transform().parent() || !go->activeInHierarchy()) continue;
    go->Walk([&](GameObject& g) {
      if (!g.activeInHierarchy()) return;
      for (Renderer* r : g.GetComponents<Renderer>())
        if (r->enabled()) out.push_back(r);
    });
  }
  // The sort must be stable: renderers with equal sortingOrder keep the order in which they were
  // collected, and later ones draw on top.
  std::stable_sort(out.begin(), out.end(), [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void FrameRenderer::Render(Camera* camera) {
  if (!camera) camera = Camera::main();
  RenderTexture& f = *frame_;
  // Saved so that drawing the frame leaves the global view-projection as it was, including for the
  // hooks below.
  const Mat4 previousVP = Graphics::ViewProjection();
  if (camera) {
    camera->pixelWidth = width_;
    camera->pixelHeight = height_;
    f.Fill(camera->clearColor ? camera->backgroundColor : colors::Black);
    Graphics::SetViewProjection(camera->viewProjectionMatrix());
    for (Renderer* r : CollectRenderers()) r->Render(f);
  } else {
    f.Fill(colors::Black);
  }
  Graphics::SetViewProjection(previousVP);
  // Hooks run in the order they were added, over the finished world image, and also when there is
  // no camera and the frame is plain black.
  for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i].fn(f);
}

int FrameRenderer::AddAfterWorld(std::function<void(RenderTexture&)> hook) {
  // Stores the id before advancing it, so the value returned is the one RemoveAfterWorld must be
  // given.
  hooks_.push_back({nextId_, std::move(hook)});
  return nextId_++;
}

void FrameRenderer::RemoveAfterWorld(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void FrameRenderer::Install() {
  if (!Engine::Exists()) return;
  Engine* e = &Engine::Get();
  // Calling again for the same engine does nothing, which prevents a frame from being rendered
  // twice; a different engine gets its own hook.
  if (hookedEngine_ == e && engineHook_) return;
  engineHook_ = e->AddFrameHook(FramePhase::Render, [this] { Render(); });
  hookedEngine_ = e;
}

void FrameRenderer::Uninstall() {
  // The stored pointer is compared with the current engine before use, because the engine hooked
  // earlier may be gone. The state is cleared either way, so Install can hook again.
  if (hookedEngine_ && Engine::Exists() && &Engine::Get() == hookedEngine_) hookedEngine_->RemoveFrameHook(engineHook_);
  engineHook_ = 0;
  hookedEngine_ = nullptr;
}

}  // namespace qv
