// stb_truetype behind the text seam: unhinted glyphs placed at fractional pen positions,
// kerning from the kern table. Metrics are rounded as SDL2_ttf rounds FreeType's, so lines
// break and sit where the desktop's do.
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

#include <cmath>
#include <fstream>
#include <iterator>
#include <map>
#include <set>

#include "platform/core/log.h"
#include "platform/web/browser.h"

namespace qv {
namespace {

// An opened font. stb_truetype keeps pointers into the file's bytes instead of copying them, so
// data must stay unchanged for as long as info is in use.
struct Face {
  std::vector<unsigned char> data;
  stbtt_fontinfo info{};
};

class StbRasterizer : public TextRasterizer {
 public:
  const char* name() const override { return "stb_truetype"; }

  bool Metrics(const Font& font, int pixelSize, LineMetrics& out) override {
    Face* f = Open(font);
    if (!f || pixelSize <= 0) return false;
    // Maps the em square, not the span from ascent to descent, to pixelSize.
    const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    int ascent = 0, descent = 0, gap = 0;
    stbtt_GetFontVMetrics(&f->info, &ascent, &descent, &gap);
    out.ascent = static_cast<int>(std::ceil(ascent * scale));
    // The font gives descent as a negative number below the baseline. With 1024 units per em at
    // size 16, an ascent of 900, descent of -300 and gap of 100 give 15 above, 5 below, height 20
    // and line skip 21.
    const int below = static_cast<int>(std::ceil(-descent * scale));
    out.height = out.ascent + below;
    out.lineSkip = static_cast<int>(std::ceil((ascent - descent + gap) * scale));
    return true;
  }

  int MeasureLine(const Font& font, int pixelSize, std::string_view utf8) override {
    Face* f = Open(font);
    if (!f || utf8.empty() || pixelSize <= 0) return 0;
    // Rounded up once, after the fractional advances are summed, so rounding does not build up
    // from glyph to glyph.
    return static_cast<int>(std::ceil(Advance(*f, pixelSize, DecodeUtf8(utf8))));
  }

  Coverage RenderLine(const Font& font, int pixelSize, std::string_view utf8) override {
    Face* f = Open(font);
    LineMetrics m;
    // Metrics also turns away sizes of zero or less, so an empty result covers a bad font, a bad
    // size and an empty text.
    if (!f || utf8.empty() || !Metrics(font, pixelSize, m)) return {};
    const std::u32string text = DecodeUtf8(utf8);
    const float scale = stbtt_ScaleForMappingEmToPixels(&f->info, static_cast<float>(pixelSize));
    // Overhangs (italic ends, a j's tail) get room past the advance.
    const int width = static_cast<int>(std::ceil(Advance(*f, pixelSize, text))) + pixelSize / 4 + 2;
    Coverage c(width, m.height);
    float pen = 0;
    std::vector<unsigned char> glyph;
    for (size_t i = 0; i < text.size(); ++i) {
      const int g = stbtt_FindGlyphIndex(&f->info, static_cast<int>(text[i]));
      // The pen's fraction goes into the glyph's shape and its whole part into the column: at
      // 10.25 the glyph is drawn shifted by 0.25 and placed from column 10.
      const float shift = pen - std::floor(pen);
      int x0, y0, x1, y1;
      stbtt_GetGlyphBitmapBoxSubpixel(&f->info, g, scale, scale, shift, 0, &x0, &y0, &x1, &y1);
      const int gw = x1 - x0, gh = y1 - y0;
      // A space has no pixels but still moves the pen below.
      if (gw > 0 && gh > 0) {
        glyph.assign(static_cast<size_t>(gw) * gh, 0);
        stbtt_MakeGlyphBitmapSubpixel(&f->info, glyph.data(), gw, gh, gw, scale, scale, shift, 0, g);
        // The box is relative to the pen on the baseline, with y growing downwards: an ascent of
        // 15 and y0 of -11 start the glyph at row 4.
        const int left = static_cast<int>(std::floor(pen)) + x0, top = m.ascent + y0;
        for (int y = 0; y < gh; ++y) {
          const int ty = top + y;
          // Parts outside the bitmap are cut off, because a glyph may reach past the line's
          // metrics or left of its start.
          if (ty < 0 || ty >= c.height) continue;
          for (int x = 0; x < gw; ++x) {
            const int tx = left + x;
            if (tx < 0 || tx >= c.width) continue;
            uint8_t& dst = c.pixels[static_cast<size_t>(ty) * c.width + tx];
            // Neighbouring glyphs can overlap, so coverage is added and held at 255: 200 and 100
            // give 255 instead of wrapping round.
            dst = static_cast<uint8_t>(std::min(255, dst + glyph[static_cast<size_t>(y) * gw + x]));
          }
        }
      }
      // The same step that Advance sums, so drawn glyphs end where MeasureLine says they do.
      pen += Step(*f, scale, text, i);
    }
    return c;
  }

