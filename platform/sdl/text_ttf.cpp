// The SDL2_ttf rasteriser: FreeType glyphs shaped by HarfBuzz. TTF needs no video device, so
// headless runs and tests draw real text.
#include <SDL.h>
#include <SDL_ttf.h>

#include <list>
#include <map>
#include <set>
#include <tuple>

#include "platform/core/log.h"
#include "platform/sdl/desktop.h"
#include "platform/ui/text.h"

namespace qv {
namespace {

// HarfBuzz shapes better when told the script; the first character that belongs to one decides.
const char* ScriptOf(std::string_view utf8) {
  // In "12 Привет" the digits and the space match no range, then П (U+041F) gives "Cyrl". Only the
  // first match counts, so kanji followed by kana gives "Hani".
  for (char32_t c : DecodeUtf8(utf8)) {
    if (c >= 0x3040 && c <= 0x30FF) return "Kana";  // Japanese kana (mixed with Han)
    if (c >= 0xAC00 && c <= 0xD7AF) return "Hang";
    if ((c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F)) return "Hang";
    if (c >= 0x4E00 && c <= 0x9FFF) return "Hani";
    if (c >= 0x0400 && c <= 0x052F) return "Cyrl";
    if ((c >= U'A' && c <= U'Z') || (c >= U'a' && c <= U'z') || (c >= 0x00C0 && c <= 0x024F) ||
        (c >= 0x1E00 && c <= 0x1EFF))
      return "Latn";
  }
  // The ISO 15924 code for common characters, reached by text with no listed script, such as
  // digits alone.
  return "Zyyy";
}

// Keeps a cache of open fonts by file, face and pixel size, and drops the least recently used when
// full. A TTF_Font pointer from Open may be closed by a later Open, so the methods fetch it anew
// and do not store it.
class TtfRasterizer : public TextRasterizer {
 public:
  ~TtfRasterizer() override {
    // Fonts must be closed while SDL2_ttf is still running, so this comes before TTF_Quit.
    for (auto& [key, entry] : fonts_)
      if (entry.font) TTF_CloseFont(entry.font);
    fonts_.clear();
    if (inited_) TTF_Quit();
  }
  const char* name() const override { return "SDL2_ttf"; }

  bool Metrics(const Font& font, int pixelSize, LineMetrics& out) override {
    TTF_Font* f = Open(font, pixelSize);
    if (!f) return false;
    out.height = TTF_FontHeight(f);
    out.ascent = TTF_FontAscent(f);
    out.lineSkip = TTF_FontLineSkip(f);
    return true;
  }

  int MeasureLine(const Font& font, int pixelSize, std::string_view utf8) override {
    if (utf8.empty()) return 0;
    TTF_Font* f = Prepare(font, pixelSize, utf8);
    if (!f) return 0;
    // A string_view need not end in a zero byte, which SDL2_ttf needs.
    std::string s(utf8);
    int w = 0, h = 0;
    if (TTF_SizeUTF8(f, s.c_str(), &w, &h) != 0) return 0;
    return w;
  }

  Coverage RenderLine(const Font& font, int pixelSize, std::string_view utf8) override {
    if (utf8.empty()) return {};
    TTF_Font* f = Prepare(font, pixelSize, utf8);
    if (!f) return {};
    std::string s(utf8);
    // White text leaves the glyph's coverage in the alpha channel, the only channel read below.
    SDL_Surface* surf = TTF_RenderUTF8_Blended(f, s.c_str(), SDL_Color{255, 255, 255, 255});
    if (!surf) {
      log::Warning("Text '{}' cannot be drawn with {}: {}", s, font.Describe(), TTF_GetError());
      return {};
    }
    Coverage c;
    SDL_Surface* argb = surf->format->format == SDL_PIXELFORMAT_ARGB8888
                            ? surf
                            : SDL_ConvertSurfaceFormat(surf, SDL_PIXELFORMAT_ARGB8888, 0);
    if (argb) {
      c = Coverage(argb->w, argb->h);
      SDL_LockSurface(argb);
      for (int y = 0; y < argb->h; ++y) {
        // Rows are stepped by pitch, in bytes, since a surface may pad its rows beyond four bytes
        // per pixel.
        const auto* row = reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + y * argb->pitch);
        // Alpha is the top byte of an ARGB8888 value: 0x80FFFFFF gives 0x80, about half covered.
        for (int x = 0; x < argb->w; ++x) c.pixels[static_cast<size_t>(y) * argb->w + x] = static_cast<uint8_t>(row[x] >> 24);
      }
      SDL_UnlockSurface(argb);
      if (argb != surf) SDL_FreeSurface(argb);
    }
    SDL_FreeSurface(surf);
    return c;
  }

