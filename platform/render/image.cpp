// stb's implementation comes from Debian's libstb, linked to the platform library.
#include "platform/render/image.h"

#include <stb/stb_image.h>
#include <stb/stb_image_write.h>

#include <cerrno>
#include <climits>
#include <cstring>
#include <fstream>
#include <iterator>

#include "platform/core/log.h"

namespace qv {

namespace {
// `px` must hold packed rows of exactly `channels` bytes per pixel. The pixels are copied, so the
// caller still owns `px` and frees it.
TexturePtr FromStb(unsigned char* px, int w, int h, int channels, const std::string& name) {
  TextureFormat fmt = channels == 1 ? TextureFormat::R8 : channels == 3 ? TextureFormat::RGB24 : TextureFormat::RGBA32;
  auto tex = std::make_shared<Texture>(w, h, fmt);
  uint8_t* out = tex->MutableData();
  const size_t row = static_cast<size_t>(tex->rowBytes());
  // The target advances by its stride and the source by its packed row, so the copy holds even
  // where the two differ.
  for (int y = 0; y < h; ++y) std::memcpy(out + y * static_cast<size_t>(tex->stride()), px + y * row, row);
  tex->name = name;
  return tex;
}

// At this limit an RGBA32 image takes 16384 x 16384 x 4 = 1,073,741,824 bytes, which still fits an
// int.
constexpr uint32_t kMaxImageSide = 16384;

// Grey with alpha (2 channels) has no texture format of its own, so it is widened to 4. FromStb
// relies on getting only 1, 3 or 4.
int Want(int fileChannels) { return fileChannels == 1 || fileChannels == 3 ? fileChannels : 4; }
}  // namespace

TexturePtr LoadPng(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::string bytes;
  if (in) bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // A failed open sets the fail bit without end-of-file and is reported here. An empty file gets
  // past this and is turned down by DecodePng's size check.
  if (!in && !in.eof()) {
    log::Error("Image '{}' cannot be read: {}", path, std::strerror(errno));
    return nullptr;
  }
  return DecodePng(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size(), path);
}

TexturePtr DecodePng(const uint8_t* bytes, size_t size, const std::string& nameForLog) {
  // Only PNG is content; stb would decode any format it knows under a .png name.
  static constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  // 24 bytes cover the signature (8), chunk length and type (4 + 4), width and height (4 + 4), so
  // the reads at 16 and 20 stay inside the buffer.
  if (size < 24 || std::memcmp(bytes, kSignature, 8) != 0) {
    log::Error("Image '{}' cannot be read: not a PNG file", nameForLog);
    return nullptr;
  }
  // IHDR's width and height, big-endian, right after the signature and the chunk header.
  auto be32 = [&](size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) | (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
  };
  // Checked from the header alone, before stb allocates anything for the pixels. The byte count
  // must fit an int because stb takes its length as one.
  if (be32(16) > kMaxImageSide || be32(20) > kMaxImageSide || size > static_cast<size_t>(INT_MAX)) {
    log::Error("Image '{}' is too large: {}x{} (at most {} pixels a side)", nameForLog, be32(16), be32(20), kMaxImageSide);
    return nullptr;
  }
  int w = 0, h = 0, n = 0;
  if (!stbi_info_from_memory(bytes, static_cast<int>(size), &w, &h, &n)) {
    log::Error("Image '{}' cannot be read: {}", nameForLog, stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return nullptr;
  }
  const int want = Want(n);
  // stb sets `n` to the file's own channel count even when it converts, so FromStb must be given
  // `want`.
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
  // Appends, so the result is right however many pieces stb delivers.
  auto sink = [](void* ctx, void* data, int size) {
    auto* v = static_cast<std::vector<uint8_t>*>(ctx);
    v->insert(v->end(), static_cast<uint8_t*>(data), static_cast<uint8_t*>(data) + size);
  };
  stbi_write_png_to_func(sink, &out, texture.width(), texture.height(), texture.bytesPerPixel(), texture.data(),
                         texture.stride());
  return out;
}

}  // namespace qv
