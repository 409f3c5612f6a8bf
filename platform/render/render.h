#pragma once
// The software renderer: textures and render targets, meshes, shaders registered by name,
// materials and per-renderer property blocks, sprites, immediate drawing into the active
// target. The scene side (sprite and mesh renderers, the camera, the frame renderer) is in
// render_scene.h.
//
// Pixel conventions: texture rows are stored top row first (as in image files); texture
// coordinate v = 0 is the bottom edge. Clip space y = +1 is the top row of a target.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <new>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "platform/core/math.h"

namespace qv {

enum class TextureFormat { R8, RGB24, RGBA32 };
enum class FilterMode { Point, Bilinear };

int BytesPerPixel(TextureFormat f);

// Integer pixel rectangle, half-open: [x0, x1) x [y0, y1), y down.
struct IntRect {
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  bool Empty() const { return x1 <= x0 || y1 <= y0; }
  int Width() const { return x1 - x0; }
  int Height() const { return y1 - y0; }
  IntRect Union(const IntRect& o) const;
  IntRect Intersect(const IntRect& o) const;
  bool operator==(const IntRect&) const = default;
};

// Pixel memory starts on a cache line, so row kernels can use aligned vectors.
template <class T>
struct CacheLineAllocator {
  using value_type = T;
  static constexpr std::align_val_t kAlign{64};
  CacheLineAllocator() = default;
  template <class U>
  CacheLineAllocator(const CacheLineAllocator<U>&) {}
  T* allocate(size_t n) { return static_cast<T*>(::operator new(n * sizeof(T), kAlign)); }
  void deallocate(T* p, size_t) { ::operator delete(p, kAlign); }
  template <class U>
  bool operator==(const CacheLineAllocator<U>&) const { return true; }
};
using PixelBuffer = std::vector<uint8_t, CacheLineAllocator<uint8_t>>;

// A texture or render target. Pixels are 8 bits per channel, rows top first, `stride()` bytes
// apart: packed unless made with a longer row (see PaddedStride).
class Texture {
 public:
  // `rowStride` 0: packed rows (width x bytes per pixel).
  Texture(int width, int height, TextureFormat format, int rowStride = 0);
  virtual ~Texture();
  Texture(const Texture&) = delete;
  Texture& operator=(const Texture&) = delete;

  int width() const { return width_; }
  int height() const { return height_; }
  TextureFormat format() const { return format_; }
  int bytesPerPixel() const { return bpp_; }
  int stride() const { return stride_; }  // bytes from one row to the next
  int rowBytes() const { return width_ * bpp_; }
  bool IsCreated() const { return !pixels_.empty() || width_ * height_ == 0; }

  FilterMode filterMode = FilterMode::Bilinear;
  std::string name;

  const uint8_t* data() const { return pixels_.data(); }
  // Writable pixels. Marks the whole texture written (see dirtyRect).
  uint8_t* MutableData();
  // Writable pixels without touching the written area: the caller marks what it wrote.
  uint8_t* RawData() { return pixels_.data(); }

  // The pixels as packed RGBA32 rows: the texture's own for packed RGBA32, a copy for RGB24
  // (opaque) and padded RGBA32 (made on first use and again after the content changes),
  // nullptr for R8.
  const uint8_t* rgbaData() const;
  // Per row of rgbaData(): the columns [first, last) holding any alpha above zero (first >=
  // last: none), made when a content is asked for the second time. nullptr for R8 and
  // until then.
  struct RowCover {
    int first, last;
  };
  const RowCover* rowCover() const;

  // Texel as 0..1. Single-channel textures read as (r, r, r, r).
  Color GetPixel(int x, int y) const;
  void SetPixel(int x, int y, const Color& c);
  // Filtered read at texture coordinates, clamped to the edge.
  Color Sample(Vec2 uv) const;
  void Fill(const Color& c);

  // Frees the pixel memory; the texture then reads as empty and draws into it do nothing.
  void Release();

  // What every texture alive holds: pixels, opaque copies and row covers (depth buffers
  // included), and how many textures there are. For memory logs, tests and benchmarks.
  struct LiveTotals {
    size_t bytes = 0;
    size_t count = 0;
  };
  static LiveTotals Live();
  virtual size_t HeldBytes() const;

