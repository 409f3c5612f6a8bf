// stb's implementation comes from Debian's libstb, linked to the platform library.
#include "platform/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cstring>

#include "platform/core/log.h"

namespace qv {

namespace {
TexturePtr FromStb(unsigned char* px, int w, int h, int channels, const std::string& name) {
  TextureFormat fmt = channels == 1 ? TextureFormat::R8 : channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
  auto tex = std::make_shared<Texture>(w, h, fmt);
  std::memcpy(tex->MutableData(), px, static_cast<size_t>(w) * h * BytesPerPixel(fmt));
  tex->name = name;
  return tex;
}

int Want(int fileChannels) { return fileChannels == 1 || fileChannels == 3 ? fileChannels : 4; }
}  // namespace

TexturePtr LoadPng(const std::string& path) {
  int w = 0, h = 0, n = 0;
  if (!stbi_info(path.c_str(), &w, &h, &n)) {
    log::Error("Image '{}' cannot be read: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  const int want = Want(n);
  unsigned char* px = stbi_load(path.c_str(), &w, &h, &n, want);
  if (!px) {
    log::Error("Image '{}' cannot be decoded: {}", path, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  TexturePtr t = FromStb(px, w, h, want, path);
  stbi_image_free(px);
  return t;
}

TexturePtr DecodePng(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) {
    log::Error("Image '{}' cannot be read: {}", nameForLog, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  const int want = Want(n);
  unsigned char* px = stbi_load_from_memory(bytes, static_cast<int>(size), &w, &h, &n, want);
  if (!px) {
    log::Error("Image '{}' cannot be decoded", nameForLog);
    return nullptr;
  }
  TexturePtr t = FromStb(px, w, h, want, nameForLog);
  stbi_image_free(px);
  return t;
}

bool WritePng(const std::string& path, const Texture& texture) {
  if (!texture.IsCreated() || texture.width() == 0 || texture.height() == 0) {
    log::Error("PNG '{}' not written: the texture is empty", path);
    return false;
  }
  if (!stbi_write_png(path.c_str(), texture.width(), texture.height(), texture.bytesPerPixel(), texture.data(),
                      texture.stride())) {
    log::Error("PNG '{}' could not be written", path);
    return false;
  }
  return true;
}

std::vector<uint8_t> EncodePng(const Texture& texture) {
  std::vector<uint8_t> out;
  if (!texture.IsCreated() || texture.width() == 0) return out;
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  stbi_write_png_to_func(sink, &out, texture.width(), texture.height(), texture.bytesPerPixel(), texture.data(),
                         texture.stride());
  return out;
}

}  // namespace qv
