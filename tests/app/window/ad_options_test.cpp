// The advertisement options of the game executable.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/game_app.h"

namespace qv {
namespace {

TEST(AdOptions, NoAdsAndAnAdsConfigFileAreTakenAndABadFileStopsTheStart) {
  char exe[] = "quorvel", noAds[] = "--no-ads", cfg[] = "--ads-config", file[] = "/tmp/x.json";
  char* argv[] = {exe, noAds, cfg, file};
  GameOptions o;
  // -1 means the options were accepted and the game may start; any other value is the exit status,
  // 2 for a bad command line.
  EXPECT_EQ(ParseGameOptions(4, argv, o), -1);
  EXPECT_TRUE(o.noAds);
  EXPECT_EQ(o.adsConfig, "/tmp/x.json");
  GameOptions missing;
  char* argv2[] = {exe, cfg};
  EXPECT_EQ(ParseGameOptions(2, argv2, missing), 2) << "--ads-config needs a file";

  const auto dir = std::filesystem::temp_directory_path() / ("quorvel_ad_options_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // Well-formed JSON, so it is the content that must be refused, not the syntax.
  std::ofstream(dir / "ads.json") << R"({"rewarded": {"fill": 7}})";
  GameOptions bad;
  // Headless and one frame long, so that a file wrongly accepted would fail the test quickly
  // without opening a window.
  bad.headless = true;
  bad.frames = 1;
  bad.data = (dir / "data").string();
  bad.adsConfig = (dir / "ads.json").string();
  EXPECT_EQ(RunGame(bad), 2);
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace qv
