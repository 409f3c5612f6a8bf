#pragma once
// The highest main-track level the player has won. The record keeps only the level to play next
// (the level select and skips move it), so this is a preferences key of its own, raised at each
// main-track win and never lowered; a record from before the key counts every level below its
// `level` as won.
namespace qv {

struct LevelProgress {
  static constexpr const char* kKey = "highest_level_won";
  // 0 when nothing is known (no key, no record).
  static int HighestWon();
  // Keeps the larger of the stored value and `level`; written with the next flush.
  static void RaiseWon(int level);
  // At record load, where the key is missing: a stored record from before it counts the levels
  // below its `level` as won, a new one nothing. Pinned then, so that a level chosen later in
  // the level select does not count the levels below it as won.
  static void PinAtLoad(bool storedRecord);
};

}  // namespace qv
