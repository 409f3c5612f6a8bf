#pragma once
// Text: plain text assets, fonts, the glyph rasteriser seam, line breaking and layout, and the
// Text component that user-interface labels are made of.
//
// The rasteriser turns one line of UTF-8 into an 8-bit coverage bitmap; everything above it
// (wrapping, alignment, colour, blending into the frame) is ours, so it behaves the same with
// any back-end. The real back-end is SDL2_ttf (FreeType and HarfBuzz, no video device needed),
// installed by default when the SDL platform library is linked; without it text measures and
// draws nothing.
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/math.h"
#include "platform/core/service_slot.h"
#include "platform/render/render.h"

namespace qv {

// A plain text file of the content folder, taken verbatim (the localisation table).
// Assets::Load<TextAsset>("text/localization.tsv").
struct TextAsset {
  std::string path;
  std::string text;
};
using TextAssetPtr = std::shared_ptr<TextAsset>;

// A font face: a font file and the face inside a collection (.ttc). As content, a data asset:
//   {"type": "Font", "file": "/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf", "faceIndex": 0}
// A relative `file` is inside the content folder; an absolute one is a system font.
class Font : public DataAsset {
  QV_DATA_ASSET(Font)
 public:
  std::string file;
  int faceIndex = 0;

  void Reflect(FieldVisitor& v) override {
    v("file", file);
    v("faceIndex", faceIndex);
  }
  static std::shared_ptr<Font> FromFile(std::string file, int faceIndex = 0);
  std::string ResolvedFile() const;
  // "file#index", for log lines and cache keys.
  std::string Describe() const;
};
using FontPtr = std::shared_ptr<Font>;

// One 8-bit coverage value per pixel, rows top first.
struct Coverage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;

  Coverage() = default;
  Coverage(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w > 0 && h > 0 ? w * h : 0), 0) {}
  bool Empty() const { return pixels.empty(); }
  uint8_t At(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  // Number of pixels with any coverage.
  int CoveredPixels() const;
};

struct LineMetrics {
  int height = 0;    // height of a rendered line bitmap
  int ascent = 0;    // baseline, from the bitmap's top
  int lineSkip = 0;  // distance between baselines of consecutive lines
};

class TextRasterizer {
 public:
  virtual ~TextRasterizer() = default;
  virtual const char* name() const = 0;
  // False when the font cannot be opened (logged once per font).
  virtual bool Metrics(const Font& font, int pixelSize, LineMetrics& out) = 0;
  // Advance width of one line, in pixels; 0 when the font cannot be opened.
  virtual int MeasureLine(const Font& font, int pixelSize, std::string_view utf8) = 0;
  // One line (no line breaks) as coverage: MeasureLine wide (or a little more for overhangs),
  // Metrics().height high. Empty when there is nothing to draw or the font cannot be opened.
  virtual Coverage RenderLine(const Font& font, int pixelSize, std::string_view utf8) = 0;
  // Whether the face has a real glyph (not the missing-glyph box) for the code point.
  virtual bool HasGlyph(const Font& font, char32_t codepoint) = 0;
};

// The process-wide rasteriser. Starts as the SDL2_ttf one when that back-end is linked and
// starts; otherwise the null one.
// Cached layouts compare the slot's generation to know they are stale.
ServiceSlot<TextRasterizer>& RasterizerSlot();
inline TextRasterizer& Rasterizer() { return RasterizerSlot().Get(); }
// Measures every character as half the size wide and draws nothing.
std::unique_ptr<TextRasterizer> CreateNullRasterizer();
// The back-end linked by platform/sdl registers its factory here at start-up.
using RasterizerFactory = std::unique_ptr<TextRasterizer> (*)();
void RegisterDefaultRasterizer(RasterizerFactory factory);

// ---- code points and line breaking --------------------------------------------------------

