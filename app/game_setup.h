#pragma once
// What every front of the game (desktop window, headless, browser page) sets up the same way.
namespace qv {

class Engine;

// Automated play gives the same frames and record on every run: the random draws are seeded,
// the calendar starts on a fixed day and runs with engine time, and network answers arrive a
// fixed number of frames after their request. Call after the HTTP client is installed.
void MakeRunRepeatable();

// The game scene, when the content has one.
void LoadGame(Engine& engine);

}  // namespace qv