  // Bounding rectangle of every pixel that may be non-zero: emptied by a clear to zero,
  // grown by every draw and write. Consumers may skip everything outside it.
  const IntRect& dirtyRect() const { return dirty_; }
  void MarkDirty(const IntRect& r);
  void MarkAllDirty() {
    dirty_ = {0, 0, width_, height_};
    Bump();
  }
  void ResetDirty() {
    dirty_ = {};
    Bump();
  }
  // Changes with every write that goes through the texture (clears, draws, MarkDirty);
  // unique across textures, so (texture, version) names one content.
  uint64_t contentVersion() const { return version_; }

 protected:
  int width_, height_;
  TextureFormat format_;
  int bpp_;
  int stride_;
  PixelBuffer pixels_;
  IntRect dirty_;
  uint64_t version_ = 0;
  void Bump();

 private:
  mutable std::vector<uint8_t> rgba_;
  mutable uint64_t rgbaVersion_ = 0;
  mutable std::vector<RowCover> cover_;
  mutable uint64_t coverVersion_ = 0, coverAsked_ = 0;
};
using TexturePtr = std::shared_ptr<Texture>;

// What decides a texture's texels when sampled: identity, size, format, filter and content.
void AppendDrawKey(std::vector<uint64_t>& key, const Texture* t);

// A row length for a texture that stamps and blends read and write a row at a time: rows a
// multiple of 1024 bytes apart put every fourth row on the same 4 KiB page offset, so a load
// of one waits on stores to another (4K aliasing), and all rows share a few cache sets.
int PaddedStride(int width, TextureFormat format);

// A texture that can be drawn into. `depth` is the depth buffer's bit count (0 = none); the
// 2D pipeline keeps it for clears but does not test against it.
class RenderTexture : public Texture {
 public:
  RenderTexture(int width, int height, int depth, TextureFormat format, int rowStride = 0);
  static std::shared_ptr<RenderTexture> Create(int width, int height, int depth, TextureFormat format,
                                               int rowStride = 0) {
    return std::make_shared<RenderTexture>(width, height, depth, format, rowStride);
  }
  int depth() const { return depth_; }
  std::vector<float>& depthBuffer() { return depthBuffer_; }
  size_t HeldBytes() const override { return Texture::HeldBytes() + depthBuffer_.capacity() * sizeof(float); }

  // The target that immediate drawing and clears go to; none draws nowhere.
  static const std::shared_ptr<RenderTexture>& active();
  static void SetActive(std::shared_ptr<RenderTexture> target);

 private:
  int depth_;
  std::vector<float> depthBuffer_;
};
using RenderTexturePtr = std::shared_ptr<RenderTexture>;

// Geometry: positions, UV channel 0, optional vertex colours, one triangle list (sub-mesh 0).
class Mesh {
 public:
  std::string name;
  std::vector<Vec3> vertices;
  std::vector<Vec2> uv;
  std::vector<Color> colors;
  std::vector<uint32_t> triangles;

  void Clear();
  void SetVertices(std::span<const Vec3> v);
  void SetUVs(int channel, std::span<const Vec2> v);  // only channel 0 is kept
  void SetColors(std::span<const Color> c);
  void SetTriangles(std::span<const uint32_t> t, int submesh = 0, bool calculateBounds = true, int baseVertex = 0);
  void SetTriangles(std::span<const uint16_t> t, int submesh = 0, bool calculateBounds = true, int baseVertex = 0);
  void RecalculateBounds();
  void MarkDynamic() { dynamic_ = true; }
  bool isDynamic() const { return dynamic_; }
  const Bounds& bounds() const { return bounds_; }
  int vertexCount() const { return static_cast<int>(vertices.size()); }
  // Bumped by every setter; renderers caching derived data compare it.
  uint64_t version() const { return version_; }
  void Touch() { ++version_; }

 private:
  Bounds bounds_;
  bool dynamic_ = false;
  uint64_t version_ = 0;
};
using MeshPtr = std::shared_ptr<Mesh>;

// Named properties of materials and property blocks.
using PropertyValue = std::variant<float, Color, Mat4, TexturePtr>;

class PropertySet {
 public:
  void SetFloat(int id, float v) { Set(id, v); }
  void SetColor(int id, const Color& v) { Set(id, v); }
  void SetMatrix(int id, const Mat4& v) { Set(id, v); }
  void SetTexture(int id, TexturePtr v) { Set(id, std::move(v)); }
  void SetFloat(std::string_view name, float v);
  void SetColor(std::string_view name, const Color& v);
  void SetMatrix(std::string_view name, const Mat4& v);
  void SetTexture(std::string_view name, TexturePtr v);

