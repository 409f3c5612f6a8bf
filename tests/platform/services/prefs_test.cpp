/*
 * Checks the preference stores, above all the one kept in prefs.json, by working in real temporary
 * folders. The usual path is to set values, flush, then build a second store on the same folder,
 * since only that shows what reached the disk. Loading has side effects too, which the tests find
 * by listing the folder: an unusable file is moved aside under a new name, and leftovers of dead
 * processes are deleted. The last tests cover the process-wide store and the choice of data
 * folder.
 */
#include "platform/services/prefs.h"

#include <gtest/gtest.h>

#include <climits>
#include <nlohmann/json.hpp>
#include <regex>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/core/log.h"
#include "support/services_support.h"

namespace qv {
namespace {
namespace fs = std::filesystem;
using test::ReadText;
using test::TempDir;
using test::WriteText;

// Sorted because a directory iterator gives no fixed order, and callers compare whole lists.
std::vector<fs::path> Entries(const fs::path& dir) {
  std::vector<fs::path> out;
  for (auto& e : fs::directory_iterator(dir)) out.push_back(e.path().filename());
  std::sort(out.begin(), out.end());
  return out;
}

TEST(FilePrefs, ValuesSurviveAFlushAndAReload) {
  TempDir dir;
  {
    // The inner scope ends this store before the reload, so the second one can only know what the
    // file holds.
    FilePrefs prefs(dir.path());
    prefs.SetInt("language", 8);
    prefs.SetInt("min", INT_MIN);
    prefs.SetInt("max", INT_MAX);
    prefs.SetString("user_data", R"({"level":12,"name":"a \"quoted\"\nline"})");
    prefs.SetString("empty", "");
    prefs.SetString("unicode", "Tiếng Việt 日本語");
    prefs.SetInt("gone", 1);
    prefs.DeleteKey("gone");
    ASSERT_TRUE(prefs.Flush());
  }
  FilePrefs again(dir.path());
  EXPECT_EQ(again.GetInt("language", -1), 8);
  EXPECT_EQ(again.GetInt("min", 0), INT_MIN);
  EXPECT_EQ(again.GetInt("max", 0), INT_MAX);
  EXPECT_EQ(again.GetString("user_data"), R"({"level":12,"name":"a \"quoted\"\nline"})");
  EXPECT_TRUE(again.HasKey("empty"));
  // An empty string is a stored value, so the default must not take its place.
  EXPECT_EQ(again.GetString("empty", "default"), "");
  EXPECT_EQ(again.GetString("unicode"), "Tiếng Việt 日本語");
  EXPECT_FALSE(again.HasKey("gone"));
  // A key keeps its kind across the file: an int is no string and a string no int.
  EXPECT_EQ(again.GetString("language", "none"), "none");
  EXPECT_EQ(again.GetInt("user_data", -7), -7);

  // The file is one JSON object of ints and strings, keys sorted.
  auto json = nlohmann::ordered_json::parse(ReadText(dir / "prefs.json"));
  // Parsed as ordered_json, which keeps the order of the file; a plain json object would sort the
  // keys itself and hide a wrong order.
  ASSERT_TRUE(json.is_object());
  std::vector<std::string> keys;
  for (auto& [k, v] : json.items()) keys.push_back(k);
  EXPECT_EQ(keys, (std::vector<std::string>{"empty", "language", "max", "min", "unicode", "user_data"}));
  EXPECT_TRUE(json["language"].is_number_integer());
  EXPECT_TRUE(json["user_data"].is_string());
  // Nothing but the file is left behind.
  EXPECT_EQ(Entries(dir.path()), std::vector<fs::path>{"prefs.json"});
}

TEST(FilePrefs, DeleteAllReachesTheFile) {
  TempDir dir;
  {
    FilePrefs prefs(dir.path());
    prefs.SetInt("a", 1);
    prefs.SetString("b", "x");
    // The keys must be on disk first, or the second flush would have nothing to remove from the
    // file.
    ASSERT_TRUE(prefs.Flush());
    prefs.DeleteAll();
    ASSERT_TRUE(prefs.Flush());
  }
  FilePrefs again(dir.path());
  EXPECT_FALSE(again.HasKey("a"));
  EXPECT_FALSE(again.HasKey("b"));
}

