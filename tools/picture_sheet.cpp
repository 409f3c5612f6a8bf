/*
 * Averaging, labelling and copying of pictures, done on the CPU one pixel at a time. A sheet is
 * put together by shrinking each picture into a new RGBA texture, copying it to its place and then
 * writing labels on top, because both the copy and the text overwrite what is already there. No
 * state is shared between the functions except the glyph table, which is built on first use and
 * only read afterwards.
 */
#include "tools/picture_sheet.h"

#include <array>
#include <map>

namespace qv {

// `f` must be at least 1, since it divides the sizes. Sizes round down, so a 271 pixel wide
// picture at f = 2 gives 135 columns and the last source column is left out.
TexturePtr Shrink(const Texture& src, int f) {
  const int w = src.width() / f, h = src.height() / f;
  auto out = std::make_shared<Texture>(w, h, TextureFormat::RGBA32);
  uint8_t* o = out->MutableData();
  const uint8_t* s = src.data();
  const int bpp = src.bytesPerPixel();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      int acc[4] = {0, 0, 0, 0};
      for (int j = 0; j < f; ++j)
        for (int i = 0; i < f; ++i) {
          // Source rows are stepped by the stride, which may be wider than the pixels.
          const uint8_t* p = s + static_cast<size_t>(y * f + j) * src.stride() + static_cast<size_t>(x * f + i) * bpp;
          // A one-byte picture repeats its single value in red, green and blue, which gives grey;
          // without a fourth byte the pixel counts as opaque.
          for (int c = 0; c < 3; ++c) acc[c] += p[bpp == 1 ? 0 : c];
          acc[3] += bpp == 4 ? p[3] : 255;
        }
      // The division cuts off the fraction: 10, 11, 11 and 11 add up to 43, and 43 / 4 is stored
      // as 10.
      for (int c = 0; c < 4; ++c) o[(y * w + x) * 4 + c] = static_cast<uint8_t>(acc[c] / (f * f));
    }
  return out;
}

// 5 x 7 glyphs for the sheet's labels.
static const std::map<char, std::array<const char*, 7>>& Glyphs() {
  static const std::map<char, std::array<const char*, 7>> g = {
      {'0', {".###.", "#...#", "#..##", "#.#.#", "##..#", "#...#", ".###."}},
      {'1', {"..#..", ".##..", "..#..", "..#..", "..#..", "..#..", ".###."}},
      {'2', {".###.", "#...#", "....#", "...#.", "..#..", ".#...", "#####"}},
      {'3', {"####.", "....#", "....#", ".###.", "....#", "....#", "####."}},
      {'4', {"...#.", "..##.", ".#.#.", "#..#.", "#####", "...#.", "...#."}},
      {'5', {"#####", "#....", "####.", "....#", "....#", "#...#", ".###."}},
      {'6', {".###.", "#....", "#....", "####.", "#...#", "#...#", ".###."}},
      {'7', {"#####", "....#", "...#.", "..#..", ".#...", ".#...", ".#..."}},
      {'8', {".###.", "#...#", "#...#", ".###.", "#...#", "#...#", ".###."}},
      {'9', {".###.", "#...#", "#...#", ".####", "....#", "....#", ".###."}},
      {'.', {".....", ".....", ".....", ".....", ".....", ".##..", ".##.."}},
      {'-', {".....", ".....", ".....", "#####", ".....", ".....", "....."}},
  };
  return g;
}

void DrawText(Texture& t, int x, int y, const std::string& text, int scale, Color c) {
  for (char ch : text) {
    auto it = Glyphs().find(ch);
    if (it != Glyphs().end())
      for (int r = 0; r < 7; ++r)
        for (int k = 0; k < 5; ++k)
          if (it->second[r][k] == '#')
            for (int j = 0; j < scale; ++j)
              for (int i = 0; i < scale; ++i) t.SetPixel(x + k * scale + i, y + r * scale + j, c);
    // Five dots of glyph and one of gap. At scale 2 a second character starts 12 pixels after the
    // first; a character without a glyph still takes its place as a blank.
    x += 6 * scale;
  }
}

// Alpha is copied like the colours, not blended, and nothing is clipped here, so the caller picks
// a place where `src` fits.
void Blit(Texture& dst, const Texture& src, int x0, int y0) {
  for (int y = 0; y < src.height(); ++y)
    for (int x = 0; x < src.width(); ++x) dst.SetPixel(x0 + x, y0 + y, src.GetPixel(x, y));
}

}  // namespace qv
