#pragma once
// Automated play of the game scene as a player's launch would go: each stage's solution is
// stroked through the solution replayer, the main screen's next button is tapped after each win
// and a screenshot is written when asked. Advertisements are closed as a player closes them:
// the close button is tapped once it shows (a rewarded ad is watched to its end first). One line per level, then "N passed, M failed".
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace qv {

class Engine;

struct AutoplaySettings {
  int levels = 1;
  std::string shotsDir;     // DIR/level_<n>.png after each win; empty: no shots
  double frameTime = 1.0 / 60;
  double loadTimeout = 30;  // seconds of game time a level may take to come up
  double winPause = 1.0;    // seconds between the win and the shot (confetti, win screen)
  int attempts = 2;         // strokes per stage before the level counts as failed
  // The level played in this place (1 = the first) takes a hint paid by a rewarded ad, when the
  // player has no hint item and an ad is ready; 0: never.
  int rewardedHintAt = 2;
  // Asked before every frame; once true no further frame runs and the run ends (SIGTERM).
  std::function<bool()> stopRequested;
  // Each level line ends with ", rss R MB, peak P MB, textures T MB": the process's resident
  // and peak resident memory and the live texture bytes after the level.
  bool memory = false;
  // One line at the end, "frame time: median M ms, p99 P ms over N frames": the wall time of
  // the engine's frames while playing (for speed comparisons between builds).
  bool frameTimes = false;
};

struct AutoplayResult {
  int passed = 0;
  int failed = 0;
  int adsClosed = 0;      // advertisements closed with their close button
  int rewardedHints = 0;  // hints paid by watching a rewarded ad
  bool stopped = false;  // ended early by stopRequested
};

// A level is up, not won, and no transition or loading screen covers it.
bool LevelReadyForPlay();

// Automated play in steps, for a host whose content arrives only between its own frames (the
// browser page fetches level files while it has control): Advance() plays on, and returns
// whenever the game waits for a level's files, after one frame of that wait.
class AutoplayRun {
 public:
  AutoplayRun(Engine& engine, const AutoplaySettings& settings, std::FILE* out = stdout);
  ~AutoplayRun();
  // False once the run is over (the summary lines written, result() final).
  bool Advance();
  const AutoplayResult& result() const { return result_; }

 private:
  class Player;
  void PlayLevel();
  void Finish();

  std::unique_ptr<Player> player_;
  const AutoplaySettings& s_;
  std::FILE* out_;
  AutoplayResult result_;
  int played_ = 0;        // levels begun
  double waited_ = 0;     // game time the current level has taken to come up
  bool over_ = false;
};

// Plays from the player's current level; `out` receives the report lines.
AutoplayResult RunAutoplay(Engine& engine, const AutoplaySettings& settings, std::FILE* out = stdout);

}  // namespace qv