  const float* GetFloatPtr(int id) const { return std::get_if<float>(Find(id)); }
  const Color* GetColorPtr(int id) const { return std::get_if<Color>(Find(id)); }
  const Mat4* GetMatrixPtr(int id) const { return std::get_if<Mat4>(Find(id)); }
  TexturePtr GetTexture(int id) const;
  TexturePtr GetTexture(std::string_view name) const;
  float GetFloat(int id, float fallback = 0) const;
  Color GetColor(int id, const Color& fallback = colors::White) const;
  Mat4 GetMatrix(int id, const Mat4& fallback = Mat4(1)) const;
  bool Has(int id) const { return Find(id) != nullptr; }
  bool Empty() const { return props_.empty(); }
  void ClearProperties() {
    props_.clear();
    Bump();
  }
  // Changes with every set; unique across sets. With the contents of the textures named,
  // it tells whether drawing with these values could come out different.
  uint64_t version() const { return version_; }
  void AppendDrawKey(std::vector<uint64_t>& key) const;

 private:
  void Set(int id, PropertyValue v);
  const PropertyValue* Find(int id) const;
  void Bump();
  std::vector<std::pair<int, PropertyValue>> props_;
  uint64_t version_ = 0;
};

class Shader;
class Material;

// Per-renderer values laid over the renderer's material.
class MaterialPropertyBlock : public PropertySet {
 public:
  bool isEmpty() const { return Empty(); }
  void Clear() { ClearProperties(); }
};

// Everything a shader needs for one draw.
struct DrawCall {
  RenderTexture* target = nullptr;
  const Mesh* mesh = nullptr;
  // Positions used instead of mesh->vertices when set (skinned sprites), same count.
  const std::vector<Vec3>* positions = nullptr;
  Mat4 model{1};
  Mat4 viewProjection{1};
  const Material* material = nullptr;
  const MaterialPropertyBlock* block = nullptr;
  Color tint{1};  // the renderer's colour
  int pass = 0;
  // Property lookup: the block first, then the material.
  TexturePtr Texture(int id) const;
  const Mat4* Matrix(int id) const;
  float Float(int id, float fallback) const;
  Color ColorOf(int id, const Color& fallback) const;
};

// A shader: C++ code registered under the name materials refer to.
class Shader {
 public:
  explicit Shader(std::string name) : name_(std::move(name)) {}
  virtual ~Shader() = default;
  const std::string& name() const { return name_; }
  virtual int passCount() const { return 1; }
  virtual void Draw(const DrawCall& call) const = 0;

  // Property identifiers: resolve once from the name, then use the id.
  static int PropertyToID(std::string_view name);
  static const std::string& PropertyName(int id);

  static const Shader* Find(std::string_view name);
  static void Register(std::unique_ptr<Shader> shader);
  static std::vector<std::string> Names();

 private:
  std::string name_;
};

// Registers a shader class at start-up: QV_REGISTER_SHADER(MyShader);
#define QV_REGISTER_SHADER(Type)                                                     \
  namespace {                                                                        \
  const bool registered_##Type = (::qv::Shader::Register(std::make_unique<Type>()), true); \
  }

class Material : public PropertySet {
 public:
  explicit Material(const Shader* shader = nullptr) : shader_(shader) {}
  // Looks the shader up by name; an unknown name is logged and the material draws nothing.
  explicit Material(std::string_view shaderName);
  static std::shared_ptr<Material> Create(std::string_view shaderName) { return std::make_shared<Material>(shaderName); }

  const Shader* shader() const { return shader_; }
  void SetShader(const Shader* s) { shader_ = s; }
  int passCount() const { return shader_ ? shader_->passCount() : 0; }
  // Makes this material's pass the one used by Graphics::DrawMeshNow. False if it has no such pass.
  bool SetPass(int pass) const;

  std::string name;

 private:
  const Shader* shader_ = nullptr;
};
using MaterialPtr = std::shared_ptr<Material>;

// A rectangle of a texture shown as a mesh: local vertices in world units around the pivot.
class Sprite {
 public:
  // rect in texture pixels with y up from the bottom edge; pivot normalised inside rect.
  static std::shared_ptr<Sprite> Create(TexturePtr texture, Rect rect, Vec2 pivot = {0.5f, 0.5f},
                                        float pixelsPerUnit = 100.0f);
  // Whole image as one sprite; nullptr (logged) when the file cannot be read.
  static std::shared_ptr<Sprite> Load(const std::string& path, float pixelsPerUnit = 100.0f,
                                      Vec2 pivot = {0.5f, 0.5f});

