// Images: each sprite stretched once per size into a premultiplied cache, then blitted row by
// row with the opaque middle copied; rotated, mirrored and radial fills sample the same cache.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/ui/ui.h"
#include "platform/ui/ui_pixels.h"

namespace qv {

using namespace ui_pixels;

QV_REGISTER_COMPONENT(Image)

namespace {
// One stretch of a sprite to a pixel size.
struct Stretch {
  // What it was built from.
  // Addresses may be reused once an asset is freed: the versions, unique across sprites and
  // textures, tell a new one at an old address apart.
  const Sprite* sprite = nullptr;
  const Texture* texture = nullptr;
  uint64_t spriteVersion = 0, textureVersion = 0;
  int w = 0, h = 0;
  // The part of the w x h stretch that is kept: all of it, unless the stretch would be far
  // larger than the frame, when only what the frame shows of it is made.
  IntRect win;
  bool sliced = false;
  Vec4 borderPx{0};
  // Premultiplied RGBA of the window, rows top first: as stretched, and with the colour laid
  // over (empty for white, which changes nothing: most images would hold the same pixels twice).
  std::vector<uint8_t> base;
  std::vector<uint8_t> px;
  uint64_t tintKey = ~0ull;
  bool tinted = false;
  const uint8_t* Pixels() const { return tinted ? px.data() : base.data(); }
  // Per row: the covered span [first, last) and its fully opaque run [opaque0, opaque1).
  struct Row {
    int first, last, opaque0, opaque1;
  };
  std::vector<Row> rows;

