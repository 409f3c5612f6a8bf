#pragma once
// PNG files to textures and back.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/render.h"

namespace qv {

// Reads a PNG (or any format stb_image knows) into a texture: grey images become R8, RGB
// images RGB24, everything else RGBA32. nullptr with a logged reason when it cannot be read.
TexturePtr LoadPng(const std::string& path);
TexturePtr DecodePng(const uint8_t* bytes, size_t size, const std::string& nameForLog);

// Writes the texture as PNG, top row first. False with a logged reason on failure.
bool WritePng(const std::string& path, const Texture& texture);
std::vector<uint8_t> EncodePng(const Texture& texture);

}  // namespace qv