  const TexturePtr& texture() const { return texture_; }
  const Rect& rect() const { return rect_; }
  Vec2 pivot() const { return pivot_; }  // in pixels from the rect's bottom-left, as Unity reports it
  float pixelsPerUnit() const { return ppu_; }
  const std::vector<Vec2>& vertices() const { return vertices_; }
  const std::vector<uint16_t>& triangles() const { return triangles_; }
  const std::vector<Vec2>& uv() const { return uv_; }
  const Bounds& bounds() const { return bounds_; }
  // Changes whenever the geometry does; unique across sprites.
  uint64_t version() const { return version_; }
  std::string name;

  // Replaces the quad with a cols x rows grid of the same rectangle (for skinning).
  void MakeGrid(int cols, int rows);
  // Replaces the geometry; vertices in rect pixels (y up, from the rect's bottom-left).
  void OverrideGeometry(std::span<const Vec2> pixelVertices, std::span<const uint16_t> triangles);

 private:
  void SetFromPixels(std::span<const Vec2> px, std::span<const uint16_t> tris);
  TexturePtr texture_;
  Rect rect_;
  Vec2 pivot_{0};
  float ppu_ = 100;
  std::vector<Vec2> vertices_;
  std::vector<uint16_t> triangles_;
  std::vector<Vec2> uv_;
  Bounds bounds_;
  uint64_t version_ = 0;
};
using SpritePtr = std::shared_ptr<Sprite>;

// Immediate drawing into the active render target.
namespace Graphics {
// Clears the active target's colour (and depth when asked).
void Clear(bool clearDepth, bool clearColor, const Color& color, float depth = 1.0f);
// The built-in view-projection used by shaders that follow the camera (layer shaders).
void SetViewProjection(const Mat4& vp);
const Mat4& ViewProjection();
// Draws a mesh with the pass set by Material::SetPass.
void DrawMeshNow(const Mesh& mesh, const Mat4& model);
// Draws with a given material pass and per-renderer values into a given target.
void DrawMesh(RenderTexture& target, const Mesh& mesh, const Mat4& model, const Material& material, int pass = 0,
              const MaterialPropertyBlock* block = nullptr, const Color& tint = colors::White,
              const std::vector<Vec3>* positions = nullptr);
}  // namespace Graphics

// Camera maths shared by the camera component and tools.
Mat4 OrthographicProjection(float size, float aspect, float nearClip, float farClip);
// World to camera space: the camera looks along its +z, camera space looks down -z.
Mat4 WorldToCameraMatrix(const Mat4& cameraLocalToWorld);
// Screen pixels (origin top-left, y down) to world units; z is the distance from the camera.
Vec3 ScreenToWorld(const Mat4& viewProjection, const Mat4& cameraLocalToWorld, Vec3 screen, float pixelWidth,
                   float pixelHeight);
Vec3 WorldToScreen(const Mat4& viewProjection, Vec3 world, float pixelWidth, float pixelHeight);

}  // namespace qv

namespace qv::shader_names {
// Plain sprites and meshes: "_MainTex" times vertex colour, renderer colour and "_Color".
inline constexpr const char* kSpriteDefault = "Sprites/Default";
inline constexpr const char* kSkeletonDefault = "Skeleton/Default";
// Brush stamps into the single-channel brush target through "_VPMatrix"; keeps the maximum.
inline constexpr const char* kBrush = "Quorvel/Brush";
// Draws a layer mesh at its UV coordinates into its mask, sampling "_MainTex" (the brush
// target) where "_MVPMatrix" puts each texel on screen; keeps the maximum.
inline constexpr const char* kUVSpaceMask = "Quorvel/UVSpaceMask";
// Layers hidden where "_MaskTex" is high, with a soft edge ("_EraseEdge", 0..1, default 1).
inline constexpr const char* kSpriteErasable = "Quorvel/SpriteErasable";
inline constexpr const char* kSkeletonErasable = "Quorvel/SkeletonErasable";
inline constexpr const char* kSpriteSkinErasable = "Quorvel/SpriteSkinErasable";
}  // namespace qv::shader_names