  Vec4 srcBorder{0};
  void Build(const Sprite& s, int width, int height, bool slice, Vec4 bpx, const IntRect& window);
  void Solid(int width, int height);
  void Spans();
  // Pixels() = base times the colour (premultiplied), redone only when the colour changes.
  void Tint(const Modulate& m);
  bool Matches(const Sprite* s, int width, int height, bool slice, Vec4 bpx, Vec4 border, const IntRect& window) const {
    return sprite == s && texture == s->texture().get() && spriteVersion == s->version() &&
           (!texture || textureVersion == texture->contentVersion()) && w == width && h == height && sliced == slice &&
           borderPx == bpx && srcBorder == border && win == window;
  }
  size_t Bytes() const { return base.capacity() + px.capacity(); }
};

// Stretches kept from other sizes, so an image pulsing through the same few sizes (a button
// breathing) builds each once; within a budget, the oldest dropped first.
constexpr size_t kEarlierStretches = 16;
constexpr size_t kEarlierBytes = size_t(4) << 20;
}  // namespace

struct Image::Cache : Stretch {
  std::vector<Stretch> earlier;  // most recent first
  // Makes the stretch current when one was kept; false when it must be built.
  bool Recall(const Sprite* s, int width, int height, bool slice, Vec4 bpx, Vec4 border, const IntRect& window) {
    for (size_t i = 0; i < earlier.size(); ++i) {
      if (!earlier[i].Matches(s, width, height, slice, bpx, border, window)) continue;
      Stretch found = std::move(earlier[i]);
      earlier.erase(earlier.begin() + static_cast<std::ptrdiff_t>(i));
      Keep();
      static_cast<Stretch&>(*this) = std::move(found);
      return true;
    }
    Keep();
    return false;
  }
  // Moves the current stretch to the front of the earlier ones.
  void Keep() {
    if (!sprite || base.empty()) return;
    earlier.insert(earlier.begin(), std::move(static_cast<Stretch&>(*this)));
    static_cast<Stretch&>(*this) = Stretch{};
    size_t bytes = 0, n = 0;
    while (n < earlier.size() && n < kEarlierStretches && bytes + earlier[n].Bytes() <= kEarlierBytes) bytes += earlier[n++].Bytes();
    earlier.resize(n);
  }
};

void Stretch::Tint(const Modulate& m) {
  const uint64_t key = (uint64_t(m.r) << 48) | (uint64_t(m.g) << 32) | (uint64_t(m.b) << 16) | m.a;
  if (key == tintKey) return;
  tintKey = key;
  tinted = !m.identity;
  if (!tinted) {
    std::vector<uint8_t>().swap(px);
  } else {
    px.resize(base.size());
    const uint32_t mul[4] = {m.r, m.g, m.b, m.a};
    for (size_t i = 0; i < base.size(); ++i) px[i] = static_cast<uint8_t>((base[i] * mul[i & 3]) >> 8);
  }
  Spans();
}

void Stretch::Spans() {
  const int ww = win.Width(), wh = win.Height();
  rows.assign(static_cast<size_t>(wh), Row{0, 0, 0, 0});
  for (int y = 0; y < wh; ++y) {
    const uint8_t* p = Pixels() + static_cast<size_t>(y) * ww * 4;
    Row r{ww, 0, 0, 0};
    int runStart = -1, bestLen = 0;
    for (int x = 0; x < ww; ++x) {
      const uint8_t a = p[x * 4 + 3];
      if (a) {
        r.first = std::min(r.first, x);
        r.last = x + 1;
      }
      if (a == 255) {
        if (runStart < 0) runStart = x;
        if (x + 1 - runStart > bestLen) {
          bestLen = x + 1 - runStart;
          r.opaque0 = runStart;
          r.opaque1 = x + 1;
        }
      } else {
        runStart = -1;
      }
    }
    if (r.last == 0) r.first = 0;
    rows[static_cast<size_t>(y)] = r;
  }
}

void Stretch::Solid(int width, int height) {
  sprite = nullptr;
  texture = nullptr;
  w = width;
  h = height;
  win = IntRect{0, 0, w, h};
  sliced = false;
  base.assign(static_cast<size_t>(w) * h * 4, 255);
  tintKey = ~0ull;
}

void Stretch::Build(const Sprite& s, int width, int height, bool slice, Vec4 bpx, const IntRect& window) {
  sprite = &s;
  texture = s.texture().get();
  spriteVersion = s.version();
  textureVersion = texture ? texture->contentVersion() : 0;
  w = width;
  h = height;
  win = window;
  sliced = slice;
  borderPx = bpx;
  base.assign(static_cast<size_t>(win.Width()) * win.Height() * 4, 0);
  tintKey = ~0ull;
  const Texture& tex = *s.texture();
  const Rect& sr = s.rect();
  // Sprite rectangles count y up from the bottom; texture rows run top first.
  const float left = sr.x, right = sr.x + sr.width;
  const float top = tex.height() - (sr.y + sr.height), bottom = tex.height() - sr.y;
  const size_t stride = static_cast<size_t>(win.Width()) * 4;
  // One piece: the samples of `dest` (in stretch pixels) from texels [sx0, sx1) x [sy0, sy1).
  auto piece = [&](float sx0, float sy0, float sx1, float sy1, const IntRect& dest) {
    const IntRect part = dest.Intersect(win);
    if (part.Empty()) return;
    const IntRect inPiece{part.x0 - dest.x0, part.y0 - dest.y0, part.x1 - dest.x0, part.y1 - dest.y0};
    Resample(tex, sx0, sy0, sx1, sy1,
             base.data() + static_cast<size_t>(part.y0 - win.y0) * stride + static_cast<size_t>(part.x0 - win.x0) * 4,
             static_cast<int>(stride), dest.Width(), dest.Height(), inPiece);
  };
  if (!slice) {
    piece(left, top, right, bottom, IntRect{0, 0, w, h});
    return;
  }
  // Nine pieces. Source borders in sprite pixels (left, bottom, right, top); destination
  // borders in pixels, already fitted to the rectangle by the caller.
  const Vec4 sb = s.rect().width > 0 ? srcBorder : Vec4(0);
  const float sxs[4] = {left, left + sb.x, right - sb.z, right};
  const float sys[4] = {top, top + sb.w, bottom - sb.y, bottom};
  const int dxs[4] = {0, static_cast<int>(bpx.x), w - static_cast<int>(bpx.z), w};
  const int dys[4] = {0, static_cast<int>(bpx.w), h - static_cast<int>(bpx.y), h};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i) {
      const int dw = dxs[i + 1] - dxs[i], dh = dys[j + 1] - dys[j];
      if (dw <= 0 || dh <= 0 || sxs[i + 1] <= sxs[i] || sys[j + 1] <= sys[j]) continue;
      piece(sxs[i], sys[j], sxs[i + 1], sys[j + 1], IntRect{dxs[i], dys[j], dxs[i + 1], dys[j + 1]});
    }
}

void Image::SetNativeSize() {
  auto* rt = rectTransform();
  if (!sprite || !rt) return;
  float refPpu = 100.0f;
  if (Canvas* c = rt->canvas()) refPpu = c->referencePixelsPerUnit();
  const float k = sprite->pixelsPerUnit() > 0 ? refPpu / sprite->pixelsPerUnit() : 1.0f;
  rt->anchorMax = rt->anchorMin;
  rt->sizeDelta = Vec2(sprite->rect().width, sprite->rect().height) * k;
}

Image::Image() = default;
Image::~Image() = default;