// Invalid sequences decode as U+FFFD each.
std::u32string DecodeUtf8(std::string_view utf8);
std::string EncodeUtf8(std::u32string_view text);
// Ideographs, kana and CJK punctuation: a line may break before or after them.
bool IsCjkBreakable(char32_t c);

// Splits at '\n' (CR LF and CR too), then, where maxWidth > 0, breaks each paragraph into
// lines no wider than maxWidth: between words, and between CJK characters (not before closing
// punctuation). A word wider than the line is broken between characters.
std::vector<std::string> BreakLines(TextRasterizer& r, const Font& font, int pixelSize, std::string_view text,
                                    int maxWidth);

enum class TextAnchor : int32_t {
  UpperLeft, UpperCenter, UpperRight,
  MiddleLeft, MiddleCenter, MiddleRight,
  LowerLeft, LowerCenter, LowerRight,
};
QV_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter", "MiddleRight",
              "LowerLeft", "LowerCenter", "LowerRight")

struct TextStyle {
  FontPtr font;
  int fontSize = 40;
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;          // break lines at the rectangle's width
  float lineSpacing = 1.0f;  // factor on the font's line skip
};

// The largest pixel size from style.fontSize down to minSize at which the text fits the
// rectangle: a single-line label by its width, a wrapping one by its height with no word broken.
// minSize when even that does not fit.
int FitFontSize(TextRasterizer& r, const TextStyle& style, std::string_view text, int width, int height, int minSize);

// Lays the text out in a width x height rectangle and returns its coverage (overflow clipped).
Coverage RenderTextBlock(TextRasterizer& r, const TextStyle& style, std::string_view text, int width, int height);
// Blends `color` through the coverage onto an RGBA or RGB target, top-left corner at (x, y).
void BlendCoverage(Texture& target, const Coverage& coverage, int x, int y, const Color& color);

// A text label: string, font, size, colour, alignment and wrapping inside a rectangle. The
// user-interface layer places it (Draw with a rectangle); on its own it uses `position` and
// `size` in frame pixels (origin top-left, y down). The laid-out coverage is kept until
// something that changes it changes.
class Text : public Component {
  QV_COMPONENT(Text)
 public:
  std::string text;
  FontPtr font;
  int fontSize = 40;
  Color color{0.196f, 0.196f, 0.196f, 1.0f};
  TextAnchor alignment = TextAnchor::UpperLeft;
  bool wrap = true;
  float lineSpacing = 1.0f;
  Vec2 position{0};
  Vec2 size{400, 100};
  // Shrinks the font, from fontSize down to minFontSize, until the text fits its rectangle (a
  // translation longer than the authored one).
  bool bestFit = false;
  int minFontSize = 16;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("text", text);
    v("font", font);
    v("fontSize", fontSize);
    v("bestFit", bestFit);
    v("minFontSize", minFontSize);
    v("color", color);
    v("alignment", alignment);
    v("wrap", wrap);
    v("lineSpacing", lineSpacing);
    v("position", position);
    v("size", size);
  }

  // Draws into the target inside `rect` (frame pixels).
  void Draw(Texture& target, const IntRect& rect);
  void Draw(Texture& target);
  // The coverage for a rectangle of this size (laid out again only when something changed).
  const Coverage& Layout(int width, int height);
  // The pixel size the text is drawn at in a width x height pixel rectangle, `scale` pixels a
  // unit of fontSize.
  int DrawnPixelSize(int width, int height, float scale = 1.0f) const;

 private:
  struct Key {
    std::string text;
    const Font* font = nullptr;
    int fontSize = 0, width = 0, height = 0;
    TextAnchor alignment{};
    bool wrap = false;
    float lineSpacing = 0;
    std::uint64_t rasterizer = 0;
    bool bestFit = false;
    int minFontSize = 0;
    bool operator==(const Key&) const = default;
  };
  Key cachedKey_;
  bool cached_ = false;
  Coverage cache_;
};

}  // namespace qv
