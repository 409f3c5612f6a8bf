// Line breaking, alignment, blending and the Text component's cache, with a rasteriser whose
// glyphs are 10-pixel blocks so every position can be checked.
#include <gtest/gtest.h>

#include "platform/core/log.h"
#include "platform/ui/text.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Gives every character the same 10-pixel advance whatever the font or size, so expected positions
// can be worked out by hand. The renders counter goes up once per rasterised line, which lets a
// test tell a cached layout from a new one.
class BlockRasterizer : public TextRasterizer {
 public:
  int renders = 0;
  const char* name() const override { return "blocks"; }
  bool Metrics(const Font&, int, LineMetrics& m) override {
    m = {12, 10, 14};
    return true;
  }
  // Counts code points, not bytes, so a three-byte kana is 10 wide just like a Latin letter.
  int MeasureLine(const Font&, int, std::string_view s) override { return 10 * static_cast<int>(DecodeUtf8(s).size()); }
  // Each glyph a 9 x 12 block with a blank column after it.
  Coverage RenderLine(const Font& f, int size, std::string_view s) override {
    ++renders;
    Coverage c(MeasureLine(f, size, s), 12);
    for (int y = 0; y < c.height; ++y)
      for (int x = 0; x < c.width; ++x) c.pixels[static_cast<size_t>(y) * c.width + x] = x % 10 == 9 ? 0 : 255;
    return c;
  }
  bool HasGlyph(const Font&, char32_t) override { return true; }
};

struct TextLayout : qv::test::ProcessFixture {
  BlockRasterizer r;
  // The rasteriser ignores the font, but Lines() dereferences this pointer, so it must not be
  // null.
  FontPtr font = Font::FromFile("any.ttf");
  std::vector<std::string> Lines(std::string_view text, int width) { return BreakLines(r, *font, 10, text, width); }
};

TEST_F(TextLayout, BreaksBetweenWordsAndInsideOverlongWords) {
  using L = std::vector<std::string>;
  // "aaa bbb" is 70 wide and fits in 75; with " ccc" it would be 110.
  EXPECT_EQ(Lines("aaa bbb ccc", 75), (L{"aaa bbb", "ccc"}));
  EXPECT_EQ(Lines("aaa bbb ccc", 0), (L{"aaa bbb ccc"})) << "no width, no wrapping";
  EXPECT_EQ(Lines("aaa   bbb", 30), (L{"aaa", "bbb"})) << "spaces at a break are dropped";
  // Three letters fill 30, so the long word is cut into threes; "gh ij" would need 50, which sends
  // "ij" to its own line.
  EXPECT_EQ(Lines("abcdefgh ij", 30), (L{"abc", "def", "gh", "ij"}));
  // A carriage return with a line feed is one break, and a lone carriage return is one too.
  EXPECT_EQ(Lines("one\ntwo\r\nthree\rfour", 0), (L{"one", "two", "three", "four"}));
  EXPECT_EQ(Lines("a\u00a0b c", 30), (L{"a\u00a0b", "c"})) << "a no-break space keeps its neighbours together";
  EXPECT_EQ(Lines("", 50), (L{""}));
}

TEST_F(TextLayout, BreaksBetweenCjkCharactersButNotBeforeClosingPunctuation) {
  const auto lines = Lines("あいうえお。かきくけこ", 50);
  // Five characters fit in 50. Cutting after the fifth would start the next line with the full
  // stop, so that character moves down with it and the first line keeps only four.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], "あいうえ");
  EXPECT_EQ(lines[1], "お。かきく");
  EXPECT_EQ(lines[2], "けこ");
  // Four characters fit in 40, so a plain cut would put the comma at the head of the second line.
  for (const auto& l : Lines("找到狐狸，别吓跑小鸟！", 40)) {
    auto cps = DecodeUtf8(l);
    ASSERT_FALSE(cps.empty());
    EXPECT_NE(cps.front(), U'，');
    EXPECT_NE(cps.front(), U'！');
  }
  // The seven Latin letters and one kana come to exactly 80, so a line may fill its width
  // completely.
  EXPECT_EQ(Lines("Quorvelの時間だよ！", 80).front(), "Quorvelの") << "Latin runs stay whole inside CJK text";
}

