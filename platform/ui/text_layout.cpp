// Line breaking, block layout and blending of text coverage into textures.
#include <algorithm>
#include <cmath>

#include "platform/ui/text.h"

namespace qv {

namespace {

// Turns a UTF-8 string into a clipped block of 8-bit coverage and blends such a block into a
// texture. Text is decoded to code points, split into paragraphs, cut into pieces that may be
// separated, and packed greedily into lines using widths measured by the rasteriser.
// RenderTextBlock places the rendered lines by anchor, and BlendCoverage then applies colour to
// the result. FitFontSize runs the same line breaking at trial sizes, so its answer agrees with
// what is later drawn. No state is kept between calls.
bool IsSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000' || c == U'\u00A0'; }
// Only the ordinary spaces are break opportunities; a no-break space glues.
bool IsBreakSpace(char32_t c) { return c == U' ' || c == U'\t' || c == U'\u3000'; }

// Closing punctuation and small kana do not start a line.
bool NoLineStart(char32_t c) {
  static constexpr std::u32string_view kChars =
      U"、。，．！？：；）」』】〉》〕］｝〙〗…‥ー々ゝゞぁぃぅぇぉっゃゅょゎァィゥェォッャュョヮヵヶ,.!?:;)]}%";
  return kChars.find(c) != std::u32string_view::npos;
}
// Opening brackets do not end a line.
bool NoLineEnd(char32_t c) {
  static constexpr std::u32string_view kChars = U"（「『【〈《〔［｛〘〖([{";
  return kChars.find(c) != std::u32string_view::npos;
}

// Drops trailing break spaces but keeps a trailing no-break space, which counts as part of the
// text.
std::u32string TrimRight(std::u32string s) {
  while (!s.empty() && IsSpace(s.back()) && s.back() != U'\u00A0') s.pop_back();
  return s;
}

// Pieces of a paragraph with a break opportunity after each.
std::vector<std::u32string> Units(const std::u32string& p) {
  std::vector<std::u32string> units;
  std::u32string cur;
  for (size_t i = 0; i < p.size(); ++i) {
    const char32_t c = p[i];
    if (!cur.empty()) {
      const char32_t prev = cur.back();
      bool brk = false;
      // Spaces stay at the end of the piece before them, so "ab  cd" gives "ab  " and "cd". A
      // break comes only once the whole run of spaces has ended.
      if (IsBreakSpace(prev) && !IsSpace(c)) brk = true;
      else if (!IsSpace(c) && (IsCjkBreakable(prev) || IsCjkBreakable(c)) && !NoLineStart(c) && !NoLineEnd(prev) &&
               prev != U'\u00A0')
        brk = true;
      if (brk) {
        units.push_back(std::move(cur));
        // A moved-from string has an unspecified value, so it is cleared before being filled
        // again.
        cur.clear();
      }
    }
    cur.push_back(c);
  }
  if (!cur.empty()) units.push_back(std::move(cur));
  return units;
}

// Greedy fill: each piece joins the current line if the result still fits, otherwise the line is
// emitted and the piece starts the next one. An empty paragraph still emits one empty line, which
// keeps blank lines in the text.
void BreakParagraph(TextRasterizer& r, const Font& font, int size, const std::u32string& para, int maxWidth,
                    std::vector<std::string>& out) {
  // Measures without trailing spaces, so the space after a word cannot push that word onto the
  // next line.
  auto width = [&](const std::u32string& s) { return r.MeasureLine(font, size, EncodeUtf8(TrimRight(s))); };
  std::u32string line;
  for (const std::u32string& unit : Units(para)) {
    std::u32string candidate = line + unit;
    // An empty line accepts any piece, even one too wide; the loop below then cuts it.
    if (line.empty() || width(candidate) <= maxWidth) {
      line = std::move(candidate);
    } else {
      out.push_back(EncodeUtf8(TrimRight(line)));
      line = unit;
    }
    // A single piece wider than the line: break it between characters.
    while (width(line) > maxWidth && TrimRight(line).size() > 1) {
      // Starting at one character means every pass shortens the line, so the loop ends even if
      // maxWidth is narrower than a glyph. With characters 10 pixels wide and maxWidth 35,
      // "abcdefg" emits "abc" and "def" and leaves "g" as the current line, which later pieces may
      // join.
      size_t fit = 1;
      while (fit < line.size() && width(line.substr(0, fit + 1)) <= maxWidth) ++fit;
      out.push_back(EncodeUtf8(TrimRight(line.substr(0, fit))));
      line = line.substr(fit);
      while (!line.empty() && IsBreakSpace(line.front())) line.erase(0, 1);
    }
  }
  out.push_back(EncodeUtf8(TrimRight(line)));
}

}  // namespace

// Hangul syllables are outside these ranges, so Korean text breaks at spaces as Latin text does.
bool IsCjkBreakable(char32_t c) {
  return (c >= 0x2E80 && c <= 0x2FDF) ||  // radicals
         (c >= 0x3000 && c <= 0x303F) ||  // CJK punctuation
         (c >= 0x3040 && c <= 0x30FF) ||  // kana
         (c >= 0x31F0 && c <= 0x31FF) ||  // kana extensions
         (c >= 0x3400 && c <= 0x4DBF) ||  // extension A
         (c >= 0x4E00 && c <= 0x9FFF) ||  // unified ideographs
         (c >= 0xF900 && c <= 0xFAFF) ||  // compatibility ideographs
         (c >= 0xFF00 && c <= 0xFF60) ||  // full-width forms
         (c >= 0x20000 && c <= 0x3FFFF);  // supplementary ideographs
}

// The result has at least one entry, even for empty text, and callers rely on this when they
// compute size() - 1. A trailing line break adds an empty last line. Without a width limit,
// trailing spaces are kept.
std::vector<std::string> BreakLines(TextRasterizer& r, const Font& font, int pixelSize, std::string_view text,
                                    int maxWidth) {
  std::vector<std::string> out;
  const std::u32string all = DecodeUtf8(text);
  std::u32string para;
  auto flush = [&] {
    if (maxWidth > 0) BreakParagraph(r, font, pixelSize, para, maxWidth, out);
    else out.push_back(EncodeUtf8(para));
    para.clear();
  };
  for (size_t i = 0; i < all.size(); ++i) {
    const char32_t c = all[i];
    if (c == U'\r' || c == U'\n') {
      if (c == U'\r' && i + 1 < all.size() && all[i + 1] == U'\n') ++i;
      flush();
    } else {
      para.push_back(c);
    }
  }
  flush();
  return out;
}

namespace {

// Without wrapping only the widths are checked, not the height. The caller must make sure
// style.font is set.
bool Fits(TextRasterizer& r, const TextStyle& style, int size, std::string_view text, int width, int height) {
  if (!style.wrap) {
    for (const std::string& line : BreakLines(r, *style.font, size, text, 0))
      if (r.MeasureLine(*style.font, size, line) > width) return false;
    return true;
  }
  LineMetrics m;
  // With no metrics there is nothing to compare, so reporting a fit ends the search at the size
  // being tried.
  if (!r.Metrics(*style.font, size, m)) return true;
  // A word wider than the line would be broken between letters: that does not fit.
  const std::u32string all = DecodeUtf8(text);
  size_t start = 0;
  // The extra step at i == all.size() closes the last word, which has no separator after it.
  for (size_t i = 0; i <= all.size(); ++i)
    if (i == all.size() || all[i] == U' ' || all[i] == U'\n') {
      if (i > start && r.MeasureLine(*style.font, size, EncodeUtf8(all.substr(start, i - start))) > width) return false;
      start = i + 1;
    }
  const auto lines = BreakLines(r, *style.font, size, text, width);
  const int step = std::max(1, static_cast<int>(std::lround(m.lineSkip * style.lineSpacing)));
  // The last line adds its full bitmap height rather than a step: three lines with step 50 and
  // height 48 need 148 pixels.
  return static_cast<int>(lines.size() - 1) * step + m.height <= height;
}

}  // namespace

int FitFontSize(TextRasterizer& r, const TextStyle& style, std::string_view text, int width, int height, int minSize) {
  const int most = style.fontSize;
  // The upper bound is at least 1 because std::clamp requires its low bound not to exceed its high
  // one.
  minSize = std::clamp(minSize, 1, std::max(1, most));
  // The font test must come before Fits, which dereferences the font.
  if (!style.font || text.empty() || most <= minSize || Fits(r, style, most, text, width, height)) return most;
  // Widths grow with the size: halve the range between a size that fits and one that does not.
  int lo = minSize, hi = most;  // hi does not fit
  if (!Fits(r, style, lo, text, width, height)) return minSize;
  // Invariant: lo fits and hi does not. From 16 and 40, where 30 is the largest size that fits,
  // the tries are 28, 34, 31, 29 and 30, and the loop ends with lo = 30.
  while (hi - lo > 1) {
    const int mid = (lo + hi) / 2;
    (Fits(r, style, mid, text, width, height) ? lo : hi) = mid;
  }
  return lo;
}

Coverage RenderTextBlock(TextRasterizer& r, const TextStyle& style, std::string_view text, int width, int height) {
  Coverage block(width, height);
  // Early exits return the block already allocated, so the caller gets blank coverage of the
  // requested size.
  if (block.Empty() || !style.font || text.empty() || style.fontSize <= 0) return block;
  LineMetrics m;
  if (!r.Metrics(*style.font, style.fontSize, m)) return block;
  const auto lines = BreakLines(r, *style.font, style.fontSize, text, style.wrap ? width : 0);
  // At least one pixel, so y advances on each line even with zero or negative spacing.
  const int step = std::max(1, static_cast<int>(std::lround(m.lineSkip * style.lineSpacing)));
  const int total = static_cast<int>(lines.size() - 1) * step + m.height;
  // The enum lists a 3 x 3 grid row by row: MiddleRight is 5, giving column 2 and row 1.
  const int anchor = static_cast<int>(style.alignment);
  const int column = anchor % 3, row = anchor / 3;
  // Text taller than the block gives a negative y. For height 100 and total 148, middle alignment
  // starts at -24 and clips both ends, while lower alignment starts at -48 and clips the top.
  int y = row == 0 ? 0 : row == 1 ? (height - total) / 2 : height - total;
  for (const std::string& line : lines) {
    if (y >= height) break;
    if (!line.empty() && y + m.height > 0) {
      const Coverage c = r.RenderLine(*style.font, style.fontSize, line);
      const int x = column == 0 ? 0 : column == 1 ? (width - c.width) / 2 : width - c.width;
      for (int row2 = 0; row2 < c.height; ++row2) {
        const int ty = y + row2;
        if (ty < 0 || ty >= height) continue;
        // Clips the line bitmap to the block: with x = -10 the copy starts at source column 10,
        // which lands on column 0.
        const int sx0 = std::max(0, -x), sx1 = std::min(c.width, width - x);
        uint8_t* dst = &block.pixels[static_cast<size_t>(ty) * width];
        const uint8_t* src = &c.pixels[static_cast<size_t>(row2) * c.width];
        // Taking the maximum keeps both glyphs where tightly spaced lines overlap.
        for (int sx = sx0; sx < sx1; ++sx) dst[x + sx] = std::max(dst[x + sx], src[sx]);
      }
    }
    y += step;
  }
  return block;
}

void BlendCoverage(Texture& target, const Coverage& cov, int x, int y, const Color& color) {
  if (cov.Empty() || !target.IsCreated()) return;
  const int bpp = target.bytesPerPixel();
  // Everything below indexes from this clipped area, so x and y may be negative or reach past the
  // target.
  const IntRect area = IntRect{x, y, x + cov.width, y + cov.height}.Intersect({0, 0, target.width(), target.height()});
  if (area.Empty()) return;
  uint8_t* px = target.RawData();
  const float alpha = std::clamp(color.a, 0.0f, 1.0f);
  const float rgb[3] = {std::clamp(color.r, 0.0f, 1.0f) * 255.0f, std::clamp(color.g, 0.0f, 1.0f) * 255.0f,
                        std::clamp(color.b, 0.0f, 1.0f) * 255.0f};
  for (int ty = area.y0; ty < area.y1; ++ty) {
    const uint8_t* src = &cov.pixels[static_cast<size_t>(ty - y) * cov.width];
    uint8_t* row = px + static_cast<size_t>(ty) * target.stride();
    for (int tx = area.x0; tx < area.x1; ++tx) {
      const uint8_t c = src[tx - x];
      if (c == 0) continue;
      const float a = alpha * (c / 255.0f);
      uint8_t* d = row + static_cast<size_t>(tx) * bpp;
      // A single-channel target keeps the larger of old and new coverage; the colour's rgb is
      // ignored and only its alpha counts.
      if (bpp == 1) {
        d[0] = static_cast<uint8_t>(std::lround(std::max(d[0] / 255.0f, a) * 255.0f));
        continue;
      }
      // Source-over blend: white at full alpha with coverage 128 over black gives a = 0.502 and
      // stores 128.
      for (int k = 0; k < 3; ++k) d[k] = static_cast<uint8_t>(std::lround(rgb[k] * a + d[k] * (1.0f - a)));
      if (bpp == 4) d[3] = static_cast<uint8_t>(std::lround(255.0f * a + d[3] * (1.0f - a)));
    }
  }
  target.MarkDirty(area);
}

}  // namespace qv
