#pragma once
// Drawing for the authoring tools' contact sheets: pictures shrunk by averaging, small pixel
// labels, copies.
#include <string>

#include "platform/render/render.h"

namespace qv {

// `src` reduced f times in each direction, each pixel the mean of the f x f under it (RGBA).
TexturePtr Shrink(const Texture& src, int f);
// Digits, '.' and '-' in 5 x 7 glyphs, `scale` pixels a dot, from the top left at (x, y).
void DrawText(Texture& t, int x, int y, const std::string& text, int scale, Color c);
void Blit(Texture& dst, const Texture& src, int x0, int y0);

}  // namespace qv
