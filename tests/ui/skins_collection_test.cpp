// The eraser collection and the unlock banner in the shipped game scene: unlock rules when the
// screen opens, the five kinds of press, the banner's timeline and the music it holds.
#include "ui/skins_fixture.h"

#include "foundation/localize.h"
#include "ui/dialogs.h"

namespace qv {
namespace {

using Collection = SkinsScene;

// The unlock happens during launch, without a visit to the collection: the stage start compares
// the player's level with the skin's and opens the banner.
TEST_F(Collection, ALevelSkinUnlocksOnReachingItsLevelAndShowsTheBannerOnce) {
  Launch(R"({"level":3})");  // eraser_1 unlocks at level 3
  ASSERT_TRUE(BannerOpen());
  EXPECT_EQ(banner()->shown()->id, "eraser_1");
  EXPECT_TRUE(record().EraserIsUnlocked("eraser_1"));
  EXPECT_TRUE(cc->notiUnlockEraser->activeSelf()) << "every banner shows the eraser badge";
  ClaimBanner();
  gc->StartLevelStage();  // the stage starts again (as a second stage of the level would)
  Steps(0.2);
  EXPECT_FALSE(BannerOpen()) << "the skin is unlocked now; the level start does not offer it again";
  // The unlocked ids are a plain sequence that could hold the same id twice, so the count shows
  // that the second stage start added nothing.
  EXPECT_EQ(std::count(record().unlockedEraserIds.begin(), record().unlockedEraserIds.end(), "eraser_1"), 1);
}

// Level skins compare their own level with the player's when the screen opens: 10 <= 12 unlocks,
// 15 > 12 stays locked with a caption. Advertisement and daily skins ignore the level and keep
// what the record says, which is why eraser_9 is listed in the launch data and eraser_10 is not.
TEST_F(Collection, OpeningAppliesTheRulesForEachTypeAndClearsTheBadge) {
  Launch(R"({"level":12,"unlockedEraserIds":["eraser_0","eraser_9"]})");
  ASSERT_TRUE(cc->notiUnlockEraser->activeSelf()) << "nothing seen yet";
  OpenCollection();
  EXPECT_FALSE(cc->notiUnlockEraser->activeSelf());
  struct Row {
    const char* id;
    bool unlocked;
    bool adBadge;
    const char* caption;  // English
  };
  const Row rows[] = {
      {"eraser_0", true, false, ""},               // owned from the start
      {"eraser_2", true, false, ""},               // Level 6 <= 12: unlocked by opening
      {"eraser_3", true, false, ""},               // Level 10
      {"eraser_4", false, false, "Level 15"},      // Level 15 > 12
      {"eraser_6", false, true, ""},               // Ads, locked
      {"eraser_9", true, false, ""},               // DailyReward, claimed before
      {"eraser_10", false, false, "Daily Reward"}, // DailyReward, locked
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.id);
    ButtonEraser* b = SkinButton(r.id);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->isUnlocked, r.unlocked);
    EXPECT_EQ(b->objAds->activeSelf(), r.adBadge);
    EXPECT_EQ(b->txtLevel->text, r.caption);
    EXPECT_EQ(b->eraserImg->color, r.unlocked ? b->colorNormal : b->colorDisable);
    // The button and the player record must agree, so an unlock made by opening the screen has to
    // reach the record and not only the picture.
    EXPECT_EQ(record().EraserIsUnlocked(r.id), r.unlocked);
    EXPECT_EQ(EraserPropertyPool::IsSeen(r.id), r.unlocked) << "unlocked skins shown are seen";
  }
  // The launch data names no skin in use, so the first one is expected to be current.
  EXPECT_TRUE(SkinButton("eraser_0")->isCurrent);
  EXPECT_EQ(SkinButton("eraser_0")->imgButton->sprite, SkinButton("eraser_0")->currentSprite);
  EXPECT_FALSE(SkinButton("eraser_2")->isCurrent);
}

TEST_F(Collection, ALockedLevelCaptionIsInTheCurrentLanguage) {
  Launch(R"({"level":12})");
  LocalizeManager::Existing()->SetCurrentLanguage(LanguageType::GERMAN);
  OpenCollection();
  // Level 22 is above the player's 12, so this skin is locked and has a caption. The expected text
  // is built from the German word, a space and the number, so the test does not depend on the
  // translation itself.
  EXPECT_EQ(SkinButton("eraser_5")->txtLevel->text, *LocalizeManager::Existing()->GetText("level") + " 22");
}

