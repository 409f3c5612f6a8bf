#include "platform/core/random_seed.h"

#include <random>

namespace qv {
namespace {
std::optional<std::uint32_t> g_next;
}

std::uint32_t NextRandomSeed() {
  if (!g_next) return std::random_device{}();
  const std::uint32_t s = *g_next;
  g_next = s * 1664525u + 1013904223u;  // each source its own seed, the same on every run
  return s;
}

void FixRandomSeeds(std::optional<std::uint32_t> seed) { g_next = seed; }

}  // namespace qv
