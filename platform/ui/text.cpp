// Text assets, fonts, the rasteriser registry and the Text component.
#include "platform/ui/text.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "platform/core/log.h"

namespace qv {

QV_REGISTER_DATA_ASSET(Font)
QV_REGISTER_COMPONENT(Text)

namespace {

// The bool exists only so that its initialiser runs at start-up and registers the loader; nothing
// has to call it.
const bool kTextAssetLoader = [] {
  Assets::RegisterLoader<TextAsset>([](const std::string& rel, const std::string& full) {
    std::ifstream in(full, std::ios::binary);
    if (!in) throw ContentError(rel + ": file not found (" + full + ")");
    std::stringstream ss;
    ss << in.rdbuf();
    if (in.bad()) throw ContentError(rel + ": cannot be read");
    auto asset = std::make_shared<TextAsset>();
    asset->path = rel;
    asset->text = ss.str();
    return asset;
  });
  return true;
}();

// Keeps layout working when no real rasteriser is available: every code point is half the pixel
// size wide, and no glyph is drawn. At size 20, "abc" measures 30 wide and 25 high.
class NullRasterizer : public TextRasterizer {
 public:
  const char* name() const override { return "null"; }
  bool Metrics(const Font&, int pixelSize, LineMetrics& out) override {
    out.height = pixelSize + pixelSize / 4;
    out.ascent = pixelSize;
    out.lineSkip = out.height;
    return true;
  }
  int MeasureLine(const Font&, int pixelSize, std::string_view utf8) override {
    return static_cast<int>(DecodeUtf8(utf8).size()) * (pixelSize / 2);
  }
  Coverage RenderLine(const Font& f, int pixelSize, std::string_view utf8) override {
    LineMetrics m;
    Metrics(f, pixelSize, m);
    return Coverage(MeasureLine(f, pixelSize, utf8), m.height);
  }
  bool HasGlyph(const Font&, char32_t) override { return false; }
};

// Held inside a function so that another file's static initialiser can register a factory before
// this file's own statics are set up.
RasterizerFactory& DefaultFactory() {
  static RasterizerFactory f = nullptr;
  return f;
}
std::unique_ptr<TextRasterizer> MakeDefaultRasterizer() {
  // A missing factory and one that returns null both end at the null rasteriser, so the result is
  // not null in either case.
  if (RasterizerFactory f = DefaultFactory())
    if (auto r = f()) return r;
  return CreateNullRasterizer();
}

}  // namespace

std::shared_ptr<Font> Font::FromFile(std::string file, int faceIndex) {
  auto f = std::make_shared<Font>();
  f->file = std::move(file);
  f->faceIndex = faceIndex;
  return f;
}

std::string Font::ResolvedFile() const {
  // Only relative names are looked up under the assets; empty and absolute ones pass through
  // unchanged.
  if (file.empty() || std::filesystem::path(file).is_absolute()) return file;
  return Assets::FullPath(file);
}

std::string Font::Describe() const { return file + "#" + std::to_string(faceIndex); }

int Coverage::CoveredPixels() const {
  int n = 0;
  for (uint8_t p : pixels) n += p != 0;
  return n;
}

ServiceSlot<TextRasterizer>& RasterizerSlot() {
  static ServiceSlot<TextRasterizer> slot(MakeDefaultRasterizer);
  return slot;
}

std::unique_ptr<TextRasterizer> CreateNullRasterizer() { return std::make_unique<NullRasterizer>(); }

// Only stores the factory: it takes effect when MakeDefaultRasterizer next runs, and a rasteriser
// already made stays as it is.
void RegisterDefaultRasterizer(RasterizerFactory factory) { DefaultFactory() = factory; }

// ---- UTF-8 -----------------------------------------------------------------------------------

std::u32string DecodeUtf8(std::string_view s) {
  std::u32string out;
  // Each output character uses up at least one byte, so this is room enough for any input.
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    const auto b0 = static_cast<unsigned char>(s[i]);
    // The leading bits give the sequence length; 0 marks a byte that cannot start one, such as a
    // stray continuation byte.
    int len = b0 < 0x80 ? 1 : (b0 >> 5) == 0x6 ? 2 : (b0 >> 4) == 0xE ? 3 : (b0 >> 3) == 0x1E ? 4 : 0;
    if (len == 0 || i + len > s.size()) {
      out.push_back(U'\uFFFD');
      // Only one byte is skipped after an error, so a valid character right behind a broken one is
      // still found.
      ++i;
      continue;
    }
    char32_t c = len == 1 ? b0 : len == 2 ? (b0 & 0x1F) : len == 3 ? (b0 & 0x0F) : (b0 & 0x07);
    bool ok = true;
    for (int k = 1; k < len; ++k) {
      const auto b = static_cast<unsigned char>(s[i + k]);
      if ((b & 0xC0) != 0x80) {
        ok = false;
        break;
      }
      // Each continuation byte adds six bits: C3 A9 starts as 3 and becomes (3 << 6) | 0x29 =
      // 0xE9.
      c = (c << 6) | (b & 0x3F);
    }
    // Overlong forms, surrogates and values past U+10FFFF are not characters.
    static const char32_t kMin[] = {0, 0, 0x80, 0x800, 0x10000};
    // C0 80 would decode to 0, below the two-byte minimum of 0x80, so it is refused; its second
    // byte then fails as a stray, giving two replacement characters.
    if (!ok || c < kMin[len] || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF)) {
      out.push_back(U'\uFFFD');
      ++i;
      continue;
    }
    out.push_back(c);
    i += static_cast<size_t>(len);
  }
  return out;
}