// A file that cannot be read at all starts an empty store; one unusable key costs that key
// only. Either way the file is kept aside byte for byte and the unusable part is named.
TEST(FilePrefs, UnusableFileOrKeyIsKeptAsideAndTheReadableKeysStay) {
  struct Case {
    std::string content;
    const char* named;
    // True where the file parses as an object and only one other key is bad, so the good key must
    // still load.
    bool keepsLanguage;
  };
  // The deep case opens 100000 arrays, which must end in a warning rather than exhaust the stack.
  // The "big" value is valid JSON but exceeds INT_MAX, 2147483647, so it is refused instead of
  // being cut down to an int.
  const std::vector<Case> cases = {
      {"{\"language\": 3, ", "not valid JSON", false},
      {"", "not valid JSON", false},
      {"[1, 2]", "not a JSON object", false},
      {std::string(100000, '[') + std::string(100000, ']'), "nested deeper than", false},
      {"{\"language\": 3, \"ratio\": 1.5}", "ratio", true},
      {"{\"language\": 3, \"flag\": true}", "flag", true},
      {"{\"language\": 3, \"big\": 99999999999}", "big", true},
      {"{\"language\": 3, \"nested\": {\"a\": 1}}", "nested", true},
      {"{\"language\": 3, \"nothing\": null}", "nothing", true},
  };
  for (auto& [content, named, keepsLanguage] : cases) {
    SCOPED_TRACE(content.substr(0, 60));
    TempDir dir;
    WriteText(dir / "prefs.json", content);
    // Has to exist before the store is built, because the warning is logged during the load.
    log::LogCapture capture;
    FilePrefs prefs(dir.path());

    EXPECT_EQ(prefs.HasKey("language"), keepsLanguage);
    if (keepsLanguage) EXPECT_EQ(prefs.GetInt("language"), 3);
    EXPECT_TRUE(capture.Contains(log::Level::Warning, named));
    EXPECT_FALSE(fs::exists(dir / "prefs.json"));
    auto entries = Entries(dir.path());
    ASSERT_EQ(entries.size(), 1u);
    // The name ends in eight digits, a dash and six digits, so only its shape can be checked.
    EXPECT_TRUE(std::regex_match(entries[0].string(), std::regex(R"(prefs\.json\.corrupt-\d{8}-\d{6})"))) << entries[0];
    fs::path aside = dir / entries[0].string();
    EXPECT_EQ(ReadText(aside), content);

    // Saving afterwards makes a new file and leaves the bad one alone.
    prefs.SetInt("score", 1);
    ASSERT_TRUE(prefs.Flush());
    EXPECT_EQ(ReadText(aside), content);
    FilePrefs again(dir.path());
    EXPECT_EQ(again.GetInt("score"), 1);
    EXPECT_EQ(again.HasKey("language"), keepsLanguage);
  }
}

TEST(FilePrefs, TemporariesOfDeadProcessesAreRemovedAtLoad) {
  TempDir dir;
  // A child that exits at once and is then waited for leaves a process id that no longer belongs
  // to a running process.
  const pid_t dead = ::fork();
  if (dead == 0) ::_exit(0);
  ASSERT_GT(dead, 0);
  ::waitpid(dead, nullptr, 0);
  const std::string stale = "prefs.json.tmp-" + std::to_string(dead) + "-0";
  const std::string ours = "prefs.json.tmp-" + std::to_string(::getpid()) + "-7";  // a save under way
  const std::string other = "prefs.json.tmp-notapid-1";
  // The three names differ only in the part after "tmp-": a dead process, this live one, and text
  // that is no process id.
  for (const std::string& name : {stale, ours, other}) WriteText(dir / name, "{}");
  FilePrefs prefs(dir.path());
  EXPECT_FALSE(fs::exists(dir / stale));
  EXPECT_TRUE(fs::exists(dir / ours));
  EXPECT_TRUE(fs::exists(dir / other)) << "only names the saves make are touched";
}

TEST(FilePrefs, AFifoOrAFolderInPlaceOfTheFileIsNoFileAtAll) {
  for (bool fifo : {true, false}) {
    TempDir dir;
    if (fifo) ASSERT_EQ(::mkfifo((dir / "prefs.json").c_str(), 0600), 0);
    else fs::create_directory(dir / "prefs.json");
    log::LogCapture capture;
    FilePrefs prefs(dir.path());  // a FIFO used to block here for ever
    EXPECT_TRUE(capture.Contains(log::Level::Warning, "not a regular file")) << fifo;
    prefs.SetInt("level", 2);
    // Saving must work although something other than a file held the name when the store was
    // built.
    EXPECT_TRUE(prefs.Flush());
    EXPECT_EQ(FilePrefs(dir.path()).GetInt("level"), 2);
  }
}

