#pragma once
// Work finished on another thread continues here: Post() from any thread, and the engine runs
// the queued calls on the main thread once per frame, in the order they were posted.
#include <functional>

namespace qv {

void PostToMainThread(std::function<void()> call);

// Runs everything posted so far (calls posted while draining wait for the next frame).
// Returns how many calls ran. The engine calls this once per frame.
int DrainMainThreadQueue();

// Drops queued calls without running them (engine reset in tests).
void ClearMainThreadQueue();

}  // namespace qv