// The reverse of DecodeUtf8: 0xE9 becomes C3 A9. It does no range checks of its own, so it expects
// valid code points.
std::string EncodeUtf8(std::u32string_view text) {
  std::string out;
  out.reserve(text.size());
  for (char32_t c : text) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | (c >> 6)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
      out.push_back(static_cast<char>(0xE0 | (c >> 12)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xF0 | (c >> 18)));
      out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
  return out;
}

// ---- the component ------------------------------------------------------------------------------

int Text::DrawnPixelSize(int width, int height, float scale) const {
  const int size = std::max(1, static_cast<int>(std::lround(fontSize * scale)));
  if (!bestFit || !font || text.empty()) return size;
  // The lower limit stays within 1 and the full size, so a minimum of 30 with a font size of 20
  // counts as 20.
  const int least = std::clamp(static_cast<int>(std::lround(minFontSize * scale)), 1, size);
  return FitFontSize(Rasterizer(), TextStyle{font, size, alignment, wrap, lineSpacing}, text, width, height, least);
}

// Returns a reference to the cache, which the next call with other inputs overwrites.
const Coverage& Text::Layout(int width, int height) {
  // Everything that shapes the layout must be in the key, or a stale block is returned. The slot's
  // generation is there so that a changed rasteriser forces a new layout; colour is left out
  // because it is applied only when blending.
  Key key{text, font.get(), fontSize, width, height, alignment, wrap, lineSpacing, RasterizerSlot().generation(),
          bestFit, minFontSize};
  if (cached_ && key == cachedKey_) return cache_;
  TextStyle style{font, DrawnPixelSize(width, height), alignment, wrap, lineSpacing};
  cache_ = RenderTextBlock(Rasterizer(), style, text, width, height);
  cachedKey_ = std::move(key);
  cached_ = true;
  return cache_;
}

void Text::Draw(Texture& target, const IntRect& rect) {
  if (rect.Empty() || text.empty() || color.a <= 0) return;
  const Coverage& c = Layout(rect.Width(), rect.Height());
  BlendCoverage(target, c, rect.x0, rect.y0, color);
}

void Text::Draw(Texture& target) {
  const int x = static_cast<int>(std::lround(position.x));
  const int y = static_cast<int>(std::lround(position.y));
  // Size is rounded apart from position, so moving the text by fractions of a pixel leaves its
  // width and height alone and the cached layout still fits.
  Draw(target, IntRect{x, y, x + static_cast<int>(std::lround(size.x)), y + static_cast<int>(std::lround(size.y))});
}

}  // namespace qv
