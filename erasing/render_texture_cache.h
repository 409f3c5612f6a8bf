#pragma once
// The pool of mask textures: single-channel render targets reused by exact size from level to
// level, dropped all at once at a level teardown when the pool has grown to a threshold.
#include <memory>
#include <vector>

#include "foundation/singleton.h"
#include "platform/render/render.h"

namespace qv {

// One pooled texture.
struct RenderTextureState {
  RenderTexturePtr texture;  // owned by the pool; released when the pool is cleared
  int width = 0;
  int height = 0;
  bool isUsed = false;
};
using RenderTextureStatePtr = std::shared_ptr<RenderTextureState>;

class RenderTextureCache : public SingletonComponent<RenderTextureCache> {
  QV_COMPONENT(RenderTextureCache)
 public:
  int clearThreshold = 15;
  std::vector<RenderTextureStatePtr> textureStates;  // creation order

  void Reflect(FieldVisitor& v) override {
    SingletonComponent::Reflect(v);
    v("clearThreshold", clearThreshold);
  }

  // The first free entry of exactly this size, else a new one; either is marked used.
  RenderTextureStatePtr Get(int width, int height);
  // Gives an entry back. An entry already dropped by a clear leaves the pool untouched.
  void Free(const RenderTextureStatePtr& textureState);
  RenderTextureStatePtr CreateRenderTexture(int width, int height, bool usedNow = false);
  // Releases every texture, used or not, and empties the pool.
  void Clear();
  // At level teardown: clears when the pool holds clearThreshold entries or more.
  void CheckClearThreshold();

  void OnDestroy() override;
};

}  // namespace qv
