// Nothing won is lost: every change a player would miss after a crash is flushed at once.
#include <gtest/gtest.h>

#include <functional>

#include "erasing/eraser_property.h"
#include "platform/core/engine.h"
#include "platform/services/prefs.h"
#include "progress/level_progress.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Counts flushes and keeps the stored record text of the last one.
class FlushCountingPrefs : public MemoryPrefs {
 public:
  // The record text is read at the moment of the flush, so a change that reaches the store
  // afterwards cannot satisfy a test.
  bool Flush() override {
    ++flushes;
    flushedRecord = GetString(UserData::kPrefsKey, "");
    return true;
  }
  int flushes = 0;
  std::string flushedRecord;
};

struct RecordSavesTest : qv::test::ProcessFixture {
  Engine engine;
  FlushCountingPrefs* prefs = nullptr;

  RecordSavesTest() {
    auto p = std::make_unique<FlushCountingPrefs>();
    // The raw pointer is taken before the move hands ownership to the slot, and it may be used
    // while this store stays installed.
    prefs = p.get();
    PrefsSlot().Set(std::move(p));
    UserData::Unload();
    UserData::Load();
    // Zeroed after the load, so that anything flushed while setting up does not count against a
    // test.
    prefs->flushes = 0;
  }
  ~RecordSavesTest() override {
    UserData::Unload();
    PrefsSlot().Install<MemoryPrefs>();
  }
};

TEST_F(RecordSavesTest, ItemAndSkinChangesOfTheSharedRecordAreFlushedAtOnce) {
  auto skin = std::make_shared<EraserProperty>();
  skin->id = "eraser_3";
  struct Row {
    const char* what;
    std::function<void(UserData&)> change;
    const char* expect;  // in the flushed text
  };
  // The item calls add a difference to a new record's zero: 0 + 3 stores 3 and 0 - 1 stores -1, so
  // the count is not clamped at zero.
  const Row rows[] = {
      {"a hint bought", [](UserData& r) { r.UpdateHint(3); }, "\"itemHint\":3"},
      {"a skip spent", [](UserData& r) { r.UpdateSkip(-1); }, "\"itemSkip\":-1"},
      {"a skin unlocked", [](UserData& r) { r.UnlockEraser("eraser_7"); }, "\"eraser_7\""},
      {"a skin chosen", [&](UserData& r) { r.SetCurrentEraser(skin); }, "\"eraserId\":\"eraser_3\""},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // The rows share one record and one counter, so each row compares with the count just before
    // its own change.
    const int before = prefs->flushes;
    row.change(*UserData::current);
    EXPECT_EQ(prefs->flushes, before + 1);
    EXPECT_NE(prefs->flushedRecord.find(row.expect), std::string::npos) << prefs->flushedRecord;
  }
}

// The fixture has already loaded the shared record, so these calls do reach a live store and would
// show up there if the object were not told apart.
TEST_F(RecordSavesTest, ARecordThatIsNotTheSharedOneWritesNothing) {
  UserData other;
  other.UpdateHint(5);
  other.UnlockEraser("eraser_9");
  EXPECT_EQ(prefs->flushes, 0);
  EXPECT_EQ(prefs->GetString(UserData::kPrefsKey, "").find("eraser_9"), std::string::npos);
}

TEST_F(RecordSavesTest, HighestLevelWonIsPinnedWhenTheRecordLoads) {
  struct Case {
    const char* record;  // stored before the load; "" none
    int key;             // stored highest level won; -1 none
    int expect;
    const char* why;
  };
  for (const Case& c : {Case{"", -1, 0, "a new record has won nothing"},
                        Case{R"({"level":8})", -1, 7, "a record from before the key: every level below its own"},
                        Case{R"({"level":8})", 3, 3, "the key as stored"}}) {
    SCOPED_TRACE(c.why);
    UserData::Unload();
    prefs->DeleteAll();
    if (*c.record) prefs->SetString(UserData::kPrefsKey, c.record);
    if (c.key >= 0) prefs->SetInt(LevelProgress::kKey, c.key);
    UserData::Load();
    // Were the value worked out from the level on demand, the two rows without a key would now
    // give 22 instead of 0 and 7.
    UserData::current->level = 23;  // chosen in the level select afterwards
    EXPECT_EQ(LevelProgress::HighestWon(), c.expect);
    EXPECT_EQ(prefs->GetInt(LevelProgress::kKey, -1), c.expect) << "pinned with the load";
  }
}

TEST_F(RecordSavesTest, HighestLevelWonIsItsOwnKeyAndNeverFalls) {
  // The fixture's load has already pinned the key, so it has to go before the fallback can be
  // seen.
  prefs->DeleteKey(LevelProgress::kKey);  // as an older record would have it
  UserData::current->level = 8;
  EXPECT_EQ(LevelProgress::HighestWon(), 7) << "an older record: every level below the current one";
  LevelProgress::RaiseWon(8);
  EXPECT_EQ(prefs->GetInt(LevelProgress::kKey, 0), 8);
  UserData::current->level = 3;  // the level select went back
  LevelProgress::RaiseWon(3);
  EXPECT_EQ(LevelProgress::HighestWon(), 8);
  // The level is 3 by now, so the fallback gives 3 - 1 = 2 and not the 8 raised earlier.
  prefs->SetInt(LevelProgress::kKey, -4);
  EXPECT_EQ(LevelProgress::HighestWon(), 2) << "a stored value out of range falls back";
}

}  // namespace
}  // namespace qv
