#pragma once
// The scene side of rendering: renderers, the orthographic camera and the frame renderer that
// draws the world (sorted by sorting order, stable in hierarchy order) and then the UI hooks
// into one RGBA frame.
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/render/render.h"

namespace qv {

class Renderer : public Component {
 public:
  int sortingOrder = 0;
  MaterialPtr material;  // shared; none draws with the type's default material

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("material", material);
    v("sortingOrder", sortingOrder);
  }

  // Per-renderer values laid over the material ("_MaskTex" of an erasable layer).
  void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
  void SetPropertyBlock(const MaterialPropertyBlock& b) {
    block_ = b;
    ++blockVersion_;
  }
  bool HasPropertyBlock() const { return !block_.Empty(); }
  const MaterialPropertyBlock& propertyBlock() const { return block_; }

  // World-space box of what it draws.
  virtual Bounds bounds() const = 0;
  // Draws into the target with the current Graphics::ViewProjection().
  virtual void Render(RenderTexture& target) = 0;
  // Appends everything that decides what Render draws (beside the view and the target), for
  // the frame renderer's keeping of unchanged bottom layers. False when that cannot be told.
  virtual bool AppendDrawKey(std::vector<uint64_t>& key) const { return false; }

 protected:
  MaterialPropertyBlock block_;
  uint64_t blockVersion_ = 1;
  MaterialPropertyBlock drawBlock_;  // block_ plus the texture the renderer supplies
  uint64_t drawBlockVersion_ = 0;
  const void* drawBlockSource_ = nullptr;
};

class SpriteRenderer : public Renderer {
  QV_COMPONENT(SpriteRenderer)
 public:
  SpritePtr sprite;
  Color color{1};
  bool flipX = false, flipY = false;

  void Reflect(FieldVisitor& v) override {
    Renderer::Reflect(v);
    v("sprite", sprite);
    v("color", color);
    v("flipX", flipX);
    v("flipY", flipY);
  }
  Bounds bounds() const override;
  // Sprite-local bounds (flip applied).
  Bounds localBounds() const;
  void Render(RenderTexture& target) override;
  bool AppendDrawKey(std::vector<uint64_t>& key) const override;

  // Positions drawn instead of the sprite's own vertices (a skinning deformer's output, in
  // this object's local space); ignored when the count does not match. nullptr restores.
  void SetDeformedVertices(const std::vector<Vec3>* positions) { deformed_ = positions; }

  static MaterialPtr DefaultMaterial();

 private:
  void RebuildMesh();
  Mesh mesh_;
  const Sprite* meshSprite_ = nullptr;
  bool meshFlipX_ = false, meshFlipY_ = false;
  const std::vector<Vec3>* deformed_ = nullptr;
};

class MeshFilter : public Component {
  QV_COMPONENT(MeshFilter)
 public:
  MeshPtr sharedMesh;
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("mesh", sharedMesh);
  }
};

class MeshRenderer : public Renderer {
  QV_COMPONENT(MeshRenderer)
 public:
  Bounds bounds() const override;
  void Render(RenderTexture& target) override;
};

class Camera : public Component {
  QV_COMPONENT(Camera)
 public:
  bool orthographic = true;
  float orthographicSize = 9.6f;  // half the view height in world units
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000.0f;
  Color backgroundColor{0.19f, 0.30f, 0.47f, 1.0f};
  bool clearColor = true;
  // Pixel size of what the camera renders into (the reference screen unless set).
  int pixelWidth = 1080;
  int pixelHeight = 1920;
  // Where the camera's picture goes: none is the frame (the screen).
  RenderTexturePtr targetTexture;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("orthographic", orthographic);
    v("orthographicSize", orthographicSize);
    v("nearClipPlane", nearClipPlane);
    v("farClipPlane", farClipPlane);
    v("backgroundColor", backgroundColor);
  }

  // Takes the pixel size of the target, or of the frame renderer when it has none.
  void SyncPixelSize();
  float aspect() const { return pixelHeight > 0 ? static_cast<float>(pixelWidth) / pixelHeight : 1.0f; }
  Mat4 projectionMatrix() const;
  Mat4 worldToCameraMatrix() const;
  Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }
  // Screen pixels (origin top-left, y down); z is the distance in front of the camera.
  Vec3 ScreenToWorldPoint(Vec3 screen) const;
  Vec3 WorldToScreenPoint(Vec3 world) const;

  // The camera tagged "MainCamera", else the first active camera drawing to the screen (no
  // target); nullptr when none.
  static Camera* main();
};

// Draws the world and then the UI into one RGBA frame.
class FrameRenderer {
 public:
  static FrameRenderer& Get();

  void SetSize(int width, int height);
  int width() const { return width_; }
  int height() const { return height_; }
  const RenderTexturePtr& frame() const { return frame_; }

  // Renders one frame with the camera (the main camera when none): clears to its background,
  // draws every active renderer in sorting order, then runs the after-world hooks. Cameras
  // whose output is a target render into it first.
  void Render(Camera* camera = nullptr);
  // The world as `camera` sees it into `target` (no UI), cleared to the camera's background.
  void RenderCamera(Camera& camera, RenderTexture& target);
  // Drawing after the world (the UI). Hooks run in the order added.
  int AddAfterWorld(std::function<void(RenderTexture& frame)> hook);
  void RemoveAfterWorld(int id);

  // Registers a Render-phase frame hook with the current engine so every Step renders.
  void Install();
  void Uninstall();

  // The renderers of one frame in draw order (exposed for tools and tests).
  static std::vector<Renderer*> CollectRenderers();

  // Keeps a copy of the frame as it stands after the bottom renderers that stayed the same
  // from one frame to the next, and starts the next frame from it. Exact: a renderer is kept
  // only while everything deciding its pixels is unchanged (see Renderer::AppendDrawKey).
  // On by default; off draws every renderer every frame.
  void SetLayerCache(bool on);
  bool layerCache() const { return layerCache_; }
  // Renderers the last frame took from the copy instead of drawing (for tests and tools).
  size_t keptLayers() const { return keptLayers_; }

 private:
  FrameRenderer();
  struct DrawKeys {
    std::vector<uint64_t> words;
    std::vector<size_t> ends;  // [0] ends the view's part, [i + 1] renderer i's
    void Clear() {
      words.clear();
      ends.clear();
    }
  };
  static size_t CommonParts(const DrawKeys& a, const DrawKeys& b);
  size_t StartFromKeptLayers(const std::vector<Renderer*>& renderers, const Color& clear, const Mat4& vp);
  void KeepLayers(size_t count);
  bool layerCache_ = true;
  DrawKeys keys_, lastKeys_, keptKeys_;
  std::vector<uint8_t> keptPixels_;
  IntRect keptDirty_;
  size_t keptCount_ = 0;    // renderers in keptPixels_
  size_t keepAfter_ = 0;    // this frame: copy the frame after this many renderers (0: no copy)
  size_t keptLayers_ = 0;
  std::vector<Renderer*> renderers_;
  std::vector<Renderer*> targetRenderers_;
  int width_ = 1080, height_ = 1920;
  RenderTexturePtr frame_;
  struct Hook {
    int id;
    std::function<void(RenderTexture&)> fn;
  };
  std::vector<Hook> hooks_;
  int nextId_ = 1;
  int engineHook_ = 0;
  Engine* hookedEngine_ = nullptr;
};

}  // namespace qv
