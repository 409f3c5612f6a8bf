/*
 * Holds a level load back until its scene file can be read. AwaitContent requests the file, sleeps
 * until the fetch settles as ready or failed, and after a failure pauses and asks again, without a
 * limit on tries. Meanwhile the shared GameState carries the file's name.
 */
#include "level/level_content.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "platform/core/content_source.h"
#include "platform/core/log.h"

namespace qv {

namespace {
// However the wait ends (its routine may be stopped by another level load), the loading screen
// stops showing it.
struct AwaitedMark {
  AwaitedMark(std::shared_ptr<GameState> s, const std::string& file) : state(std::move(s)) {
    state->awaitedContent = file;
  }
  ~AwaitedMark() { state->awaitedContent.clear(); }
  // A copy's destructor would clear the shared name while the wait is still going on.
  AwaitedMark(const AwaitedMark&) = delete;
  AwaitedMark& operator=(const AwaitedMark&) = delete;
  std::shared_ptr<GameState> state;
};

bool Settled(const std::string& file) {
  const ContentFetch::State s = Contents().Status(file).state;
  return s == ContentFetch::State::Ready || s == ContentFetch::State::Failed;
}
}  // namespace

std::string SubsceneName(int index) { return "LevelSubscene_" + std::to_string(index); }

// The file name is taken by value so that it lives in the routine across its suspensions; the wait
// condition below refers to it.
Routine AwaitContent(std::string file, std::shared_ptr<GameState> state) {
  if (Contents().Status(file).state == ContentFetch::State::Ready) co_return;
  AwaitedMark mark(state, file);
  log::Info("Waiting for {} to arrive", file);
  for (size_t failures = 0;; ++failures) {
    Contents().Request(file);
    WaitUntil settled([&file] { return Settled(file); });
    co_await settled;
    const ContentFetch fetch = Contents().Status(file);
    if (fetch.state == ContentFetch::State::Ready) break;
    // Failures 0, 1, 2 and 3 pause 2, 4, 8 and 15 seconds; the clamp keeps later ones at 15.
    const double pause = kContentRetrySeconds[std::min(failures, std::size(kContentRetrySeconds) - 1)];
    log::Warning("{} could not be fetched ({}); trying again in {} s", file, fetch.error, pause);
    co_await WaitForSecondsRealtime(pause);
  }
  log::Info("{} has arrived", file);
}

}  // namespace qv