namespace {

// Copies a cache (its size is the destination's) with its top-left corner at (left, top),
// only inside `area` and the cache's window.
void BlitCache(Texture& target, const Image::Cache& c, int left, int top, IntRect area, uint32_t a256) {
  const int X0 = left + c.win.x0, Y0 = top + c.win.y0, ww = c.win.Width();
  area = area.Intersect(IntRect{X0, Y0, X0 + ww, Y0 + c.win.Height()});
  if (area.Empty()) return;
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  for (int y = area.y0; y < area.y1; ++y) {
    const auto& r = c.rows[static_cast<size_t>(y - Y0)];
    const int x0 = std::max(area.x0, X0 + r.first), x1 = std::min(area.x1, X0 + r.last);
    if (x0 >= x1) continue;
    const uint8_t* s = c.Pixels() + (static_cast<size_t>(y - Y0) * ww + (x0 - X0)) * 4;
    uint8_t* d = px + y * stride + static_cast<size_t>(x0) * 4;
    if (a256 != 256) {
      BlendRow(d, s, x1 - x0, a256);
      continue;
    }
    int o0 = x1, o1 = x1;
    if (r.opaque1 > r.opaque0) {
      o0 = std::clamp(X0 + r.opaque0, x0, x1);
      o1 = std::clamp(X0 + r.opaque1, o0, x1);
    }
    BlendRow(d, s, o0 - x0);
    std::memcpy(d + (o0 - x0) * 4, s + (o0 - x0) * 4, static_cast<size_t>(o1 - o0) * 4);
    BlendRow(d + (o1 - x0) * 4, s + (o1 - x0) * 4, x1 - o1);
  }
  target.MarkDirty(area);
}

// Whether the pixel centre lies in the filled part of a radial fill around `centre`.
struct RadialFill {
  Vec2 centre;
  Vec2 origin;  // direction of zero, y up
  bool clockwise;
  float amount;
  bool Inside(float sx, float sy) const {
    const Vec2 v{sx - centre.x, centre.y - sy};
    const float ccw = std::atan2(origin.x * v.y - origin.y * v.x, origin.x * v.x + origin.y * v.y);
    float turns = ccw / 6.2831853f;
    if (clockwise) turns = -turns;
    if (turns < 0) turns += 1.0f;
    return turns <= amount;
  }
};

Vec2 RadialOrigin(int origin) {
  switch (origin & 3) {
    case 0: return {0, -1};
    case 1: return {1, 0};
    case 2: return {0, 1};
    default: return {-1, 0};
  }
}

}  // namespace

