#pragma once
// An erasable layer's mask: a single-channel texture in the layer's own texture space that
// accumulates the screen-space brush target of every erase pass. The layer's material reads
// it as "_MaskTex" and hides what has been rubbed away; since it lives in texture space it
// stays on the picture when the layer moves or animates.
#include <vector>

#include "erasing/render_texture_cache.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"
#include "platform/render/skeletal.h"

namespace qv {

class RendererMask : public Component {
 public:
  int width = 512;
  int height = 512;
  bool transformChangedOvertime = false;
  MaterialPtr uvSpaceMaskMaterial;  // assigned by the stroke controller at each stage start
  RenderTextureStatePtr maskTextureState;
  MeshPtr mesh;  // layer geometry, layer texture coordinates on UV channel 0
  Mat4 mvpMatrix{1};

  static inline const int shaderId_MvpMatrix = Shader::PropertyToID("_MVPMatrix");
  static inline const int shaderId_MaskTex = Shader::PropertyToID("_MaskTex");
  // Projection x world-to-camera of the game camera; written once by the stroke controller.
  static inline Mat4 projectionViewMatrix{1};

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("width", width);
    v("height", height);
    v("transformChangedOvertime", transformChangedOvertime);
    v("uvSpaceMaskMaterial", uvSpaceMaskMaterial);
  }

  // Takes a pool texture (giving back one held from before); variants then provide the mesh
  // and hand the texture to their renderer.
  virtual void Initialize();
  void UpdateMatrix();
  // Adds the current brush target into the mask.
  void UpdateMask();
  // Clears the mask: the layer shows intact.
  void ResetMask();
  void OnDestroy() override;

  RenderTexture* maskTexture() const { return maskTextureState ? maskTextureState->texture.get() : nullptr; }
  // The renderer that draws the layer with its mask (none before Initialize).
  Renderer* maskRenderer() const { return maskRenderer_.get(); }
  // Lets the renderer show `picture` as the mask for a while (a fading picture of the last
  // stroke); nullptr goes back to the mask itself. Erasing always goes into the mask.
  void ShowInstead(const TexturePtr& picture);

 protected:
  // Sets "_MaskTex" in the renderer's property block, keeping its other values.
  void GiveMaskTo(Renderer* renderer);

 private:
  Ref<Renderer> maskRenderer_;
};

class SpriteRendererMask : public RendererMask {
  QV_COMPONENT(SpriteRendererMask)
 public:
  void Initialize() override;
};

// Shares the skeleton's generated mesh and sees each pose it is rewritten to.
class SkeletonAnimationMask : public RendererMask {
  QV_COMPONENT(SkeletonAnimationMask)
 public:
  void Initialize() override;
};

class SpriteSkinMask : public RendererMask {
  QV_COMPONENT(SpriteSkinMask)
 public:
  Ref<SpriteSkin> spriteSkin;
  Ref<SpriteRenderer> spriteRenderer;
  MaterialPtr material;  // the layer's material (authored reference)
  std::vector<Vec3> vertexBuffer;  // deformed positions in the layer's local space, one per sprite UV

  void Reflect(FieldVisitor& v) override {
    RendererMask::Reflect(v);
    v("spriteSkin", spriteSkin);
    v("spriteRenderer", spriteRenderer);
    v("material", material);
  }
  void Initialize() override;
  void OnDestroy() override;
};

}  // namespace qv
