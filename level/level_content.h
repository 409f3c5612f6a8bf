#pragma once
// A level subscene's files arriving before the subscene loads: in the browser they are fetched
// when a level first needs them. The loading screen shows the wait (GameState::awaitedContent);
// a failed fetch is said there and tried again after a pause, with nothing else changed.
#include <memory>
#include <string>

#include "platform/core/routine.h"
#include "ui/main_screen.h"

namespace qv {

// Pauses between a failed fetch and the next try; the last one repeats.
inline constexpr double kContentRetrySeconds[] = {2, 4, 8, 15};

// The scene of subscene `index` ("LevelSubscene_3").
std::string SubsceneName(int index);

// Returns at once when `file` can be read; otherwise requests it and resumes once it has come.
Routine AwaitContent(std::string file, std::shared_ptr<GameState> state);

}  // namespace qv
