// Renderers, the camera and the frame renderer.
#include "platform/render/render_scene.h"

#include <algorithm>
#include <cstring>

#include "platform/render/render_raster.h"

#include "platform/core/log.h"

namespace qv {

namespace {
// Finds the enabled renderers in the object tree, orders them by sortingOrder and draws them into
// a target through Graphics::DrawMesh. FrameRenderer::Render first serves cameras that have their
// own texture, then draws one camera into the shared frame, and last runs the after-world hooks on
// it. With the layer cache on, it keeps the pixels left by the leading renderers whose draw keys
// stopped changing, and later frames resume from that copy. An AppendDrawKey that returns true
// must therefore cover whatever can alter its renderer's pixels. The view-projection is global
// state, saved and restored around camera drawing.
const int kMainTex = Shader::PropertyToID("_MainTex");

Bounds TransformBounds(const Bounds& local, const Mat4& m) {
  const Vec3 lo = local.Min(), hi = local.Max();
  Vec3 wlo(0), whi(0);
  for (int i = 0; i < 8; ++i) {
    // The bits of i choose the corner: 5 is binary 101, so high x, low y, high z. All eight are
    // needed because a rotation can make a different corner the extreme one.
    const Vec3 c((i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z);
    const Vec3 w = Vec3(m * Vec4(c, 1.0f));
    // Starting from a real corner keeps the world origin from being counted into the box.
    if (i == 0) wlo = whi = w;
    wlo = glm::min(wlo, w);
    whi = glm::max(whi, w);
  }
  return Bounds{(wlo + whi) * 0.5f, (whi - wlo) * 0.5f};
}
}  // namespace

// ---- sprite renderer ----------------------------------------------------------------------

MaterialPtr SpriteRenderer::DefaultMaterial() {
  // Made on the first call, not at start-up: the Material constructor looks its shader up once, so
  // the shader has to be registered by then.
  static MaterialPtr m = Material::Create(shader_names::kSpriteDefault);
  return m;
}

Bounds SpriteRenderer::localBounds() const {
  if (!sprite) return {};
  Bounds b = sprite->bounds();
  // Flipping mirrors about the local origin, so only the centre changes sign: a box centred on x =
  // 0.5 moves to -0.5 with the same extents.
  if (flipX) b.center.x = -b.center.x;
  if (flipY) b.center.y = -b.center.y;
  return b;
}

Bounds SpriteRenderer::bounds() const {
  Bounds b = localBounds();
  // Takes deformed positions on the same condition as Render, a matching vertex count, and reads
  // them unflipped because Render also draws them as they are. The test for empty guards the read
  // of the first element.
  if (deformed_ && sprite && deformed_->size() == sprite->vertices().size() && !deformed_->empty()) {
    Vec3 lo = (*deformed_)[0], hi = lo;
    for (const Vec3& p : *deformed_) lo = glm::min(lo, p), hi = glm::max(hi, p);
    b = Bounds{(lo + hi) * 0.5f, (hi - lo) * 0.5f};
  }
  return TransformBounds(b, transform().LocalToWorld());
}

void SpriteRenderer::RebuildMesh() {
  // Remembers what the mesh was built from, even when there is no sprite, so that Render can tell
  // when to rebuild.
  meshSprite_ = sprite.get();
  meshFlipX_ = flipX;
  meshFlipY_ = flipY;
  mesh_.Clear();
  if (!sprite) return;
  const auto& v = sprite->vertices();
  mesh_.vertices.resize(v.size());
  // Only positions are mirrored, so the picture turns with them. The reversed winding does no
  // harm, as the rasteriser swaps two corners of a triangle with negative area.
  for (size_t i = 0; i < v.size(); ++i) mesh_.vertices[i] = Vec3(flipX ? -v[i].x : v[i].x, flipY ? -v[i].y : v[i].y, 0);
  mesh_.uv = sprite->uv();
  mesh_.SetTriangles(std::span<const uint16_t>(sprite->triangles()));
}

void SpriteRenderer::Render(RenderTexture& target) {
  if (!sprite) return;
  if (meshSprite_ != sprite.get() || meshFlipX_ != flipX || meshFlipY_ != flipY) RebuildMesh();
  const Material& mat = material ? *material : *DefaultMaterial();
  // The sprite supplies the texture unless the block names another; rebuilt only on change.
  if (drawBlockVersion_ != blockVersion_ || drawBlockSource_ != sprite.get()) {
    // A copy, so that the sprite's texture never ends up in the caller's own block_, where it
    // would outlast a change of sprite.
    drawBlock_ = block_;
    if (!drawBlock_.GetTexture(kMainTex)) drawBlock_.SetTexture(kMainTex, sprite->texture());
    drawBlockVersion_ = blockVersion_;
    drawBlockSource_ = sprite.get();
  }
  // Compared after any rebuild, so the count is that of the current sprite. Null makes DrawMesh
  // use the mesh's own vertices.
  const std::vector<Vec3>* pos = deformed_ && deformed_->size() == mesh_.vertices.size() ? deformed_ : nullptr;
  Graphics::DrawMesh(target, mesh_, transform().LocalToWorld(), mat, 0, &drawBlock_, color, pos);
}

namespace {
// Packs the bits of two floats into each word, so 4 floats take 2 words and 16 take 8; an odd last
// float leaves the low half zero. Comparing bits means that a NaN equals itself, while 0 and -0
// count as a change.
void AppendFloats(std::vector<uint64_t>& key, const float* f, int n) {
  for (int i = 0; i < n; i += 2) {
    uint32_t a = 0, b = 0;
    std::memcpy(&a, f + i, 4);
    if (i + 1 < n) std::memcpy(&b, f + i + 1, 4);
    key.push_back((static_cast<uint64_t>(a) << 32) | b);
  }
}
}  // namespace

// Writes down what this renderer would draw from, for comparison with earlier frames. False ends
// the run of renderers that can be kept, so this one and those after it are drawn every frame.
bool SpriteRenderer::AppendDrawKey(std::vector<uint64_t>& key) const {
  if (deformed_) return false;  // a deformer rewrites its positions without telling
  const Material* mat = material ? material.get() : DefaultMaterial().get();
  key.push_back(reinterpret_cast<uintptr_t>(this));
  // An address can be reused once an object is destroyed; the instance id tells the newcomer from
  // the old one.
  key.push_back(static_cast<uint64_t>(static_cast<uint32_t>(GetInstanceID())));
  key.push_back(reinterpret_cast<uintptr_t>(sprite.get()));
  if (sprite) {
    // Catches a sprite changed in place, which keeps its address.
    key.push_back(sprite->version());
    // The qualifier is needed: the member function of the same name would hide the free one.
    qv::AppendDrawKey(key, sprite->texture().get());
  }
  key.push_back((flipX ? 1u : 0u) | (flipY ? 2u : 0u));
  AppendFloats(key, &color.r, 4);
  const Mat4 m = transform().LocalToWorld();
  AppendFloats(key, &m[0][0], 16);
  key.push_back(reinterpret_cast<uintptr_t>(mat));
  key.push_back(reinterpret_cast<uintptr_t>(mat->shader()));
  mat->AppendDrawKey(key);
  block_.AppendDrawKey(key);
  return true;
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
  // One material shared by the mesh renderers that have none, made at the first such draw.
  static MaterialPtr fallback = Material::Create(shader_names::kSkeletonDefault);
  const Material& mat = material ? *material : *fallback;
  Graphics::DrawMesh(target, *f->sharedMesh, transform().LocalToWorld(), mat, 0, &block_);
}

// ---- camera -------------------------------------------------------------------------------

void Camera::SyncPixelSize() {
  // Screen and world conversions use these sizes, so they follow the surface the camera draws to:
  // its own texture, else the frame.
  if (targetTexture) {
    pixelWidth = targetTexture->width();
    pixelHeight = targetTexture->height();
    return;
  }
  pixelWidth = FrameRenderer::Get().width();
  pixelHeight = FrameRenderer::Get().height();
}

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
  // The first three columns are the object's axes, and their lengths are its scale. Normalising
  // drops it: (0, 2, 0) becomes (0, 1, 0).
  for (int c = 0; c < 3; ++c) rot[c] = Vec4(glm::normalize(Vec3(world[c])), 0);
  return WorldToCameraMatrix(m * rot);
}

Vec3 Camera::ScreenToWorldPoint(Vec3 screen) const {
  const Transform& t = transform();
  return ScreenToWorld(viewProjectionMatrix(), t.LocalToWorld(), screen, static_cast<float>(pixelWidth),
                       static_cast<float>(pixelHeight));
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
  return WorldToScreen(viewProjectionMatrix(), world, static_cast<float>(pixelWidth), static_cast<float>(pixelHeight));
}

Camera* Camera::main() {
  if (!Engine::Exists()) return nullptr;
  Camera* first = nullptr;
  for (Camera* c : FindObjectsOfType<Camera>()) {
    if (!c->enabled()) continue;
    // Tested before the texture check, so an enabled camera with this tag wins even when it has
    // its own texture. Without one, the first enabled camera that draws to the frame is taken.
    if (c->gameObject()->tag == "MainCamera") return c;
    if (c->targetTexture) continue;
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

void FrameRenderer::SetSize(int width, int height) {
  if (width <= 0 || height <= 0) {
    log::Warning("Frame size {} x {} refused, keeping {} x {}", width, height, width_, height_);
    return;
  }
  if (width == width_ && height == height_) return;
  width_ = width, height_ = height;
  // A new texture replaces the old, so callers should fetch the frame again after a resize. Kept
  // layers cannot leak in, as size and texture address are part of the draw key.
  frame_ = RenderTexture::Create(width_, height_, 0, TextureFormat::RGBA32);
  frame_->name = "frame";
}

namespace {
// Depth first, each object before its children, as GameObject::Walk goes; an inactive object's
// children are inactive too. Allocates only where an object holds a renderer.
void CollectFrom(GameObject& g, std::vector<Renderer*>& out) {
  if (!g.activeInHierarchy()) return;
  for (const auto& c : g.components()) {
    if (!dynamic_cast<Renderer*>(c.get())) continue;
    for (Renderer* r : g.GetComponents<Renderer>())
      if (r->enabled()) out.push_back(r);
    // The inner loop has already added all of this object's renderers; carrying on would add them
    // again, giving four entries for an object with two.
    break;
  }
  for (Transform* t : g.transform().children()) CollectFrom(*t->gameObject(), out);
}

void Collect(std::vector<Renderer*>& out) {
  out.clear();
  if (!Engine::Exists()) return;
  for (auto& go : Engine::Get().objects()) {
    // Only active roots start a walk. Children are reached through their parents and would
    // otherwise be collected twice.
    if (!go->IsAlive() || go->transform().parent() || !go->activeInHierarchy()) continue;
    CollectFrom(*go, out);
  }
  // Strictly less, with stable sorts below, so equal orders stay in tree order: A = 1, B = 0, C =
  // 0 is drawn as B, C, A.
  auto before = [](Renderer* a, Renderer* b) { return a->sortingOrder < b->sortingOrder; };
  if (out.size() > 64) {
    std::stable_sort(out.begin(), out.end(), before);
    return;
  }
  // Few renderers: a stable insertion sort, without the merge buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && before(out[j], out[j - 1]); --j) std::swap(out[j], out[j - 1]);
}
}  // namespace

std::vector<Renderer*> FrameRenderer::CollectRenderers() {
  std::vector<Renderer*> out;
  Collect(out);
  return out;
}

// The copy is checked against its own keys before use, so frames drawn in full meanwhile
// leave it valid.
void FrameRenderer::SetLayerCache(bool on) { layerCache_ = on; }

// Counts the leading parts that are equal in both lists; part n is the words from ends[n - 1] up
// to ends[n]. With ends 3, 5, 9 against 3, 5, 8 and equal words up to 5, the result is 2. Equal
// earlier ends mean that `from` fits both lists.
size_t FrameRenderer::CommonParts(const DrawKeys& a, const DrawKeys& b) {
  size_t n = 0;
  while (n < a.ends.size() && n < b.ends.size() && a.ends[n] == b.ends[n]) {
    const size_t from = n ? a.ends[n - 1] : 0;
    if (!std::equal(a.words.begin() + from, a.words.begin() + a.ends[n], b.words.begin() + from)) break;
    ++n;
  }
  return n;
}

// Keys this frame's renderers (up to the first that cannot be keyed), puts back the kept
// layers when they are still what would be drawn (else clears), and decides whether to keep
// a longer run this time. Returns how many renderers the frame already holds.
size_t FrameRenderer::StartFromKeptLayers(const std::vector<Renderer*>& renderers, const Color& clear, const Mat4& vp) {
  RenderTexture& f = *frame_;
  keys_.Clear();
  // Part 0 holds what affects the whole picture: size, texture, raster paths, clear colour and
  // view-projection. A change here rules out every kept layer. Renderer k then has part k + 1.
  keys_.words.push_back((static_cast<uint64_t>(width_) << 32) | static_cast<uint32_t>(height_));
  keys_.words.push_back(reinterpret_cast<uintptr_t>(frame_.get()));
  keys_.words.push_back((raster::ReferencePaths() ? 1u : 0u) | (raster::VectorPaths() ? 2u : 0u));
  AppendFloats(keys_.words, &clear.r, 4);
  AppendFloats(keys_.words, &vp[0][0], 16);
  keys_.ends.push_back(keys_.words.size());
  for (Renderer* r : renderers) {
    const size_t mark = keys_.words.size();
    if (!r->AppendDrawKey(keys_.words)) {
      // Drops words the renderer may have added before giving up, so that the list ends on a whole
      // part.
      keys_.words.resize(mark);
      break;
    }
    keys_.ends.push_back(keys_.words.size());
  }
  // Renderers unchanged since the last frame, and whether the kept copy still holds.
  const size_t common = CommonParts(keys_, lastKeys_);
  // Part 0 is not a renderer: 4 common parts mean 3 unchanged renderers.
  const size_t stable = common > 0 ? common - 1 : 0;
  const size_t bytes = static_cast<size_t>(f.stride()) * f.height();
  // The copy is usable only if part 0 and each renderer painted into it still match, hence the +
  // 1. The byte count must agree as well, since the copy below writes that many.
  const bool hit = keptCount_ > 0 && keptPixels_.size() == bytes && CommonParts(keys_, keptKeys_) >= keptCount_ + 1;
  size_t start = 0;
  if (hit) {
    std::memcpy(f.RawData(), keptPixels_.data(), bytes);
    // The dirty area has to describe the restored pixels, not what the last frame drew on top of
    // them.
    f.ResetDirty();
    f.MarkDirty(keptDirty_);
    start = keptCount_;
  } else {
    keptCount_ = 0;
    f.Fill(clear);
  }
  // Copies again only for a longer run: resuming at 2 with 5 unchanged asks for a copy after the
  // fifth renderer, while 5 and 5 asks for none. Zero means no copy, as Render compares it with i
  // + 1.
  keepAfter_ = stable > start ? stable : 0;
  // From here lastKeys_ holds this frame's keys, which KeepLayers relies on, and keys_ takes over
  // the old storage for reuse.
  std::swap(lastKeys_, keys_);
  return start;
}

// Must run right after renderer number `count` has drawn and before the next one, because it
// copies the frame as it stands.
void FrameRenderer::KeepLayers(size_t count) {
  const RenderTexture& f = *frame_;
  keptPixels_.assign(f.data(), f.data() + static_cast<size_t>(f.stride()) * f.height());
  keptDirty_ = f.dirtyRect();
  keptCount_ = count;
  keptKeys_ = lastKeys_;  // this frame's
}

void FrameRenderer::RenderCamera(Camera& camera, RenderTexture& target) {
  const Mat4 previousVP = Graphics::ViewProjection();
  // Set before the matrix is taken, so that whatever the projection derives from the pixel size
  // fits this target. SyncPixelSize at the end puts back the camera's usual size.
  camera.pixelWidth = target.width();
  camera.pixelHeight = target.height();
  Graphics::SetViewProjection(camera.viewProjectionMatrix());
  Collect(targetRenderers_);
  target.Fill(camera.clearColor ? camera.backgroundColor : colors::Black);
  for (Renderer* r : targetRenderers_) r->Render(target);
  Graphics::SetViewProjection(previousVP);
  camera.SyncPixelSize();
}

// Cameras with textures go first, so a renderer in the main frame that shows such a texture gets
// this frame's picture. A null camera means Camera::main(); if there is none, the frame is black
// and the hooks still run.
void FrameRenderer::Render(Camera* camera) {
  if (Engine::Exists())
    for (Camera* c : FindObjectsOfType<Camera>())
      if (c->enabled() && c->targetTexture) RenderCamera(*c, *c->targetTexture);
  if (!camera) camera = Camera::main();
  RenderTexture& f = *frame_;
  const Mat4 previousVP = Graphics::ViewProjection();
  keptLayers_ = 0;
  if (camera) {
    camera->pixelWidth = width_;
    camera->pixelHeight = height_;
    const Color clear = camera->clearColor ? camera->backgroundColor : colors::Black;
    const Mat4 vp = camera->viewProjectionMatrix();
    Graphics::SetViewProjection(vp);
    Collect(renderers_);
    size_t i = 0;
    if (layerCache_) {
      // Skips the renderers already in the restored picture: with 6 of 10 kept, the loop draws
      // only 6 to 9.
      i = keptLayers_ = StartFromKeptLayers(renderers_, clear, vp);
    } else {
      f.Fill(clear);
    }
    for (; i < renderers_.size(); ++i) {
      renderers_[i]->Render(f);
      if (layerCache_ && keepAfter_ == i + 1) KeepLayers(i + 1);
    }
  } else {
    f.Fill(colors::Black);
  }
  Graphics::SetViewProjection(previousVP);
  // Hooks run in the order they were added, after the view-projection has been restored.
  for (size_t i = 0; i < hooks_.size(); ++i) hooks_[i].fn(f);
}

int FrameRenderer::AddAfterWorld(std::function<void(RenderTexture&)> hook) {
  // Ids come from a counter, not from positions, so removing one hook leaves the other ids valid.
  hooks_.push_back({nextId_, std::move(hook)});
  return nextId_++;
}

void FrameRenderer::RemoveAfterWorld(int id) {
  std::erase_if(hooks_, [id](const Hook& h) { return h.id == id; });
}

void FrameRenderer::Install() {
  if (!Engine::Exists()) return;
  Engine* e = &Engine::Get();
  // A second Install on the same engine does nothing, as another hook would render each frame
  // twice. A different engine gets a hook of its own.
  if (hookedEngine_ == e && engineHook_) return;
  engineHook_ = e->AddFrameHook(FramePhase::Render, [this] { Render(); });
  hookedEngine_ = e;
}

void FrameRenderer::Uninstall() {
  // The stored engine may be gone, so its address is compared with the live engine before it is
  // used. The fields are cleared either way, which lets Install hook again.
  if (hookedEngine_ && Engine::Exists() && &Engine::Get() == hookedEngine_) hookedEngine_->RemoveFrameHook(engineHook_);
  engineHook_ = 0;
  hookedEngine_ = nullptr;
}

}  // namespace qv