TEST_F(Collection, ChoosingAnUnlockedSkinAppliesItToTheBrushAndLogsTheChoice) {
  Launch(R"({"level":12})");
  OpenCollection();
  // Opening the screen logs events of its own (unlocks and a start), so they are cleared to leave
  // just those caused by the presses.
  analytics.Clear();
  ButtonEraser* heart = SkinButton("eraser_2");
  ASSERT_TRUE(Tap(heart->thisButton.get()));
  EXPECT_TRUE(heart->isCurrent);
  EXPECT_FALSE(SkinButton("eraser_0")->isCurrent) << "the skin used before goes back to the normal look";
  EXPECT_EQ(record().eraserId, "eraser_2");
  EXPECT_EQ(brush()->eraserProperty->id, "eraser_2");
  EXPECT_EQ(EraserEvents(), std::vector<std::string>{"action/choose/eraser_2"});
  // The event count staying at one shows that pressing the current skin does not log a second
  // choice.
  ASSERT_TRUE(Tap(heart->thisButton.get()));  // the skin in use again: only the click
  EXPECT_EQ(EraserEvents().size(), 1u);
  EXPECT_TRUE(gc->IsPlayingStage()) << "the stage restarts with the new brush";
}

// The same locked skin is pressed three times: with no advertisement loaded, with one closed
// early, and with one watched to the end. Only the last may change the record, the brush or the
// button.
TEST_F(Collection, AnAdvertisementSkinIsBoughtInTheWrittenOrderAndTheBadgeStaysOn) {
  Launch(R"({"level":2})");
  OpenCollection();
  analytics.Clear();
  ButtonEraser* flower = SkinButton("eraser_6");
  // The position is the skin's id after "unlock_", and it is set even when there is nothing to
  // show.
  ASSERT_TRUE(Tap(flower->thisButton.get()));  // nothing loaded yet
  EXPECT_EQ(AdsManager::rewardAdsPosition, "unlock_eraser_6");
  EXPECT_TRUE(cc->warningController->gameObject()->activeSelf()) << "the player is told no advertisement is ready";
  EXPECT_FALSE(flower->isUnlocked) << "no advertisement, no change";
  EXPECT_FALSE(BannerOpen());
  cc->warningController->Close();
  Steps(0.3);

  ads.MakeReady();
  ASSERT_TRUE(Tap(flower->thisButton.get()));
  ads.CloseEarly();
  // One entry after two presses: the press that found nothing loaded is not counted as a shown
  // advertisement.
  EXPECT_EQ(ads.positions, std::vector<std::string>{"unlock_eraser_6"});
  EXPECT_FALSE(flower->isUnlocked) << "no reward, no change";
  EXPECT_FALSE(BannerOpen());

  ASSERT_TRUE(Tap(flower->thisButton.get()));
  ads.WatchToTheEnd();
  EXPECT_EQ(ads.positions.back(), "unlock_eraser_6");
  EXPECT_TRUE(BannerOpen());
  EXPECT_EQ(banner()->shown()->id, "eraser_6");
  // The reward both unlocks the skin and puts it in use, so the button, the record and the brush
  // must all name eraser_6 without another press.
  EXPECT_TRUE(flower->isUnlocked);
  EXPECT_TRUE(flower->isCurrent);
  EXPECT_FALSE(flower->objAds->activeSelf());
  EXPECT_EQ(record().eraserId, "eraser_6");
  EXPECT_EQ(brush()->eraserProperty->id, "eraser_6");
  EXPECT_TRUE(EraserPropertyPool::IsSeen("eraser_6"));
  // The banner unlocks before the skin is chosen.
  EXPECT_EQ(EraserEvents(), (std::vector<std::string>{"action/unlock/eraser_6", "action/choose/eraser_6"}));
  ClaimBanner();
  EXPECT_TRUE(cc->notiUnlockEraser->activeSelf()) << "the banner's badge stays until the screen opens again";

  // Choosing another skin takes away only the current mark. The bought skin stays unlocked and its
  // advertisement badge must not come back.
  ASSERT_TRUE(Tap(SkinButton("eraser_0")->thisButton.get()));
  EXPECT_TRUE(flower->isUnlocked);
  EXPECT_FALSE(flower->isCurrent);
  EXPECT_FALSE(flower->objAds->activeSelf());
  ASSERT_TRUE(Tap(collection()->btnBack.get()));
  // The screen needs time to fade out before it can be opened afresh, and that new opening is what
  // clears the badge.
  Steps(0.6);
  OpenCollection();
  EXPECT_FALSE(cc->notiUnlockEraser->activeSelf());
}

TEST_F(Collection, LockedDailyAndLevelSkinsSendToTheDailyScreenOrDoNothing) {
  Launch(R"({"level":2})");
  OpenCollection();
  analytics.Clear();
  // Level 2 is one short of this skin's level, so the press must open no screen, log nothing and
  // request no advertisement.
  ASSERT_TRUE(Tap(SkinButton("eraser_1")->thisButton.get()));  // Level 3, locked
  EXPECT_FALSE(daily()->gameObject()->activeSelf());
  EXPECT_TRUE(EraserEvents().empty());
  EXPECT_TRUE(ads.NoneRequested());
  // A locked daily skin is earned on the reward track, so its press opens that screen instead of
  // unlocking anything here.
  ASSERT_TRUE(Tap(SkinButton("eraser_9")->thisButton.get()));
  EXPECT_TRUE(daily()->gameObject()->activeSelf());
  EXPECT_TRUE(ads.NoneRequested());
}