TEST(FilePrefs, TwoBadFilesInOneSecondKeepBoth) {
  TempDir dir;
  WriteText(dir / "prefs.json", "bad one");
  // Building the store moves the bad file away, which frees the name for the second one.
  FilePrefs first(dir.path());
  WriteText(dir / "prefs.json", "bad two");
  // The aside name is no finer than a second, so when both loads fall in the same second the
  // second must pick another name and not overwrite the first.
  FilePrefs second(dir.path());
  auto entries = Entries(dir.path());
  ASSERT_EQ(entries.size(), 2u);
  std::set<std::string> contents;
  for (auto& e : entries) contents.insert(ReadText(dir / e.string()));
  EXPECT_EQ(contents, (std::set<std::string>{"bad one", "bad two"}));
}

TEST(FilePrefs, FailedWriteKeepsThePreviousFileAndRetriesLater) {
  TempDir dir;
  FilePrefs prefs(dir.path());
  prefs.SetInt("level", 4);
  ASSERT_TRUE(prefs.Flush());
  const std::string before = ReadText(dir / "prefs.json");

  // A disk that fills up halfway through the write.
  int attempts = 0;
  // Stands in for the real write: it leaves half the data at the given path, then reports failure,
  // so the store has something to clean up.
  prefs.SetWriter([&](const fs::path& path, std::string_view data, std::string* error) {
    ++attempts;
    test::WriteText(path, std::string(data.substr(0, data.size() / 2)));
    *error = "No space left on device";
    return false;
  });
  prefs.SetInt("level", 5);
  log::LogCapture capture;
  EXPECT_FALSE(prefs.Flush());
  EXPECT_EQ(attempts, 1);
  EXPECT_TRUE(capture.Contains(log::Level::Error, "No space left on device"));
  EXPECT_EQ(ReadText(dir / "prefs.json"), before);
  EXPECT_EQ(Entries(dir.path()), std::vector<fs::path>{"prefs.json"});  // no half-written temporary
  // A fresh store reads the disk, which still has 4, while the open store holds 5.
  EXPECT_EQ(FilePrefs(dir.path()).GetInt("level"), 4);

  // The unsaved change is still pending: the next flush with a working disk writes it.
  prefs.SetWriter(WriteAndSyncFile);
  // Nothing was set since the failure, so writing 5 here depends on the failed flush having kept
  // its change marked as unsaved.
  EXPECT_TRUE(prefs.Flush());
  EXPECT_EQ(FilePrefs(dir.path()).GetInt("level"), 5);
}

TEST(Prefs, ProcessStoreIsReplaceable) {
  // The slot owns the store, so this reference is good only until the slot is given another one
  // below.
  MemoryPrefs& mem = PrefsSlot().Install<MemoryPrefs>();
  Prefs().SetInt("sfx", 0);
  EXPECT_EQ(mem.GetInt("sfx", 1), 0);

  TempDir dir;
  PrefsSlot().Set(std::make_unique<FilePrefs>(dir.path()));
  // Replacing the store carries nothing over from the old one.
  EXPECT_FALSE(Prefs().HasKey("sfx"));
  Prefs().SetString("ID_Admob_Bidding", "a,b");
  EXPECT_TRUE(Prefs().Flush());
  EXPECT_EQ(FilePrefs(dir.path()).GetString("ID_Admob_Bidding"), "a,b");
  // Leaves later tests an in-memory store instead of one tied to this test's folder.
  PrefsSlot().Install<MemoryPrefs>();
}

TEST(DataFolder, FollowsXdgThenHomeAndIsMadeOnDemand) {
  TempDir dir;
  {
    test::ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").string());
    EXPECT_EQ(DefaultDataFolder(), dir / "xdg" / "quorvel");
  }
  {
    // A relative XDG_DATA_HOME is not valid and is ignored.
    test::ScopedEnv xdg("XDG_DATA_HOME", std::string("relative/dir"));
    test::ScopedEnv home("HOME", (dir / "home").string());
    EXPECT_EQ(DefaultDataFolder(), dir / "home" / ".local" / "share" / "quorvel");
  }
  {
    test::ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
    test::ScopedEnv home("HOME", (dir / "home2").string());
    EXPECT_EQ(DefaultDataFolder(), dir / "home2" / ".local" / "share" / "quorvel");
  }
  SetDataFolder(dir / "given" / "data");
  // Setting the folder only records the path; the first call to DataFolder() creates it, parents
  // included.
  EXPECT_FALSE(fs::exists(dir / "given"));
  EXPECT_EQ(DataFolder(), dir / "given" / "data");
  EXPECT_TRUE(fs::is_directory(dir / "given" / "data"));
  // The choice is process-wide, so it is replaced with an empty path before other tests run.
  SetDataFolder({});
}

}  // namespace
}  // namespace qv