TEST_F(TextLayout, AlignmentPlacesTheBlock) {
  struct Case {
    TextAnchor anchor;
    int x0, y0;  // top-left of the first glyph's ink
  };
  // "ab" takes 20 by 12 in a 100 by 50 rectangle: right is 100 - 20 = 80, centre 80 / 2 = 40,
  // bottom 50 - 12 = 38 and middle 38 / 2 = 19.
  const Case cases[] = {{TextAnchor::UpperLeft, 0, 0},     {TextAnchor::UpperRight, 80, 0},
                        {TextAnchor::MiddleCenter, 40, 19}, {TextAnchor::LowerLeft, 0, 38},
                        {TextAnchor::LowerRight, 80, 38},   {TextAnchor::MiddleLeft, 0, 19}};
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.anchor));
    TextStyle style{font, 10, c.anchor, true, 1.0f};
    Coverage cov = RenderTextBlock(r, style, "ab", 100, 50);
    ASSERT_EQ(cov.width, 100);
    ASSERT_EQ(cov.height, 50);
    EXPECT_EQ(cov.CoveredPixels(), 2 * 9 * 12);
    EXPECT_EQ(cov.At(c.x0, c.y0), 255);
    // With the ink at column or row 0 there is no neighbour to read, so the check falls back to 0.
    EXPECT_EQ(c.x0 > 0 ? cov.At(c.x0 - 1, c.y0) : 0, 0);
    EXPECT_EQ(c.y0 > 0 ? cov.At(c.x0, c.y0 - 1) : 0, 0);
  }
}

TEST_F(TextLayout, WrappedLinesStepByTheLineSkipAndClipAtTheRectangle) {
  TextStyle style{font, 10, TextAnchor::UpperLeft, true, 1.0f};
  // Each word is 20 wide and two need 50, so 25 gives four lines, at rows 0, 14, 28 and 42. Height
  // 36 leaves 8 rows of the third and none of the fourth.
  Coverage cov = RenderTextBlock(r, style, "aa bb cc dd", 25, 36);
  EXPECT_EQ(cov.At(0, 0), 255);
  EXPECT_EQ(cov.At(0, 13), 0) << "gap between lines";
  EXPECT_EQ(cov.At(0, 14), 255) << "second line one line skip down";
  EXPECT_EQ(cov.At(0, 28), 255);
  EXPECT_EQ(cov.CoveredPixels(), 2 * 9 * 12 * 2 + 2 * 9 * (36 - 28)) << "the third line is cut at the bottom";
  style.wrap = false;
  // Columns 0 to 24 hold two whole glyphs and 5 columns of the third, which is the space: this
  // rasteriser draws a block for it as well.
  EXPECT_EQ(RenderTextBlock(r, style, "aa bb cc dd", 25, 40).CoveredPixels(), 2 * 9 * 12 + 5 * 12)
      << "an unwrapped line is clipped at the right edge";
  style.font = nullptr;
  EXPECT_EQ(RenderTextBlock(r, style, "aa", 25, 40).CoveredPixels(), 0);
}