void Image::Draw(Texture& target, const UiNode& node) {
  const Color own = color * tint;  // baked into the cache
  const uint32_t a256 = static_cast<uint32_t>(std::lround(std::clamp(node.alpha, 0.0f, 1.0f) * 256.0f));
  Color m = own;
  m.a *= node.alpha;
  if (m.a <= 0.0f) return;
  const bool filled = type == Type::Filled;
  const float fill = std::clamp(fillAmount, 0.0f, 1.0f);
  if (filled && fill <= 0) return;
  const bool radial = filled && fillMethod >= FillMethod::Radial90 && fill < 1;
  Rect r = node.rect;
  if (preserveAspect && sprite && type != Type::Sliced && sprite->rect().height > 0 && r.height != 0 && r.width != 0) {
    const float sa = sprite->rect().width / sprite->rect().height;
    const Vec2 pv = rectTransform() ? rectTransform()->pivot : Vec2(0.5f);
    if (r.width / r.height > sa) {
      const float w = r.height * sa;
      r.x += (r.width - w) * pv.x;
      r.width = w;
    } else {
      const float h = r.width / sa;
      r.y += (r.height - h) * pv.y;
      r.height = h;
    }
  }
  const IntRect area = node.clip.Intersect(TargetBox(target));
  if (area.Empty() || r.width <= 0 || r.height <= 0) return;
  if (target.format() != TextureFormat::RGBA32) return;
  const UiAffine& M = node.toScreen;

  auto ensure = [&](int w, int h, float pixelScale, const IntRect& window) {
    if (!sprite || !sprite->texture()) {
      if (!cache_ || cache_->sprite || cache_->w != w || cache_->h != h || cache_->base.empty()) {
        if (!cache_) cache_ = std::make_unique<Cache>();
        cache_->Solid(w, h);
      }
      return;
    }
    const bool slice = type == Type::Sliced && (border.x > 0 || border.y > 0 || border.z > 0 || border.w > 0);
    Vec4 dst{0};
    if (slice) {
      const float ppu = sprite->pixelsPerUnit() > 0 ? sprite->pixelsPerUnit() : 100.0f;
      const float sc = node.screen->referencePixelsPerUnit / ppu * pixelScale;
      Vec4 d = border * sc;
      if (d.x + d.z > w) d.x = d.x * w / (d.x + d.z), d.z = w - d.x;
      if (d.y + d.w > h) d.y = d.y * h / (d.y + d.w), d.w = h - d.y;
      dst = Vec4(std::round(d.x), std::round(d.y), std::round(d.z), std::round(d.w));
    }
    if (cache_ && cache_->Matches(sprite.get(), w, h, slice, dst, border, window)) return;
    if (!cache_) cache_ = std::make_unique<Cache>();
    if (cache_->Recall(sprite.get(), w, h, slice, dst, border, window)) return;
    cache_->srcBorder = border;
    cache_->Build(*sprite, w, h, slice, dst, window);
  };

  if (M.ScreenAxisAligned()) {
    const IntRect dst = PixelRect(M, r);
    if (dst.Empty()) return;
    IntRect part = dst;
    if (filled && fillMethod == FillMethod::Horizontal) {
      const int w = static_cast<int>(std::lround(dst.Width() * fill));
      if (fillOrigin == 1) part.x0 = dst.x1 - w;
      else part.x1 = dst.x0 + w;
    } else if (filled && fillMethod == FillMethod::Vertical) {
      const int h = static_cast<int>(std::lround(dst.Height() * fill));
      if (fillOrigin == 1) part.y1 = dst.y0 + h;
      else part.y0 = dst.y1 - h;
    }
    part = part.Intersect(area);
    if (part.Empty()) return;
    if (!radial) {
      if (!sprite || !sprite->texture()) {
        FillRect(target, part, m);
        return;
      }
      ensure(dst.Width(), dst.Height(), node.pixelScale, KeptWindow(dst, area, target));
      cache_->Tint(Modulate(own));
      BlitCache(target, *cache_, dst.x0, dst.y0, part, a256);
      return;
    }
  }

  // Rotated, mirrored or radially filled: sample the cache for every pixel of the box.
  const float sx = std::hypot(M.a, M.b), sy = std::hypot(M.c, M.d);
  const int cw = std::max(1, static_cast<int>(std::lround(r.width * sx)));
  const int ch = std::max(1, static_cast<int>(std::lround(r.height * sy)));
  if (cw > 8192 || ch > 8192) return;
  ensure(cw, ch, node.pixelScale, IntRect{0, 0, cw, ch});
  const IntRect box = QuadBox(M, r).Intersect(area);
  if (box.Empty()) return;
  const UiAffine inv = M.Inverse();
  cache_->Tint(Modulate(own));
  RadialFill rf{M.Apply({r.x + r.width * 0.5f, r.y + r.height * 0.5f}), RadialOrigin(fillOrigin), fillClockwise, fill};
  if (M.d > 0) rf.clockwise = !rf.clockwise;  // mirrored vertically on screen
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  float s[4];
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* d = px + y * stride + static_cast<size_t>(box.x0) * 4;
    for (int x = box.x0; x < box.x1; ++x, d += 4) {
      const Vec2 l = inv.Apply({x + 0.5f, y + 0.5f});
      const float u = (l.x - r.x) / r.width, v = (r.yMax() - l.y) / r.height;
      if (u < -0.01f || u > 1.01f || v < -0.01f || v > 1.01f) continue;
      if (filled) {
        if (fillMethod == FillMethod::Horizontal && (fillOrigin == 1 ? u < 1 - fill : u > fill)) continue;
        if (fillMethod == FillMethod::Vertical && (fillOrigin == 1 ? v > fill : v < 1 - fill)) continue;
        if (radial && !rf.Inside(x + 0.5f, y + 0.5f)) continue;
      }
      SampleRGBA(cache_->Pixels(), cache_->w, cache_->h, u * cache_->w, v * cache_->h, s);
      if (s[3] < 0.5f) continue;
      const uint32_t a = (static_cast<uint32_t>(s[3] + 0.5f) * a256) >> 8;
      if (a == 0) continue;
      Over(d, std::min(a, (static_cast<uint32_t>(s[0] + 0.5f) * a256) >> 8),
           std::min(a, (static_cast<uint32_t>(s[1] + 0.5f) * a256) >> 8),
           std::min(a, (static_cast<uint32_t>(s[2] + 0.5f) * a256) >> 8), a);
    }
  }
  target.MarkDirty(box);
}

}  // namespace qv