  bool HasGlyph(const Font& font, char32_t codepoint) override {
    // Which characters a face maps does not depend on size, so one fixed size serves. It takes a
    // cache entry like any other font.
    TTF_Font* f = Open(font, 32);
    return f && TTF_GlyphIsProvided32(f, codepoint) != 0;
  }

 private:
  using Key = std::tuple<std::string, int, int>;  // file, face, pixel size
  struct Entry {
    TTF_Font* font = nullptr;
    // Points at this font's own key in lru_, so a hit can move it to the front without a search.
    std::list<Key>::iterator use;
  };
  static constexpr size_t kMaxOpen = 24;

  TTF_Font* Prepare(const Font& font, int pixelSize, std::string_view utf8) {
    TTF_Font* f = Open(font, pixelSize);
    // Set on each use because the cached font is shared and would keep the script of the previous
    // text.
    if (f) TTF_SetFontScriptName(f, ScriptOf(utf8));
    return f;
  }

  TTF_Font* Open(const Font& font, int pixelSize) {
    if (pixelSize <= 0) return nullptr;
    const std::string file = font.ResolvedFile();
    Key key{file, font.faceIndex, pixelSize};
    if (auto it = fonts_.find(key); it != fonts_.end()) {
      // Splicing moves the node itself, so the stored iterator stays valid.
      lru_.splice(lru_.begin(), lru_, it->second.use);
      return it->second.font;
    }
    // Failures are kept by file and face, without the size: after one at 20 px, a request at 32 px
    // returns null with no new attempt or log line.
    if (failed_.count({file, font.faceIndex})) return nullptr;
    if (!inited_) {
      // TTF_Init counts its callers, so every rasteriser holds its own start.
      if (TTF_Init() != 0) {
        if (!initWarned_) log::Error("Text cannot be drawn, SDL2_ttf does not start: {}", TTF_GetError());
        // Only the log line is limited to once; the next uncached request tries TTF_Init again.
        initWarned_ = true;
        return nullptr;
      }
      inited_ = true;
    }
    // At 72 dpi a point is a pixel: the size is the em height in pixels.
    TTF_Font* f = TTF_OpenFontIndexDPI(file.c_str(), pixelSize, font.faceIndex, 72, 72);
    if (!f) {
      log::Error("Font '{}' face {} cannot be opened: {}", file, font.faceIndex, TTF_GetError());
      failed_.insert({file, font.faceIndex});
      return nullptr;
    }
    TTF_SetFontHinting(f, TTF_HINTING_LIGHT);
    // Makes room before the insert, so the 25th font closes the one unused for longest and the map
    // stays at 24.
    if (fonts_.size() >= kMaxOpen) {
      // Copied because pop_back destroys the list's key, which is still needed to find the map
      // entry.
      const Key old = lru_.back();
      lru_.pop_back();
      TTF_CloseFont(fonts_[old].font);
      fonts_.erase(old);
    }
    lru_.push_front(key);
    fonts_[key] = Entry{f, lru_.begin()};
    return f;
  }

  std::map<Key, Entry> fonts_;
  std::list<Key> lru_;
  std::set<std::pair<std::string, int>> failed_;
  bool initWarned_ = false;
  bool inited_ = false;
};

// Runs during static initialisation, so the factory is registered without a call from the program.
const bool kRegistered = [] {
  RegisterDefaultRasterizer([]() -> std::unique_ptr<TextRasterizer> { return std::make_unique<TtfRasterizer>(); });
  return true;
}();

}  // namespace

std::unique_ptr<TextRasterizer> CreateTtfRasterizer() { return std::make_unique<TtfRasterizer>(); }

}  // namespace qv