TEST_F(Collection, OpeningAndClosingLogsOneStartAndOneEndWithTheSkinInUse) {
  Launch(R"({"level":12})");
  analytics.Clear();
  OpenCollection();
  ASSERT_TRUE(Tap(SkinButton("eraser_3")->thisButton.get()));
  ASSERT_TRUE(Tap(collection()->btnBack.get()));
  // The screen is still fading out, so this press must not log a second end.
  ASSERT_TRUE(Tap(collection()->btnBack.get()));  // a second press during the fade
  Steps(0.6);
  // The order of events matters. Level 12 first unlocks the skins of levels 3, 6 and 10, then the
  // start names the skin in use at that moment, eraser_0. The end names eraser_3 because the
  // choice was made in between.
  EXPECT_FALSE(collection()->gameObject()->activeSelf());
  // Opening unlocks the level skins reached (one record each); NONE values are not sent.
  EXPECT_EQ(EraserEvents(), (std::vector<std::string>{"action/unlock/eraser_1", "action/unlock/eraser_2",
                                                      "action/unlock/eraser_3", "start/eraser_0",
                                                      "action/choose/eraser_3", "end/eraser_3"}));
}

// ---- the banner -------------------------------------------------------------------------------

TEST_F(Collection, TheBannerRunsItsTimelineThenUnmutesTheMusicAtTheFanfaresEnd) {
  Launch();
  // The music must be audible beforehand, or the mute checked after the banner opens could not be
  // put down to the banner.
  ASSERT_FALSE(music()->mute());
  auto skin = EraserPropertyPool::Shipped()->Get("eraser_5");
  cc->ShowPopupUnlockEraser(skin);
  PopupUnlockEraser* b = banner();
  EXPECT_TRUE(music()->mute());
  EXPECT_FALSE(b->btnClaim->gameObject()->activeSelf());
  EXPECT_FLOAT_EQ(b->bannerUnlock->transform().localScale.x, 0);
  // The extra 0.05 s is a margin past the 0.3 s growth. The checks fall at 0.35 s, 0.95 s and 1.80
  // s after opening.
  Steps(0.3 + 0.05);
  EXPECT_NEAR(b->imgEraser->transform().localScale.x, 2.0f, 1e-3) << "the picture grows to twice its size";
  EXPECT_FLOAT_EQ(b->bannerUnlock->transform().localScale.x, 0) << "the ribbon waits 0.2 s";
  Steps(0.2 + 0.4);
  EXPECT_NEAR(b->bannerUnlock->transform().localScale.x, 1.0f, 1e-3);
  EXPECT_TRUE(b->btnClaim->gameObject()->activeSelf());
  EXPECT_TRUE(b->fxUnlock->isPlaying());
  EXPECT_FALSE(b->firework->isPlaying());
  // The firework was still idle at 0.95 s, when the other effect was already playing; 0.85 s
  // covers its 0.8 s delay with a small margin.
  Steps(0.85);
  EXPECT_TRUE(b->firework->isPlaying()) << "the firework follows 0.8 s later";
  // Five seconds is an upper limit, not a fixed wait: stepping ends as soon as the music is back.
  EXPECT_TRUE(StepUntil([&] { return !music()->mute(); }, 5.0)) << "the fanfare's end gives the music back";
}

// A second banner finds the music already muted by the first. If it took that for the player's own
// choice, the music would never return. Without a clip there is no fanfare whose end could give
// the music back, so the release must come about in another way.
TEST_F(Collection, MusicComesBackAfterTwoOverlappingBannersAndWithoutAFanfareClip) {
  struct Case {
    const char* name;
    bool second;     // a second banner opens while the first plays its fanfare
    bool dropClip;   // the fanfare has no clip
  } cases[] = {{"two banners", true, false}, {"no clip", false, true}, {"both", true, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from a new player record instead of the one the previous case left in
    // memory.
    UserData::Unload();
    Launch();
    if (c.dropClip) AudioManager::Instance()->soundDictionary.erase(SFXId::UnlockEraser);
    cc->ShowPopupUnlockEraser(EraserPropertyPool::Shipped()->Get("eraser_9"));
    Steps(1.0);  // the first fanfare has started
    if (c.second) cc->ShowPopupUnlockEraser(EraserPropertyPool::Shipped()->Get("eraser_10"));
    EXPECT_TRUE(StepUntil([&] { return !music()->mute(); }, 6.0));
    // Runs on past the first unmute to catch a late mute from either banner.
    Steps(3.0);
    EXPECT_FALSE(music()->mute()) << "and it stays on";
  }
}

// The counterpart of the test above: here the mute is the player's choice, so the banner must not
// undo it when it lets go of the music.
TEST_F(Collection, MusicTheBannerFoundMutedStaysMuted) {
  Launch();
  cc->ButtonPressMusic();  // the player turns music off
  ASSERT_TRUE(music()->mute());
  cc->ShowPopupUnlockEraser(EraserPropertyPool::Shipped()->Get("eraser_9"));
  // As long as the limit allowed for the music's return in the test above, so a wrong unmute would
  // have happened by now.
  Steps(6.0);
  EXPECT_TRUE(music()->mute());
}

}  // namespace
}  // namespace qv
