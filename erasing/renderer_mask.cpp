/*
 * Accumulates the erased areas of a layer in a pooled texture by drawing the layer's mesh into it
 * with a material supplied from outside. Each variant's Initialize runs the base version first,
 * which takes the texture, then sets up the mesh and hands the texture to the layer's renderer
 * through its property block. UpdateMask draws into the texture and ResetMask wipes it, and both
 * put the previously active render target back. The projection matrix is shared by all masks, so
 * UpdateMatrix has to run again after it or the transform changes.
 */
#include "erasing/renderer_mask.h"

#include <algorithm>

#include "platform/core/log.h"

namespace qv {

namespace {
// A mask larger than this is an authoring slip; 4096 x 4096 is already 16 MiB.
constexpr int kMaxMaskSize = 4096;

// An out-of-range size is replaced, not clamped to the nearest limit: 0 and 5000 both become 512,
// while 4096 passes.
int CheckedSize(int v, const char* what, const std::string& owner) {
  if (v <= 0 || v > kMaxMaskSize) {
    log::Warning("RendererMask '{}': {} {} out of range (1..{}), 512 used", owner, what, v, kMaxMaskSize);
    return 512;
  }
  return v;
}
}  // namespace

void RendererMask::Initialize() {
  auto* pool = RenderTextureCache::Instance();
  // The held texture goes back before a new one is requested, so initialising again never ties up
  // two pool entries.
  if (maskTextureState) pool->Free(maskTextureState);
  width = CheckedSize(width, "width", gameObject()->name);
  height = CheckedSize(height, "height", gameObject()->name);
  maskTextureState = pool->Get(width, height);
}

void RendererMask::UpdateMatrix() { mvpMatrix = projectionViewMatrix * transform().LocalToWorld(); }

void RendererMask::UpdateMask() {
  // With the flag off, the matrix stays as the last UpdateMatrix call left it.
  if (transformChangedOvertime) UpdateMatrix();
  if (!uvSpaceMaskMaterial || !mesh || !maskTextureState || !maskTextureState->texture) return;
  uvSpaceMaskMaterial->SetMatrix(shaderId_MvpMatrix, mvpMatrix);
  const RenderTexturePtr previous = RenderTexture::active();
  RenderTexture::SetActive(maskTextureState->texture);
  // The model matrix is the identity because mvpMatrix already contains the layer's transform.
  if (uvSpaceMaskMaterial->SetPass(0)) Graphics::DrawMeshNow(*mesh, Mat4(1));
  RenderTexture::SetActive(previous);
}

void RendererMask::ResetMask() {
  if (!maskTextureState || !maskTextureState->texture) return;
  const RenderTexturePtr previous = RenderTexture::active();
  RenderTexture::SetActive(maskTextureState->texture);
  Graphics::Clear(false, true, colors::Clear);
  RenderTexture::SetActive(previous);
}

void RendererMask::OnDestroy() {
  // During shutdown the pool may be gone already; never create one from here.
  if (!RenderTextureCache::IsInstanceDestroyed() && maskTextureState) {
    if (auto* pool = RenderTextureCache::Existing()) pool->Free(maskTextureState);
  }
  // Dropped whether or not a pool took it back, so later calls to UpdateMask, ResetMask and
  // ShowInstead return early.
  maskTextureState.reset();
}

void RendererMask::GiveMaskTo(Renderer* renderer) {
  if (!renderer || !maskTextureState) return;
  // Stored first, because ShowInstead works on maskRenderer_.
  maskRenderer_ = Ref<Renderer>(renderer);
  ShowInstead(nullptr);
}

void RendererMask::ShowInstead(const TexturePtr& picture) {
  Renderer* renderer = maskRenderer_.get();
  if (!renderer || !maskTextureState) return;
  MaterialPropertyBlock block;
  renderer->GetPropertyBlock(block);
  block.SetTexture(shaderId_MaskTex, picture ? picture : TexturePtr(maskTextureState->texture));
  renderer->SetPropertyBlock(block);
}

// ---- variants -----------------------------------------------------------------------------

void SpriteRendererMask::Initialize() {
  RendererMask::Initialize();
  auto* sr = GetComponent<SpriteRenderer>();
  mesh.reset();  // the mesh of an earlier initialisation is this mask's own; it goes
  if (!sr || !sr->sprite) {
    log::Warning("SpriteRendererMask '{}': no sprite renderer with a sprite; nothing will be erased",
                 gameObject()->name);
    return;
  }
  const Sprite& sp = *sr->sprite;
  auto m = std::make_shared<Mesh>();
  m->name = gameObject()->name + " mask mesh";
  // Flip as the renderer draws it, so the mask lands where the picture is.
  m->vertices.reserve(sp.vertices().size());
  for (const Vec2& v : sp.vertices()) m->vertices.emplace_back(sr->flipX ? -v.x : v.x, sr->flipY ? -v.y : v.y, 0.0f);
  // Only positions are flipped: with flipX a vertex at (2, 1) moves to (-2, 1) but keeps its
  // texture coordinate, so it still marks its own part of the picture.
  m->SetUVs(0, sp.uv());
  m->SetTriangles(std::span<const uint16_t>(sp.triangles()));
  m->RecalculateBounds();
  mesh = std::move(m);
  GiveMaskTo(sr);
}

void SkeletonAnimationMask::Initialize() {
  RendererMask::Initialize();
  auto* filter = GetComponent<MeshFilter>();
  mesh = filter ? filter->sharedMesh : nullptr;  // shared with the skeleton, never released here
  if (!mesh)
    log::Warning("SkeletonAnimationMask '{}': no generated mesh in the mesh filter; nothing will be erased",
                 gameObject()->name);
  GiveMaskTo(GetComponent<MeshRenderer>());
}

void SpriteSkinMask::Initialize() {
  RendererMask::Initialize();
  if (!spriteSkin) spriteSkin = Ref<SpriteSkin>(GetComponent<SpriteSkin>());
  if (!spriteRenderer) spriteRenderer = Ref<SpriteRenderer>(GetComponent<SpriteRenderer>());
  // The skin was given the buffer's address, so it must let go before the buffer is emptied and
  // the mesh replaced.
  if (SpriteSkin* old = spriteSkin.get()) old->RemoveDeformTarget(&vertexBuffer);
  mesh.reset();
  std::vector<Vec3>().swap(vertexBuffer);
  SpriteRenderer* sr = spriteRenderer.get();
  if (!sr || !sr->sprite) {
    log::Warning("SpriteSkinMask '{}': no sprite renderer with a sprite; nothing will be erased", gameObject()->name);
    return;
  }
  const Sprite& sp = *sr->sprite;
  auto m = std::make_shared<Mesh>();
  m->name = gameObject()->name + " skin mask mesh";
  m->MarkDynamic();
  vertexBuffer.assign(sp.uv().size(), Vec3(0));
  m->SetVertices(vertexBuffer);
  m->SetTriangles(std::span<const uint16_t>(sp.triangles()));
  m->SetUVs(0, sp.uv());
  m->RecalculateBounds();
  mesh = std::move(m);
  GiveMaskTo(sr);
  if (SpriteSkin* skin = spriteSkin.get()) {
    // Registered last, once the buffer has its final size and the mesh exists, since the skin
    // receives pointers to both.
    skin->AddDeformTarget(&vertexBuffer, mesh.get());
  } else {
    log::Warning("SpriteSkinMask '{}': no sprite skin; the mask keeps the rest shape", gameObject()->name);
    // Stops at the shorter of the two lists; entries without a sprite vertex stay at the origin.
    for (size_t i = 0; i < vertexBuffer.size() && i < sp.vertices().size(); ++i) vertexBuffer[i] = Vec3(sp.vertices()[i], 0);
    mesh->SetVertices(vertexBuffer);
    mesh->RecalculateBounds();
  }
}

void SpriteSkinMask::OnDestroy() {
  RendererMask::OnDestroy();
  if (SpriteSkin* skin = spriteSkin.get()) skin->RemoveDeformTarget(&vertexBuffer);
  std::vector<Vec3>().swap(vertexBuffer);
}

QV_REGISTER_COMPONENT(SpriteRendererMask)
QV_REGISTER_COMPONENT(SkeletonAnimationMask)
QV_REGISTER_COMPONENT(SpriteSkinMask)

}  // namespace qv