TEST(BlendCoverage, MixesTheColourByCoverageInsideTheTarget) {
  Texture t(4, 2, TextureFormat::RGBA32);
  t.Fill(Color(1, 1, 1, 1));
  // Without this the dirty rectangle checked below could include the fill.
  t.ResetDirty();
  Coverage c(3, 1);
  c.pixels = {255, 128, 0};
  BlendCoverage(t, c, 2, 1, Color(0, 0, 0, 1));  // the third pixel falls outside
  EXPECT_EQ(t.GetPixel(2, 1), Color(0, 0, 0, 1));
  // Black at coverage 128 over white leaves 1 - 128/255 = 127/255; the tolerance allows for
  // rounding.
  EXPECT_NEAR(t.GetPixel(3, 1).r, 127.0f / 255, 1.5f / 255);
  EXPECT_EQ(t.GetPixel(1, 1), Color(1, 1, 1, 1));
  EXPECT_EQ(t.GetPixel(2, 0), Color(1, 1, 1, 1));
  // The coverage is 3 wide but is clipped at the target's edge, so the rectangle ends at 4, its
  // far edges being exclusive.
  EXPECT_EQ(t.dirtyRect(), (IntRect{2, 1, 4, 2}));

  Texture clear(1, 1, TextureFormat::RGBA32);
  Coverage full(1, 1);
  full.pixels = {255};
  BlendCoverage(clear, full, 0, 0, Color(1, 0, 0, 0.5f));
  const Color p = clear.GetPixel(0, 0);
  // Half-transparent red on a clear pixel gives red 0.5, not 1: the colour is scaled by its alpha
  // and not divided back.
  EXPECT_NEAR(p.r, 0.5f, 0.01f);
  EXPECT_NEAR(p.a, 0.5f, 0.01f);
}

TEST(TextComponent, LaysOutAgainOnlyWhenSomethingChanges) {
  Engine engine;
  auto owned = std::make_unique<BlockRasterizer>();
  // The slot takes ownership, so this pointer may be used only until the slot is reset at the end.
  BlockRasterizer* r = owned.get();
  RasterizerSlot().Set(std::move(owned));
  Text* t = engine.CreateGameObject("label")->AddComponent<Text>();
  t->font = Font::FromFile("any.ttf");
  t->text = "hello";
  t->color = Color(1, 0, 0, 1);
  t->position = {2, 3};
  t->size = {60, 20};
  Texture frame(80, 30, TextureFormat::RGBA32);
  t->Draw(frame);
  t->Draw(frame);
  EXPECT_EQ(r->renders, 1);
  EXPECT_EQ(frame.GetPixel(2, 3), Color(1, 0, 0, 1));
  EXPECT_EQ(frame.GetPixel(1, 3), Color(0, 0, 0, 0));
  t->text = "bye";
  t->Draw(frame);
  EXPECT_EQ(r->renders, 2);
  t->font = Font::FromFile("other.ttf");
  // Same size as the component was drawn at, so the font is the only change that can cause this
  // render.
  t->Layout(60, 20);
  EXPECT_EQ(r->renders, 3);
  t->Layout(61, 20);
  EXPECT_EQ(r->renders, 4) << "a new rectangle size is a new layout";
  RasterizerSlot().Set(nullptr);  // back to the default back-end for other tests
}

// Glyphs half the size wide, lines 1.25 and 1.5 the size high and apart: widths follow the size.
class ScaledRasterizer : public BlockRasterizer {
 public:
  bool Metrics(const Font&, int size, LineMetrics& m) override {
    m = {size * 5 / 4, size, size * 3 / 2};
    return true;
  }
  // The division comes first and drops the remainder: sizes 26 and 27 both give glyphs 13 wide,
  // which is why several expected sizes are odd.
  int MeasureLine(const Font&, int size, std::string_view s) override {
    return size / 2 * static_cast<int>(DecodeUtf8(s).size());
  }
};

