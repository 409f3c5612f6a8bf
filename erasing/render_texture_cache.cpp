/*
 * Lends out mask textures from a flat list, using a flag to tell free entries from used ones. A
 * freed entry keeps its texture until a request of the same size takes it or the pool is cleared.
 */
#include "erasing/render_texture_cache.h"

#include "platform/core/log.h"

namespace qv {

RenderTextureStatePtr RenderTextureCache::Get(int width, int height) {
  for (const auto& s : textureStates) {
    if (!s->isUsed && s->width == width && s->height == height) {
      s->isUsed = true;
      // The pixels are not cleared here, so a reused texture still holds its last contents.
      return s;
    }
  }
  return CreateRenderTexture(width, height, true);
}

void RenderTextureCache::Free(const RenderTextureStatePtr& textureState) {
  if (textureState) textureState->isUsed = false;
}

RenderTextureStatePtr RenderTextureCache::CreateRenderTexture(int width, int height, bool usedNow) {
  auto s = std::make_shared<RenderTextureState>();
  s->texture = RenderTexture::Create(width, height, 0, TextureFormat::R8);
  s->texture->name = "mask " + std::to_string(width) + "x" + std::to_string(height);
  s->width = width;
  s->height = height;
  s->isUsed = usedNow;
  textureStates.push_back(s);
  return s;
}

void RenderTextureCache::Clear() {
  for (const auto& s : textureStates)
    if (s->texture) s->texture->Release();
  textureStates.clear();
}

void RenderTextureCache::CheckClearThreshold() {
  // Used entries count too: with a threshold of 15, 14 entries are kept and 15 are all released.
  if (static_cast<int>(textureStates.size()) >= clearThreshold) Clear();
}

void RenderTextureCache::OnDestroy() {
  SingletonComponent::OnDestroy();
  Clear();
}

QV_REGISTER_COMPONENT(RenderTextureCache)

}  // namespace qv