  bool HasGlyph(const Font& font, char32_t codepoint) override {
    Face* f = Open(font);
    // Index 0 is the font's missing-glyph entry.
    return f && stbtt_FindGlyphIndex(&f->info, static_cast<int>(codepoint)) != 0;
  }

 private:
  // The pen's advance after character i, kerning with the next included.
  static float Step(Face& f, float scale, const std::u32string& text, size_t i) {
    int advance = 0, lsb = 0;
    stbtt_GetCodepointHMetrics(&f.info, static_cast<int>(text[i]), &advance, &lsb);
    // The last character has nothing to kern with. Kerning is in font units like the advance, so
    // both are scaled together.
    int kern = i + 1 < text.size() ? stbtt_GetCodepointKernAdvance(&f.info, static_cast<int>(text[i]), static_cast<int>(text[i + 1])) : 0;
    return (advance + kern) * scale;
  }
  static float Advance(Face& f, int pixelSize, const std::u32string& text) {
    const float scale = stbtt_ScaleForMappingEmToPixels(&f.info, static_cast<float>(pixelSize));
    float pen = 0;
    for (size_t i = 0; i < text.size(); ++i) pen += Step(f, scale, text, i);
    return pen;
  }

  // Loads a face once per file and face index. The returned pointer stays valid for the
  // rasterizer's life, because entries are never erased and each Face has its own heap allocation.
  Face* Open(const Font& font) {
    const std::string file = font.ResolvedFile();
    const auto key = std::make_pair(file, font.faceIndex);
    if (auto it = faces_.find(key); it != faces_.end()) return it->second.get();
    if (failed_.count(key)) return nullptr;
    auto face = std::make_unique<Face>();
    std::ifstream in(file, std::ios::binary);
    face->data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    // An unreadable file leaves data empty and becomes -1, so it shares the failure path with a
    // face index the file lacks.
    const int offset = face->data.empty() ? -1 : stbtt_GetFontOffsetForIndex(face->data.data(), font.faceIndex);
    if (offset < 0 || !stbtt_InitFont(&face->info, face->data.data(), offset)) {
      log::Error("Font '{}' face {} cannot be opened{}", file, font.faceIndex, face->data.empty() ? ": no such file" : "");
      // Remembered so that a bad font is read and logged once, not on every measure or draw.
      failed_.insert(key);
      return nullptr;
    }
    return (faces_[key] = std::move(face)).get();
  }

  // Whole fonts stay loaded: the page holds only the subsets of the few faces the content names.
  std::map<std::pair<std::string, int>, std::unique_ptr<Face>> faces_;
  std::set<std::pair<std::string, int>> failed_;
};

// Exists for its initializer, which registers this rasterizer as the default during static
// initialization, before main() runs.
const bool kRegistered = [] {
  RegisterDefaultRasterizer([]() -> std::unique_ptr<TextRasterizer> { return std::make_unique<StbRasterizer>(); });
  return true;
}();

}  // namespace

std::unique_ptr<TextRasterizer> CreateStbRasterizer() { return std::make_unique<StbRasterizer>(); }

}  // namespace qv