TEST(BestFit, TheFontShrinksToTheLargestSizeThatFitsAndNoFurtherThanItsMinimum) {
  ScaledRasterizer r;
  const FontPtr font = Font::FromFile("any.ttf");
  struct Case {
    const char* text;
    bool wrap;
    int width, height, minSize, expect;
    const char* why;
  };
  // At 27 nine letters take 117 of 120, while 28 would take 126. For three wrapped lines the
  // height is two skips plus one line: at 40 that is 120 + 50 = 170, at 23 it is 68 + 28 = 96, and
  // at 24 it is 72 + 30 = 102, too tall for 100. The unbroken word gets 25, since 8 x 12 = 96 fits
  // in 100 and 8 x 13 = 104 does not.
  for (const Case& c : {
           Case{"Next", false, 200, 60, 10, 40, "fits at the authored size: kept"},
           Case{"Siguiente", false, 120, 60, 10, 27, "nine letters 13 wide in 120: 27"},
           Case{"Siguiente", false, 120, 10, 10, 27, "a single line fits by width alone"},
           Case{"Siguiente", false, 40, 60, 12, 12, "never under the minimum"},
           Case{"aa bb cc", true, 50, 200, 10, 40, "wrapped: 3 lines, 60 apart and 50 high, in 200"},
           Case{"aa bb cc", true, 50, 100, 10, 23, "in 100 the same 3 lines only at 23"},
           Case{"abcdefgh", true, 100, 500, 10, 25, "a word is never broken to fit"},
           Case{"", false, 1, 1, 10, 40, "nothing to fit"},
       }) {
    const TextStyle style{font, 40, TextAnchor::MiddleCenter, c.wrap, 1.0f};
    EXPECT_EQ(FitFontSize(r, style, c.text, c.width, c.height, c.minSize), c.expect) << c.why;
  }
}

TEST(BestFit, TheLabelDrawsAtTheFittedSizeAndLaysOutAgainWhenItsTextChanges) {
  Engine engine;
  RasterizerSlot().Set(std::make_unique<ScaledRasterizer>());
  Text* t = engine.CreateGameObject("label")->AddComponent<Text>();
  t->font = Font::FromFile("any.ttf");
  t->fontSize = 40;
  t->wrap = false;
  t->text = "Siguiente";
  t->alignment = TextAnchor::MiddleCenter;
  // Finds the leftmost column with ink, or -1 when nothing was drawn, by scanning column by
  // column.
  auto inkLeft = [&] {
    const Coverage& c = t->Layout(120, 60);
    for (int x = 0; x < c.width; ++x)
      for (int y = 0; y < c.height; ++y)
        if (c.At(x, y)) return x;
    return -1;
  };
  EXPECT_EQ(t->DrawnPixelSize(120, 60), 40) << "off unless asked for";
  EXPECT_EQ(inkLeft(), 0) << "180 wide in 120: cut at both sides";
  t->bestFit = true;
  t->minFontSize = 10;
  EXPECT_EQ(t->DrawnPixelSize(120, 60), 27);
  // Not simply twice 27: at 53 the glyphs are 26 wide and need 234 of 240, while at 54 they would
  // need 243.
  EXPECT_EQ(t->DrawnPixelSize(240, 120, 2.0f), 53) << "on a screen twice the reference the pixels double";
  // The spare 3 pixels are halved and rounded down to 1.
  EXPECT_EQ(inkLeft(), 1) << "117 wide, centred in 120";
  t->text = "Next";
  EXPECT_EQ(inkLeft(), 20) << "80 wide at the authored size";
  RasterizerSlot().Set(nullptr);
}

TEST(Utf8, DecodesAndRejectsMalformedSequences) {
  EXPECT_EQ(DecodeUtf8("aé漢😀"), U"aé漢😀");
  EXPECT_EQ(EncodeUtf8(U"aé漢😀"), "aé漢😀");
  EXPECT_EQ(DecodeUtf8("\xC3"), U"\uFFFD") << "cut short";
  // Each byte of a rejected sequence gives its own U+FFFD, and decoding resumes at the next byte,
  // so the x in the surrogate case survives.
  EXPECT_EQ(DecodeUtf8("\xC0\xAF"), U"\uFFFD\uFFFD") << "overlong";
  EXPECT_EQ(DecodeUtf8("\xED\xA0\x80x"), U"\uFFFD\uFFFD\uFFFDx") << "surrogate";
}

}  // namespace
}  // namespace qv
