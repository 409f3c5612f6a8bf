// The daily reward track in the shipped game scene, on a wall clock the test sets: which day is
// available on which date, the bar, the scroll, claims of each gift type and their bad content.
#include "ui/skins_fixture.h"

namespace qv {
namespace {

// Plays the seven-day reward track through its real buttons, then reads the player record, the
// item looks and the bar. A launch loads a JSON record, and the next day, last claim date and
// ready flag in it carry state from one claim to the next opening. Tests that change the clock,
// the record or the reward data do so before opening the screen, because the items are read as
// that opening left them. Opening and closing each run 0.6 s, so the next tap does not fall into a
// transition.
struct Daily : SkinsScene {
  void OpenDaily() {
    ASSERT_TRUE(Tap(cc->btnDailyReward.get()));
    Steps(0.6);
    ASSERT_TRUE(daily()->gameObject()->activeSelf());
  }
  void CloseDaily() {
    ASSERT_TRUE(Tap(daily()->btnBack.get()));
    Steps(0.6);
    ASSERT_FALSE(daily()->gameObject()->activeSelf());
  }
  // Days count from 1 and the items from 0, so day 1 is item 0. Only 1 to 7 are valid; 0 would
  // wrap to a huge index.
  ItemDailyReward* Item(int day) const { return daily()->itemsDailyReward[static_cast<size_t>(day - 1)].get(); }
  // Statuses of the seven days as one word: A available, U unavailable, R received.
  std::string Looks() const {
    std::string out;
    // The status value itself picks the letter, so this depends on the enum order Available,
    // Unavailable, Received. Reordering the enum would change every expected word.
    for (const auto& item : daily()->itemsDailyReward)
      out += "AUR"[static_cast<int>(item->status)];
    return out;
  }
  float Bar() const { return daily()->progress->rectTransform()->sizeDelta.y; }
  float Step() const { return daily()->maxProgress / 7; }
  void Claim(int day) { ASSERT_TRUE(Tap(Item(day)->btnItem.get())); }
  bool DailyBadge() const { return cc->notiDailyRerward->activeSelf(); }
};

TEST_F(Daily, FirstLaunchOffersDayOneWithHalfAStepAndTheBadge) {
  Launch();
  EXPECT_TRUE(DailyBadge());
  OpenDaily();
  EXPECT_EQ(Looks(), "AUUUUUU");
  // The bar stops in the middle of the available day: step x (1 - 0.5).
  EXPECT_NEAR(Bar(), Step() * 0.5f, 0.01f);
  EXPECT_TRUE(Item(1)->anim.IsActive()) << "the gift of the day draws attention";
  EXPECT_FALSE(Item(2)->anim.IsActive());
  EXPECT_TRUE(Item(1)->btnItem->interactable);
  EXPECT_FALSE(Item(2)->btnItem->interactable);
  EXPECT_EQ(Item(3)->txtDay->text, "Day 3");
  EXPECT_EQ(Item(2)->iconCheck->sprite, Item(2)->iconLock);
}

// The two claims are two minutes apart, from 23:59 to 00:01. This separates a rule based on the
// calendar date from one that waits 24 hours.
TEST_F(Daily, AClaimAtMidnightLeavesTheNextGiftForTheNextDateOnly) {
  clock.Set(2026, 12, 24, 23, 59);
  Launch();
  OpenDaily();
  Claim(1);  // day 1 gives one hint
  EXPECT_EQ(record().itemHint, 1);
  EXPECT_TRUE(cc->notiHint->activeSelf());
  EXPECT_EQ(cc->txtHint->text, "1");
  EXPECT_EQ(record().DayGetDailyReward, 2);
  EXPECT_EQ(record().lastDayGetDailyReward, "2026-12-24");
  EXPECT_FALSE(record().readyGetDailyReward);
  // Reads the saved text instead of the live record, and the fallbacks of 0 and an empty string
  // cannot match the expected values.
  const Json stored = Json::parse(Prefs().GetString(UserData::kPrefsKey, "{}"));
  EXPECT_EQ(stored.value("DayGetDailyReward", 0), 2) << "the claim is stored at once";
  EXPECT_EQ(stored.value("lastDayGetDailyReward", ""), "2026-12-24");
  EXPECT_EQ(Item(1)->status, DailyRewardStatus::Received);
  EXPECT_EQ(Item(1)->iconCheck->sprite, Item(1)->iconDone);
  Claim(1);  // pressing it again gives nothing
  EXPECT_EQ(record().itemHint, 1);
  CloseDaily();
  EXPECT_FALSE(DailyBadge());

  clock.Set(2026, 12, 25, 0, 1);
  EXPECT_TRUE(daily()->IsAvailable());
  OpenDaily();
  EXPECT_EQ(Looks(), "RAUUUUU");
  EXPECT_NEAR(Bar(), Step() * 1.5f, 0.01f);
  Claim(2);  // one skip
  EXPECT_EQ(record().itemSkip, 1);
  CloseDaily();

  OpenDaily();  // the same day again
  EXPECT_EQ(Looks(), "RRUUUUU");
  EXPECT_NEAR(Bar(), Step() * 1.5f, 0.01f) << "D = 3 with nothing available: step x (D - 1.5)";
  EXPECT_FALSE(daily()->IsAvailable());
}

TEST_F(Daily, ReopeningTheSameDayShowsHalfAStepAndNothingToClaim) {
  Launch();
  OpenDaily();
  Claim(1);
  CloseDaily();
  OpenDaily();
  EXPECT_EQ(Looks(), "RUUUUUU");
  // The claim moved the record to day 2 with nothing available, so the bar is step x (2 - 1.5),
  // the same height as before the claim.
  EXPECT_NEAR(Bar(), Step() * 0.5f, 0.01f);
}

TEST_F(Daily, SkippedDaysGiveOnlyTheNextGift) {
  // Four days have passed since the last claim, yet only day 2 opens: missed days neither add up
  // nor move the track on.
  Launch(R"({"DayGetDailyReward":2,"lastDayGetDailyReward":"2026-12-20","readyGetDailyReward":false})");
  EXPECT_TRUE(DailyBadge());
  OpenDaily();
  EXPECT_EQ(Looks(), "RAUUUUU");
}

TEST_F(Daily, TheCalendarDecidesAvailability) {
  // A gift is due when today is later than the last claim. The clock stands at 2026-12-24, so the
  // 23rd passes, while the 24th and the 26th do not.
  struct Row {
    const char* last;
    bool available;
    const char* why;
  } rows[] = {
      {"", true, "never claimed"},
      {"2026-12-23", true, "yesterday"},
      {"2026-12-24", false, "today"},
      {"2026-12-26", false, "a clock set back before the claim"},
      {"24/12/2026", true, "an unreadable date counts as long ago"},
  };
  Launch();
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    record().lastDayGetDailyReward = r.last;
    // With the flag cleared, only the date can make the gift available. Clearing it for each row
    // also keeps one row's result out of the next.
    record().readyGetDailyReward = false;
    EXPECT_EQ(daily()->IsAvailable(), r.available);
    OpenDaily();
    EXPECT_EQ(Item(1)->status == DailyRewardStatus::Available, r.available);
    CloseDaily();
  }
}

TEST_F(Daily, TheFifthToSeventhGiftsScrollTheListToItsEnd) {
  const struct {
    int day;
    float scroll;
  } rows[] = {{4, 0}, {5, 1}, {6, 1}, {7, 1}};
  // The scroll has two positions and does not follow the day in proportion: day 4 stays at 0 and
  // day 5 is already at 1.
  for (const auto& r : rows) {
    SCOPED_TRACE(r.day);
    UserData::Unload();
    Launch(R"({"DayGetDailyReward":)" + std::to_string(r.day) + R"(,"lastDayGetDailyReward":"2026-12-01"})");
    OpenDaily();
    EXPECT_EQ(Item(r.day)->status, DailyRewardStatus::Available);
    EXPECT_NEAR(daily()->scroll->verticalNormalizedPosition(), r.scroll, 1e-3);
  }
}

TEST_F(Daily, TheSeventhClaimLeavesEveryDayReceivedForGood) {
  Launch(R"({"DayGetDailyReward":7,"lastDayGetDailyReward":"2026-12-23"})");
  OpenDaily();
  EXPECT_EQ(Looks(), "RRRRRRA");
  // The last day is an exception to the half-step rule, which would give 6.5 steps.
  EXPECT_NEAR(Bar(), daily()->maxProgress, 0.01f) << "the bar is already full";
  Claim(7);  // the second daily skin
  EXPECT_TRUE(record().EraserIsUnlocked("eraser_10"));
  EXPECT_TRUE(BannerOpen());
  EXPECT_EQ(banner()->shown()->id, "eraser_10");
  ClaimBanner();
  CloseDaily();
  clock.Set(2026, 12, 25, 9, 0);
  // Availability looks at the date and not at whether gifts are left, so it can be true while no
  // item is available.
  EXPECT_TRUE(daily()->IsAvailable()) << "a new date still shows the badge";
  OpenDaily();
  EXPECT_EQ(Looks(), "RRRRRRR");
  EXPECT_NEAR(Bar(), daily()->maxProgress, 0.01f);
}

TEST_F(Daily, AnEraserGiftMissingFromTheCatalogueStillCompletesTheClaim) {
  Launch(R"({"DayGetDailyReward":3,"lastDayGetDailyReward":"2026-12-20"})");
  // The change is made to a copy, so the data object the screen started with stays as it was.
  // Index 2 is day 3.
  auto broken = std::make_shared<DailyRewardData>(*daily()->data);
  broken->ListReward[2].eraser_id = "eraser_missing";
  daily()->data = broken;
  OpenDaily();
  Claim(3);
  // The id is recorded even though no such skin exists. The claim must still move the day and date
  // on, or the track would stay stuck at this gift.
  EXPECT_TRUE(record().EraserIsUnlocked("eraser_missing"));
  EXPECT_EQ(record().DayGetDailyReward, 4);
  EXPECT_EQ(record().lastDayGetDailyReward, "2026-12-24");
  EXPECT_FALSE(BannerOpen()) << "no catalogue entry, no banner";
  EXPECT_EQ(Item(3)->status, DailyRewardStatus::Received);

  EXPECT_EQ(broken->Problems(*EraserPropertyPool::Shipped()).size(), 1u) << "the content check names it";
  EXPECT_TRUE(daily()->catalogue().Get("eraser_9"));
}

TEST(DailyRewardContent, TheShippedTrackIsAWeekTheCatalogueHonours) {
  auto track = Assets::Load<DailyRewardData>(DailyRewardData::kPath);
  EXPECT_EQ(track->ListReward.size(), 7u);
  EXPECT_TRUE(track->Problems(*EraserPropertyPool::Shipped()).empty());
  int erasers = 0;
  // Each comparison adds 1 for an eraser gift and 0 for another.
  for (const DailyReward& r : track->ListReward) erasers += r.rewardType == RewardType::Eraser;
  EXPECT_EQ(erasers, 2) << "both daily-reward skins can be earned";
}

TEST(DailyProgress, TargetHeightTable) {
  // With a maximum of 700 a step is 100. An available day D gives D - 0.5 steps, otherwise D - 1.5
  // but not below 0, so day 1 without a gift is 0 and not -50. Day 7 with a gift and day 8 without
  // one both give the full 700, where the formula alone would give 650.
  const struct {
    int day;
    bool available;
    float steps;  // of maxProgress / 7
  } rows[] = {{1, true, 0.5f}, {1, false, 0}, {2, false, 0.5f}, {3, true, 2.5f}, {6, true, 5.5f}, {7, true, 7}, {8, false, 7}};
  for (const auto& r : rows)
    EXPECT_FLOAT_EQ(DailyProgressTarget(r.day, r.available, 700), 100 * r.steps) << r.day << " " << r.available;
}

}  // namespace
}  // namespace qv
