// Textures, render targets and the active target.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>
#include <unordered_set>

#include "platform/core/log.h"
#include "platform/render/render.h"

namespace qv {

// Holds pixels in memory for textures and render targets, along with the property sets and meshes
// that feed a draw. Changes to pixels, properties or mesh data move a version number on, and
// derived data such as the RGBA copy and the row cover is rebuilt only when its recorded version
// differs. Pixel writes also grow a dirty rectangle. Textures enter a locked global set on
// construction and leave it on destruction, which is how the memory totals are summed.
int BytesPerPixel(TextureFormat f) {
  switch (f) {
    case TextureFormat::R8: return 1;
    case TextureFormat::RGB24: return 3;
    case TextureFormat::RGBA32: return 4;
  }
  return 4;
}

// An empty rectangle adds nothing; without these checks its coordinates would still stretch the
// result.
IntRect IntRect::Union(const IntRect& o) const {
  if (Empty()) return o;
  if (o.Empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

IntRect IntRect::Intersect(const IntRect& o) const {
  IntRect r{std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
  // Rectangles that miss each other would give crossed edges, so the result is reset to the
  // default one.
  if (r.Empty()) return {};
  return r;
}

namespace {
// Every texture alive, so memory can be told without trusting each owner to report.
struct LiveSet {
  std::mutex lock;
  std::unordered_set<const Texture*> textures;
};
// Never destroyed: textures held by static objects leave it at exit.
LiveSet& Living() {
  static LiveSet* s = new LiveSet;
  return *s;
}
}  // namespace

Texture::Texture(int width, int height, TextureFormat format, int rowStride)
    : width_(std::max(0, width)), height_(std::max(0, height)), format_(format), bpp_(BytesPerPixel(format)) {
  if (width < 0 || height < 0) log::Error("Texture: negative size {} x {}, made empty", width, height);
  stride_ = width_ * bpp_;
  // A stride of 0 means packed rows. Any other must hold a full row and a whole number of pixels:
  // for 10 RGB24 pixels (30 bytes), 33 is taken, while 32 is refused and 30 used.
  if (rowStride != 0 && (rowStride < stride_ || rowStride % bpp_ != 0))
    log::Error("Texture: row stride {} does not fit {} pixels of {} bytes, rows packed", rowStride, width_, bpp_);
  else if (rowStride != 0)
    stride_ = rowStride;
  // Widening before the multiplication keeps a large image from overflowing int.
  pixels_.assign(static_cast<size_t>(stride_) * height_, 0);
  Bump();
  std::lock_guard g(Living().lock);
  Living().textures.insert(this);
}

Texture::~Texture() {
  std::lock_guard g(Living().lock);
  Living().textures.erase(this);
}

size_t Texture::HeldBytes() const {
  // Capacity is counted rather than size, since a shrunken vector still holds its memory.
  return pixels_.capacity() + rgba_.capacity() + cover_.capacity() * sizeof(RowCover);
}

Texture::LiveTotals Texture::Live() {
  std::lock_guard g(Living().lock);
  LiveTotals t;
  for (const Texture* x : Living().textures) t.bytes += x->HeldBytes();
  t.count = Living().textures.size();
  return t;
}

uint8_t* Texture::MutableData() {
  // The caller may write anywhere through the pointer, so the whole texture is marked up front.
  // Writes made later through a kept pointer mark nothing; ask again for each round of changes.
  MarkAllDirty();
  return pixels_.data();
}

void Texture::Release() {
  // Swapping with an empty temporary gives the memory back, where clear() would keep the capacity.
  PixelBuffer().swap(pixels_);
  std::vector<uint8_t>().swap(rgba_);
  std::vector<RowCover>().swap(cover_);
  width_ = height_ = stride_ = 0;
  dirty_ = {};
  Bump();
}

// Packed RGBA32 is returned in place without a copy. RGB24 and padded RGBA32 go through a packed
// copy that is reused until the version changes, and R8 yields nullptr, so callers must be ready
// for that.
const uint8_t* Texture::rgbaData() const {
  if (format_ == TextureFormat::RGBA32 && stride_ == width_ * 4) return pixels_.data();
  if (format_ == TextureFormat::R8 || pixels_.empty()) return nullptr;
  if (rgbaVersion_ != version_ || rgba_.size() != static_cast<size_t>(width_) * height_ * 4) {
    rgba_.resize(static_cast<size_t>(width_) * height_ * 4);
    for (int y = 0; y < height_; ++y) {
      const uint8_t* s = pixels_.data() + static_cast<size_t>(y) * stride_;
      uint8_t* d = rgba_.data() + static_cast<size_t>(y) * width_ * 4;
      if (format_ == TextureFormat::RGBA32) {
        std::memcpy(d, s, static_cast<size_t>(width_) * 4);
        continue;
      }
      // Only RGB24 gets here; it has no alpha, so each pixel becomes opaque.
      for (int x = 0; x < width_; ++x, s += 3, d += 4) d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    }
    rgbaVersion_ = version_;
  }
  return rgba_.data();
}

// Gives for each row the half-open span outside which alpha is zero. nullptr means no answer yet
// or no RGBA form, not an empty texture.
const Texture::RowCover* Texture::rowCover() const {
  const uint8_t* px = rgbaData();
  if (!px) return nullptr;
  if (coverVersion_ != version_ || cover_.size() != static_cast<size_t>(height_)) {
    // A texture rewritten from draw to draw would be scanned each time for nothing: the
    // scan waits until a content has been asked for twice.
    if (coverAsked_ != version_) {
      coverAsked_ = version_;
      return nullptr;
    }
    // Full-width spans are already right for RGB24, which is opaque throughout; only RGBA32 needs
    // the scan.
    cover_.assign(static_cast<size_t>(height_), RowCover{0, width_});
    if (format_ == TextureFormat::RGBA32) {
      for (int y = 0; y < height_; ++y) {
        const uint8_t* row = px + static_cast<size_t>(y) * width_ * 4;
        int first = 0, last = width_;
        while (first < width_ && row[first * 4 + 3] == 0) ++first;
        while (last > first && row[(last - 1) * 4 + 3] == 0) --last;
        // Alphas 0, 0, 9, 0 give {2, 3}. A fully transparent row gives {width, width}, an empty
        // span. Transparent pixels between opaque ones stay inside the span.
        cover_[static_cast<size_t>(y)] = {first, last};
      }
    }
    coverVersion_ = version_;
  }
  return cover_.data();
}

void Texture::MarkDirty(const IntRect& r) {
  // Clipping keeps the dirty area inside the texture. The version moves on even when nothing of
  // the rectangle is left.
  dirty_ = dirty_.Union(r.Intersect({0, 0, width_, height_}));
  Bump();
}

namespace {
uint64_t NextVersion() {
  // Textures and property sets draw from this one counter, so a version is never given twice, and
  // 0 is never given.
  static uint64_t counter = 0;
  return ++counter;
}
}  // namespace

void Texture::Bump() { version_ = NextVersion(); }

// The address alone is not enough, as a new texture can reuse a freed one's; the content version
// tells them apart. A null texture adds just its one word.
void AppendDrawKey(std::vector<uint64_t>& key, const Texture* t) {
  key.push_back(reinterpret_cast<uintptr_t>(t));
  if (!t) return;
  key.push_back(t->contentVersion());
  key.push_back((static_cast<uint64_t>(t->width()) << 32) | static_cast<uint32_t>(t->height()));
  // The filter mode goes into the key beside the version because assigning that field does not
  // move the version on.
  key.push_back((static_cast<uint64_t>(t->format()) << 8) | static_cast<uint64_t>(t->filterMode));
}

void PropertySet::Bump() { version_ = NextVersion(); }

void PropertySet::AppendDrawKey(std::vector<uint64_t>& key) const {
  key.push_back(version_);
  // Painting into a texture changes its own version but not this set's, so each texture held is
  // added separately.
  for (const auto& [id, v] : props_)
    if (const auto* t = std::get_if<TexturePtr>(&v)) qv::AppendDrawKey(key, t->get());
}

Color Texture::GetPixel(int x, int y) const {
  // Reading outside the texture, or after Release, gives transparent instead of failing.
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return colors::Clear;
  const uint8_t* p = &pixels_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * bpp_];
  constexpr float k = 1.0f / 255.0f;
  switch (format_) {
    // The single value fills all four channels, so a mask can be read through red or alpha alike.
    case TextureFormat::R8: return Color(p[0] * k, p[0] * k, p[0] * k, p[0] * k);
    case TextureFormat::RGB24: return Color(p[0] * k, p[1] * k, p[2] * k, 1.0f);
    case TextureFormat::RGBA32: return Color(p[0] * k, p[1] * k, p[2] * k, p[3] * k);
  }
  return colors::Clear;
}

void Texture::SetPixel(int x, int y, const Color& c) {
  if (pixels_.empty() || x < 0 || y < 0 || x >= width_ || y >= height_) return;
  uint8_t* p = &pixels_[static_cast<size_t>(y) * stride_ + static_cast<size_t>(x) * bpp_];
  // Adding 0.5 rounds to the nearest byte: 0.5 becomes 127.5, then 128. Out-of-range values are
  // clamped first.
  auto b = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  switch (format_) {
    case TextureFormat::R8: p[0] = b(c.r); break;
    case TextureFormat::RGB24: p[0] = b(c.r), p[1] = b(c.g), p[2] = b(c.b); break;
    case TextureFormat::RGBA32: p[0] = b(c.r), p[1] = b(c.g), p[2] = b(c.b), p[3] = b(c.a); break;
  }
  MarkDirty({x, y, x + 1, y + 1});
}

Color Texture::Sample(Vec2 uv) const {
  if (pixels_.empty()) return colors::Clear;
  // Pixel centres lie at half positions, hence the shift. With width 4, u = 0.5 gives 1.5, an even
  // blend of pixels 1 and 2. Below, v is flipped, so v = 1 is the top of row 0.
  const float fx = uv.x * width_ - 0.5f;
  const float fy = (1.0f - uv.y) * height_ - 0.5f;
  auto cl = [](int v, int hi) { return v < 0 ? 0 : (v > hi ? hi : v); };
  if (filterMode == FilterMode::Point) {
    // Adding 0.5 back undoes the shift, leaving the pixel that contains the point: width 4 and u =
    // 0.5 pick pixel 2.
    return GetPixel(cl(static_cast<int>(std::floor(fx + 0.5f)), width_ - 1),
                    cl(static_cast<int>(std::floor(fy + 0.5f)), height_ - 1));
  }
  const float x0f = std::floor(fx), y0f = std::floor(fy);
  const float tx = fx - x0f, ty = fy - y0f;
  // Each neighbour is clamped on its own, so edge pixels repeat outward: at u = 0 both are column
  // 0 and the weights no longer matter.
  const int x0 = cl(static_cast<int>(x0f), width_ - 1), x1 = cl(static_cast<int>(x0f) + 1, width_ - 1);
  const int y0 = cl(static_cast<int>(y0f), height_ - 1), y1 = cl(static_cast<int>(y0f) + 1, height_ - 1);
  const Color a = GetPixel(x0, y0), b = GetPixel(x1, y0), c = GetPixel(x0, y1), d = GetPixel(x1, y1);
  return (a * (1 - tx) + b * tx) * (1 - ty) + (c * (1 - tx) + d * tx) * ty;
}

void Texture::Fill(const Color& c) {
  if (pixels_.empty()) return;
  uint8_t px[4];
  auto b = [](float f) { return static_cast<uint8_t>(std::clamp(f, 0.0f, 1.0f) * 255.0f + 0.5f); };
  px[0] = b(c.r), px[1] = b(c.g), px[2] = b(c.b), px[3] = b(c.a);
  if (bpp_ == 1) {
    std::memset(pixels_.data(), px[0], pixels_.size());
  } else if (bpp_ == 4) {
    uint32_t word;
    // Copying the bytes into the word keeps the channel order in memory whatever the machine's
    // byte order.
    std::memcpy(&word, px, 4);
    uint32_t* p = reinterpret_cast<uint32_t*>(pixels_.data());
    std::fill(p, p + pixels_.size() / 4, word);
  } else {
    // The stride is a whole number of pixels, so stepping through row padding stays aligned to
    // pixels.
    for (size_t i = 0; i < pixels_.size(); i += bpp_) std::memcpy(&pixels_[i], px, bpp_);
  }
  bool zero = true;
  // Only the bytes the format stores are tested, so opaque black counts as zero in RGB24 but not
  // in RGBA32. An all-zero fill resets the dirty area, which then covers what was written since.
  for (int i = 0; i < bpp_; ++i) zero = zero && px[i] == 0;
  if (zero) ResetDirty();
  else MarkAllDirty();
}

int PaddedStride(int width, TextureFormat format) {
  // A 256-pixel RGBA32 row is 1024 bytes and grows to 1280; a 1080-pixel one is 4320 bytes and
  // stays. Rows a large power of two apart compete for the same cache sets.
  const int bpp = BytesPerPixel(format), row = std::max(0, width) * bpp;
  // 64 pixels more: whole cache lines, and still whole pixels.
  return row > 0 && row % 1024 == 0 ? row + 64 * bpp : row;
}

RenderTexture::RenderTexture(int width, int height, int depth, TextureFormat format, int rowStride)
    : Texture(width, height, format, rowStride), depth_(depth) {
  // One float per pixel, made only when depth is asked for. It uses the clamped sizes, so a
  // negative argument gives an empty buffer.
  if (depth > 0) depthBuffer_.assign(static_cast<size_t>(width_) * height_, 1.0f);
}

namespace {
std::shared_ptr<RenderTexture>& Active() {
  // Holding a shared pointer keeps the active target alive until another, or null, is set.
  static std::shared_ptr<RenderTexture> active;
  return active;
}
}  // namespace

// The result refers to the slot itself and changes with the next SetActive; copy it to restore the
// target later.
const std::shared_ptr<RenderTexture>& RenderTexture::active() { return Active(); }
void RenderTexture::SetActive(std::shared_ptr<RenderTexture> target) { Active() = std::move(target); }

// ---- properties ---------------------------------------------------------------------------

void PropertySet::Set(int id, PropertyValue v) {
  // The version moves on even when the same value is set again.
  Bump();
  for (auto& p : props_) {
    if (p.first == id) {
      p.second = std::move(v);
      return;
    }
  }
  props_.emplace_back(id, std::move(v));
}

// The pointer leads into the set's own storage, so use it before the next Set.
const PropertyValue* PropertySet::Find(int id) const {
  for (const auto& p : props_)
    if (p.first == id) return &p.second;
  return nullptr;
}

void PropertySet::SetFloat(std::string_view n, float v) { SetFloat(Shader::PropertyToID(n), v); }
void PropertySet::SetColor(std::string_view n, const Color& v) { SetColor(Shader::PropertyToID(n), v); }
void PropertySet::SetMatrix(std::string_view n, const Mat4& v) { SetMatrix(Shader::PropertyToID(n), v); }
void PropertySet::SetTexture(std::string_view n, TexturePtr v) { SetTexture(Shader::PropertyToID(n), std::move(v)); }

TexturePtr PropertySet::GetTexture(int id) const {
  // std::get_if accepts a null pointer, so an absent id and a value of another type both end as
  // nullptr.
  const auto* p = std::get_if<TexturePtr>(Find(id));
  return p ? *p : nullptr;
}
TexturePtr PropertySet::GetTexture(std::string_view n) const { return GetTexture(Shader::PropertyToID(n)); }
float PropertySet::GetFloat(int id, float fallback) const {
  const float* p = GetFloatPtr(id);
  return p ? *p : fallback;
}
Color PropertySet::GetColor(int id, const Color& fallback) const {
  const Color* p = GetColorPtr(id);
  return p ? *p : fallback;
}
Mat4 PropertySet::GetMatrix(int id, const Mat4& fallback) const {
  const Mat4* p = GetMatrixPtr(id);
  return p ? *p : fallback;
}

// ---- meshes -------------------------------------------------------------------------------

void Mesh::Clear() {
  vertices.clear();
  uv.clear();
  colors.clear();
  triangles.clear();
  bounds_ = {};
  ++version_;
}

// Bounds are not touched here. Set vertices before triangles, so that the bounds computed there
// see the new positions.
void Mesh::SetVertices(std::span<const Vec3> v) {
  vertices.assign(v.begin(), v.end());
  ++version_;
}

void Mesh::SetUVs(int channel, std::span<const Vec2> v) {
  // Only channel 0 is stored; others are dropped without a message.
  if (channel != 0) return;
  uv.assign(v.begin(), v.end());
  ++version_;
}

void Mesh::SetColors(std::span<const Color> c) {
  colors.assign(c.begin(), c.end());
  ++version_;
}

void Mesh::SetTriangles(std::span<const uint32_t> t, int submesh, bool calculateBounds, int baseVertex) {
  if (submesh != 0) log::Warning("Mesh '{}': only sub-mesh 0 is kept, sub-mesh {} ignored", name, submesh);
  if (submesh != 0) return;
  triangles.resize(t.size());
  // The base is added in unsigned arithmetic, so a negative one works by wrapping: index 5 with
  // base -2 gives 3.
  for (size_t i = 0; i < t.size(); ++i) triangles[i] = t[i] + static_cast<uint32_t>(baseVertex);
  if (calculateBounds) RecalculateBounds();
  ++version_;
}

// Indices are widened to the 32-bit form the mesh stores, so the base may carry them past 65535.
void Mesh::SetTriangles(std::span<const uint16_t> t, int submesh, bool calculateBounds, int baseVertex) {
  if (submesh != 0) {
    log::Warning("Mesh '{}': only sub-mesh 0 is kept, sub-mesh {} ignored", name, submesh);
    return;
  }
  triangles.resize(t.size());
  for (size_t i = 0; i < t.size(); ++i) triangles[i] = t[i] + static_cast<uint32_t>(baseVertex);
  if (calculateBounds) RecalculateBounds();
  ++version_;
}

// Takes in every vertex, whether or not a triangle uses it. Extents are half the size: x from 0 to
// 4 gives centre 2 and extent 2.
void Mesh::RecalculateBounds() {
  if (vertices.empty()) {
    bounds_ = {};
    return;
  }
  Vec3 lo = vertices[0], hi = vertices[0];
  for (const Vec3& v : vertices) {
    lo = glm::min(lo, v);
    hi = glm::max(hi, v);
  }
  bounds_.center = (lo + hi) * 0.5f;
  bounds_.extents = (hi - lo) * 0.5f;
}

}  // namespace qv
