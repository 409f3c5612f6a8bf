// Text labels: laid out once per text, font, size and box into a coverage map, then laid over
// the frame in the label's colour.
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_pixels.h"

namespace qv {

using namespace ui_pixels;

namespace ui_text {
namespace {

// Draws labels from cached coverage maps, one entry per label instance ID. Draw works out the
// label's size in pixels, Layout returns the kept entry or lays the text out again when an input
// has changed, and Draw then blends the coverage in the label's colour. Colour and alpha are not
// part of an entry, so a fading label keeps its layout. Layout stamps entries with a frame count
// that Trim advances and uses to drop stale ones.
struct Entry {
  std::weak_ptr<void> life;
  std::string text;
  const Font* font = nullptr;
  int pixelSize = 0, width = 0, height = 0;
  TextAnchor alignment{};
  bool wrap = false;
  float lineSpacing = 0;
  bool bestFit = false;
  int minFontSize = 0;
  // The rasterizer's generation when this was laid out; a different one forces a new layout.
  std::uint64_t generation = 0;
  Coverage coverage;
  IntRect ink;  // covered pixels inside the coverage
  std::uint64_t lastUsed = 0;
};

std::unordered_map<int, Entry>& Entries() {
  static std::unordered_map<int, Entry> entries;
  return entries;
}
std::uint64_t& Frame() {
  static std::uint64_t frame = 0;
  return frame;
}

// The reference stays good while other labels are added, since an unordered_map does not move its
// elements, but not past a Trim that erases the entry.
const Entry& Layout(Text& t, int width, int height, float pixelScale) {
  Entry& e = Entries()[t.GetInstanceID()];
  e.lastUsed = Frame();
  const std::uint64_t gen = RasterizerSlot().generation();
  const int pixelSize = std::max(1, static_cast<int>(std::lround(t.fontSize * pixelScale)));
  // A new entry has an empty life token, which counts as expired, so it is always laid out. The
  // same test rejects an entry left by a dead label under the same ID.
  if (!e.life.expired() && e.text == t.text && e.font == t.font.get() && e.pixelSize == pixelSize &&
      e.width == width && e.height == height && e.alignment == t.alignment && e.wrap == t.wrap &&
      e.lineSpacing == t.lineSpacing && e.bestFit == t.bestFit && e.minFontSize == t.minFontSize &&
      e.generation == gen)
    return e;
  e.life = t.LifeToken();
  e.text = t.text;
  e.font = t.font.get();
  e.pixelSize = pixelSize;
  e.width = width;
  e.height = height;
  e.alignment = t.alignment;
  e.wrap = t.wrap;
  e.lineSpacing = t.lineSpacing;
  e.bestFit = t.bestFit;
  e.minFontSize = t.minFontSize;
  e.generation = gen;
  const TextStyle style{t.font, t.DrawnPixelSize(width, height, pixelScale), t.alignment, t.wrap, t.lineSpacing};
  e.coverage = t.font ? RenderTextBlock(Rasterizer(), style, t.text, width, height) : Coverage();
  // Starts inside out so the first covered pixel sets all four edges; if none is covered it stays
  // empty and is stored as zeros.
  IntRect ink{e.coverage.width, e.coverage.height, 0, 0};
  for (int y = 0; y < e.coverage.height; ++y) {
    const uint8_t* row = &e.coverage.pixels[static_cast<size_t>(y) * e.coverage.width];
    for (int x = 0; x < e.coverage.width; ++x)
      if (row[x]) {
        ink.x0 = std::min(ink.x0, x);
        ink.x1 = std::max(ink.x1, x + 1);
        ink.y0 = std::min(ink.y0, y);
        ink.y1 = std::max(ink.y1, y + 1);
      }
  }
  e.ink = ink.Empty() ? IntRect{} : ink;
  return e;
}

}  // namespace

void Draw(Text& t, Texture& target, const UiNode& node) {
  if (t.text.empty() || target.format() != TextureFormat::RGBA32) return;
  const float alpha = std::clamp(t.color.a * node.alpha, 0.0f, 1.0f);
  if (alpha <= 0) return;
  if (!t.font) {
    static bool warned = false;
    if (!warned) log::Warning("UI label '{}' has no font; it draws nothing", t.name());
    warned = true;
    return;
  }
  const IntRect area = node.clip.Intersect(TargetBox(target));
  if (area.Empty()) return;
  const uint32_t R = Byte(t.color.r), G = Byte(t.color.g), B = Byte(t.color.b);
  // Alpha runs to 256, not 255, so the shift by 8 keeps full coverage exact: 255 * 256 >> 8 is
  // 255, and at half alpha 200 * 128 >> 8 is 100.
  const uint32_t A = static_cast<uint32_t>(std::lround(alpha * 256.0f));
  uint8_t* px = target.RawData();
  const size_t stride = static_cast<size_t>(target.stride());
  const UiAffine& M = node.toScreen;
  const Rect& r = node.rect;
  if (M.ScreenAxisAligned()) {
    const IntRect dst = PixelRect(M, r);
    if (dst.Empty() || dst.Width() > 8192 || dst.Height() > 8192) return;
    const Entry& e = Layout(t, dst.Width(), dst.Height(), node.pixelScale);
    if (e.ink.Empty()) return;
    const IntRect ink{dst.x0 + e.ink.x0, dst.y0 + e.ink.y0, dst.x0 + e.ink.x1, dst.y0 + e.ink.y1};
    const IntRect draw = ink.Intersect(area);
    if (draw.Empty()) return;
    for (int y = draw.y0; y < draw.y1; ++y) {
      // Subtracting dst turns frame pixels into coverage pixels, so a label clipped on its left or
      // top starts part way into its map.
      const uint8_t* c = &e.coverage.pixels[static_cast<size_t>(y - dst.y0) * e.coverage.width + (draw.x0 - dst.x0)];
      uint8_t* d = px + y * stride + static_cast<size_t>(draw.x0) * 4;
      for (int x = draw.x0; x < draw.x1; ++x, ++c, d += 4) {
        if (*c == 0) continue;
        const uint32_t a = (*c * A) >> 8;
        Over(d, Div255(R * a), Div255(G * a), Div255(B * a), a);
      }
    }
    target.MarkDirty(draw);
    return;
  }
  // The lengths of the transform's axes give the size on screen whatever the rotation: a label 100
  // wide at scale 2 is laid out 200 pixels wide.
  const int cw = std::max(1, static_cast<int>(std::lround(r.width * std::hypot(M.a, M.b))));
  const int ch = std::max(1, static_cast<int>(std::lround(r.height * std::hypot(M.c, M.d))));
  if (cw > 8192 || ch > 8192) return;
  const Entry& e = Layout(t, cw, ch, node.pixelScale);
  if (e.ink.Empty()) return;
  const IntRect box = QuadBox(M, r).Intersect(area);
  const UiAffine inv = M.Inverse();
  for (int y = box.y0; y < box.y1; ++y) {
    uint8_t* d = px + y * stride + static_cast<size_t>(box.x0) * 4;
    for (int x = box.x0; x < box.x1; ++x, d += 4) {
      // Each pixel centre is taken back into the label's rectangle; v is measured down from yMax
      // because coverage rows run top first.
      const Vec2 l = inv.Apply({x + 0.5f, y + 0.5f});
      const float u = (l.x - r.x) / r.width * cw, v = (r.yMax() - l.y) / r.height * ch;
      // The margin of one pixel lets samples just outside the ink still pick up its edge.
      if (u < e.ink.x0 - 1 || u > e.ink.x1 + 1 || v < e.ink.y0 - 1 || v > e.ink.y1 + 1) continue;
      const float cov = SampleR8(e.coverage.pixels.data(), e.coverage.width, e.coverage.height, u, v);
      const uint32_t a = (static_cast<uint32_t>(cov + 0.5f) * A) >> 8;
      if (a == 0) continue;
      Over(d, Div255(R * a), Div255(G * a), Div255(B * a), a);
    }
  }
  if (!box.Empty()) target.MarkDirty(box);
}

void Trim() {
  const std::uint64_t now = ++Frame();
  if (now % 120 != 0) return;
  // Tested only every 120 frames, so an entry last used at frame 10 goes at frame 720, the first
  // multiple more than 600 later.
  std::erase_if(Entries(), [now](const auto& kv) { return kv.second.life.expired() || now - kv.second.lastUsed > 600; });
}

}  // namespace ui_text

}  // namespace qv
