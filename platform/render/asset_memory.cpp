/*
 * Takes one snapshot of the live texture and asset totals, formats it for a log line, and trims
 * the heap under glibc; elsewhere the trim does nothing.
 */
#include "platform/render/asset_memory.h"

#include <spdlog/fmt/fmt.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "platform/core/content.h"
#include "platform/render/render.h"

namespace qv {

AssetMemory LiveAssetMemory() {
  const Texture::LiveTotals t = Texture::Live();
  return {t.bytes, t.count, Assets::LiveCount()};
}

std::string Describe(const AssetMemory& m) {
  // 1,572,864 bytes print as 1.5 MB.
  return fmt::format("{:.1f} MB in {} textures, {} assets held", m.textureBytes / (1024.0 * 1024.0), m.textures,
                     m.assets);
}

void ReturnFreedMemory() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace qv
