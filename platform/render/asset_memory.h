#pragma once
// What the loaded content costs right now: the figures a memory log line, a test or a
// benchmark reads after each level.
#include <cstddef>
#include <string>

namespace qv {

struct AssetMemory {
  size_t textureBytes = 0;  // pixels, opaque copies and depth buffers of every texture alive
  size_t textures = 0;      // textures alive, made in code or loaded
  size_t assets = 0;        // content assets someone holds (textures, sprites, sounds, data...)
  bool operator==(const AssetMemory&) const = default;
};

AssetMemory LiveAssetMemory();
std::string Describe(const AssetMemory& m);

// Hands the allocator's free pages back to the system (between levels: what the last level
// freed would otherwise stay resident, scattered among live blocks, for the next to reuse).
void ReturnFreedMemory();

}  // namespace qv
