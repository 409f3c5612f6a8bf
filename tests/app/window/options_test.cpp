// The game's command line: whole values only, sizes and counts within bounds, folders the run
// needs checked before anything plays.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/game_app.h"

namespace qv {
namespace {
namespace fs = std::filesystem;

// The arguments are taken by value because the parser wants writable char pointers. Those pointers
// are collected only after the program name is inserted, since the insert may move the strings.
int Parse(std::vector<std::string> args, GameOptions& o) {
  args.insert(args.begin(), "quorvel");
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  return ParseGameOptions(static_cast<int>(argv.size()), argv.data(), o);
}

TEST(GameOptions, ValuesAreReadWholeAndWithinBounds) {
  const fs::path dir = fs::temp_directory_path() / ("qv_options_" + std::to_string(::getpid()));
  fs::create_directories(dir);
  // A plain file where a folder is wanted: nothing can be created at or below this path, whatever
  // rights the user has.
  std::ofstream(dir / "a_file") << "x";
  struct Case {
    std::vector<std::string> args;
    int status;  // -1: accepted
  };
  // Limits are tried from both sides. 4294967299 is 2^32 + 3, so a parser that narrowed it to 32
  // bits would see a harmless 3; the last row has an option with no value after it.
  const Case cases[] = {
      {{"--size", "540x960"}, -1},
      {{"--size", "8192x8192"}, -1},
      {{"--size", "99999x99999"}, 2},  // used to abort on allocation
      {{"--size", "100000x160"}, 2},
      {{"--size", "540x960junk"}, 2},
      {{"--size", "540x"}, 2},
      {{"--size", "89x960"}, 2},
      {{"--frames", "4294967299"}, 2},  // used to wrap to 3
      {{"--frames", "12x"}, 2},
      {{"--frames", "-1"}, 2},
      {{"--frames", "0"}, -1},
      {{"--autoplay", "30"}, -1},
      {{"--autoplay", ""}, 2},
      {{"--data", ""}, 2},
      {{"--shots", (dir / "a_file").string()}, 2},  // a folder that cannot be made
      {{"--shots", (dir / "a_file" / "below").string()}, 2},
      {{"--shot", (dir / "a_file" / "shot.png").string()}, 2},
      {{"--shots", (dir / "made" / "here").string()}, -1},
      {{"--content", (dir / "no_such_folder").string()}, 2},
      {{"--content", dir.string()}, -1},
      {{"--frames"}, 2},
  };
  for (const Case& c : cases) {
    // Fresh options for each case, so that nothing taken from an earlier row can affect the next.
    GameOptions o;
    std::string shown;
    for (auto& a : c.args) shown += a + " ";
    EXPECT_EQ(Parse(c.args, o), c.status) << shown;
  }
  // Only parsing has run so far, so the accepted --shots row must have made both folder levels by
  // itself.
  EXPECT_TRUE(fs::is_directory(dir / "made" / "here")) << "the shots folder is made before play";
  GameOptions o;
  ASSERT_EQ(Parse({"--size", "600x1000", "--frames", "100000000"}, o), -1);
  EXPECT_EQ(o.width, 600);
  EXPECT_EQ(o.height, 1000);
  EXPECT_EQ(o.frames, 100000000);
  // One more than the count accepted above, which pins the upper bound at exactly 100000000.
  EXPECT_EQ(Parse({"--frames", "100000001"}, o), 2);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace qv
