#pragma once
// Seeds for the game's random draws (loading bar lengths and the like). A normal run gets a
// fresh seed per draw source; automated play and replay fix them, so two runs draw alike.
#include <cstdint>
#include <optional>

namespace qv {

// A fresh seed, or the fixed sequence's next one.
std::uint32_t NextRandomSeed();
// Fixes the sequence from `seed`; nullopt goes back to fresh seeds (tests reset with it).
void FixRandomSeeds(std::optional<std::uint32_t> seed);

}  // namespace qv
