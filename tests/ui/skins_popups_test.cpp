// The quick eraser picker over the play screen and the level reward popup with the host that
// offers it after every fifth level, in the shipped game scene with a scripted advertisement.
#include "ui/skins_fixture.h"

namespace qv {
namespace {

// Drives the eraser picker and the level reward popup in the running game scene, then checks the
// player record, the brush and the popups' own controls. Each test calls Launch before it touches
// a popup, because the scene and the record exist only from then on. An advertisement is made
// ready first, requested by a button or its handler, and then closed early or watched to the end,
// and only the second way grants the skin. Time passes only while the engine steps, so the Steps
// calls are chosen to land just before or after a fade or delay.
struct QuickPicker : SkinsScene {
  // An ASSERT that fails here returns from Open only; the calling test carries on with the picker
  // closed.
  void Open() {
    if (BannerOpen()) ClaimBanner();  // a level skin due at this level start
    ASSERT_TRUE(Tap(FindQuickButton()));
    Steps(0.3);
    ASSERT_TRUE(quick()->gameObject()->activeSelf());
    ASSERT_TRUE(cc->canCloseEraserPopup);
  }
  // The play screen's control that opens the picker.
  Component* FindQuickButton() const {
    // The button is found by its object name in the authored scene. If no object has that name the
    // result is null, Tap returns false and Open fails there.
    for (Button* b : FindObjectsOfType<Button>())
      if (b->gameObject()->name == "QuickEraserButton") return b;
    return nullptr;
  }
  // The index is a position in the row, 0 to 4, not the number in the skin's id: position 3 holds
  // eraser_6.
  EraserSelectionView* View(int i) const { return quick()->selections[static_cast<size_t>(i)].get(); }
  // Selection is read from the tint, compared exactly, so a colour still blending towards
  // selectedColor would count as not highlighted.
  bool Highlighted(int i) const { return View(i)->layoutImage->color == quick()->selectedColor; }
  bool Covered(int i) const { return View(i)->buttonUnlock->gameObject()->activeSelf(); }
};

TEST_F(QuickPicker, OpensFromThePlayScreenWithTheSkinInUseHighlighted) {
  // The record names no eraserId, and position 0 is still expected to be highlighted: eraser_0 is
  // the skin in use by default.
  Launch(R"({"level":8,"unlockedEraserIds":["eraser_0","eraser_1","eraser_2"]})");
  Open();
  // The row: eraser_0, eraser_1, eraser_2 (unlocked), eraser_6, eraser_7 (advertisement skins).
  const bool covered[] = {false, false, false, true, true};
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(Covered(i), covered[i]);
    EXPECT_EQ(View(i)->selectButton()->interactable, !covered[i]);
    EXPECT_EQ(Highlighted(i), i == 0);
  }
  ASSERT_TRUE(Tap(View(2)->layoutImage.get()));
  EXPECT_TRUE(Highlighted(2));
  EXPECT_FALSE(Highlighted(0));
  EXPECT_EQ(record().eraserId, "eraser_2");
  EXPECT_EQ(brush()->eraserProperty->id, "eraser_2");
  EXPECT_TRUE(EraserEvents().empty()) << "the picker logs no eraser record";
}

// eraser_3 is owned and in use but is not among the row's 0, 1, 2, 6 and 7, so no entry may claim
// the highlight.
TEST_F(QuickPicker, ASkinInUseOutsideTheRowHighlightsNothingUntilOneIsChosen) {
  Launch(R"({"eraserId":"eraser_3","unlockedEraserIds":["eraser_3","eraser_1"]})");
  Open();
  for (int i = 0; i < 5; ++i) EXPECT_FALSE(Highlighted(i)) << i;
  quick()->SelectButtonPressed(1);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(Highlighted(i), i == 1) << i;
}

TEST_F(QuickPicker, UnlockingByAdvertisementAppendsTheIdOnceAndSelectsIt) {
  Launch();
  ads.MakeReady();
  Open();
  // Drops whatever the launch recorded, so the check for no eraser records at the end covers the
  // picker alone.
  analytics.Clear();
  ASSERT_TRUE(Tap(View(3)->buttonUnlock.get()));
  ads.CloseEarly();
  EXPECT_EQ(ads.positions, std::vector<std::string>{"unlock_eraser_popup"});
  EXPECT_TRUE(Covered(3));
  EXPECT_FALSE(record().EraserIsUnlocked("eraser_6"));

  ASSERT_TRUE(Tap(View(3)->buttonUnlock.get()));
  ads.WatchToTheEnd();
  EXPECT_FALSE(Covered(3));
  EXPECT_TRUE(Highlighted(3));
  EXPECT_FALSE(Highlighted(0));
  EXPECT_EQ(record().eraserId, "eraser_6");
  EXPECT_EQ(brush()->eraserProperty->id, "eraser_6");
  EXPECT_EQ(record().tempData.rewardedAdsCount, 1);
  // The handler is called directly because the unlock button is now hidden and Tap would refuse
  // it. This reaches the path where the id is already in the list.
  quick()->UnlockButtonPressed(3);  // again, as a second press would
  ads.WatchToTheEnd();
  EXPECT_EQ(std::count(record().unlockedEraserIds.begin(), record().unlockedEraserIds.end(), "eraser_6"), 1);
  EXPECT_EQ(record().tempData.rewardedAdsCount, 2) << "every completed advertisement counts";
  EXPECT_TRUE(EraserEvents().empty()) << "no unlock record either";
  EXPECT_FALSE(EraserPropertyPool::IsSeen("eraser_6")) << "no seen mark";
}

TEST_F(QuickPicker, ItsCloseControlsHideItAfterTheFade) {
  Launch();
  Open();
  Button* close = nullptr;
  // Several objects may be called Close, so the parent must be a Card and the button active. The
  // name is tested first, so parents are read only for objects of that name; the last match is
  // kept.
  for (Button* b : FindObjectsOfType<Button>())
    if (b->gameObject()->name == "Close" && b->gameObject()->transform().parent()->gameObject()->name == "Card" &&
        b->gameObject()->activeInHierarchy() && quick()->gameObject()->activeInHierarchy())
      close = b;
  ASSERT_NE(close, nullptr);
  ASSERT_TRUE(Tap(close));
  Steps(0.3);
  EXPECT_FALSE(quick()->gameObject()->activeSelf());
  EXPECT_TRUE(InPlay());
}

// ---- the level reward popup ---------------------------------------------------------------------

struct LevelReward : SkinsScene {
  // Null when the scene's levelReward is not a LevelRewardHost. The tests use the result
  // unchecked, so they depend on the shipped scene having one.
  RewardController* popup() const {
    auto* host = dynamic_cast<LevelRewardHost*>(cc->levelReward.get());
    return host ? host->rewardController.get() : nullptr;
  }
  // Completes stage after stage without stepping the engine. The win screen and the offer
  // therefore still lie ahead when this returns, and the caller's Steps count from the moment of
  // the win.
  void Win() {
    while (gc->IsPlayingStage()) gc->OnStageCompleted();
  }
  static SpritePtr SpriteOf(int w, int h) {
    auto texture = std::make_shared<Texture>(w, h, TextureFormat::RGBA32);
    return Sprite::Create(texture, Rect{0, 0, static_cast<float>(w), static_cast<float>(h)});
  }
  bool DeclineShown() const { return popup()->loseItCanvasGroup->gameObject()->activeSelf(); }
};

// The scale is 330 divided by the longer side: 330/660 gives 0.5 and 330/200 gives 1.65, so small
// pictures are enlarged too.
TEST_F(LevelReward, ThePictureFitsA330Box) {
  Launch();
  const struct {
    int w, h;
    float scale;
  } rows[] = {{660, 330, 0.5f}, {100, 200, 1.65f}, {330, 330, 1.0f}};
  for (const auto& r : rows) {
    // The skin is copied because its picture is replaced below; changing the shared catalogue
    // entry would carry over to other users of it.
    auto skin = std::make_shared<EraserProperty>(*EraserPropertyPool::Shipped()->Get("eraser_6"));
    skin->spriteDisplay = SpriteOf(r.w, r.h);
    popup()->eraserProperty = skin;
    popup()->Show();
    EXPECT_NEAR(popup()->eraserImage->transform().localScale.x, r.scale, 1e-4) << r.w << "x" << r.h;
    EXPECT_NEAR(popup()->eraserImage->transform().localScale.y, r.scale, 1e-4);
    popup()->Close();
  }
}

TEST_F(LevelReward, TheDeclineControlWaitsThreeSecondsAndASecondShowStartsAgain) {
  Launch();
  popup()->eraserProperty = EraserPropertyPool::Shipped()->Get("eraser_7");
  popup()->Show();
  EXPECT_FALSE(DeclineShown());
  Steps(2.9);
  EXPECT_FALSE(DeclineShown()) << "it cannot be pressed before the pause is over";
  EXPECT_GT(popup()->claimTransform->transform().localScale.x, 1.0f) << "the claim button pulses";
  popup()->Show();  // shown again: pause and pulse start over
  EXPECT_FLOAT_EQ(popup()->claimTransform->transform().localScale.x, 1.0f);
  // By now 5.8 s have passed since the first Show. Had the second Show not restarted the pause,
  // the decline control would already be visible.
  Steps(2.9);
  EXPECT_FALSE(DeclineShown());
  Steps(0.2);
  EXPECT_TRUE(DeclineShown());
  Steps(0.4);
  EXPECT_FLOAT_EQ(popup()->loseItCanvasGroup->alpha, 1.0f);
  EXPECT_TRUE(popup()->claimTween.IsActive());
  ASSERT_TRUE(Tap(popup()->loseItCanvasGroup.get()));
  EXPECT_FALSE(popup()->gameObject()->activeSelf());
  EXPECT_FALSE(popup()->claimTween.IsActive()) << "closing stops the pulse";
}

TEST_F(LevelReward, ClaimingBuysTheSkinAndPutsItOnTheBrush) {
  Launch(R"({"unlockedEraserIds":["eraser_0","eraser_8"]})");
  ads.MakeReady();
  // For eraser_8 the advertisement grants a skin already in the list, so the count of 1 below
  // shows that no duplicate is added.
  for (const char* id : {"eraser_7", "eraser_8"}) {  // a locked skin, then one already owned
    SCOPED_TRACE(id);
    popup()->eraserProperty = EraserPropertyPool::Shipped()->Get(id);
    popup()->Show();
    popup()->Claim();
    ads.CloseEarly();
    EXPECT_TRUE(popup()->gameObject()->activeSelf()) << "no reward: the offer stays open";
    popup()->Claim();
    ads.WatchToTheEnd();
    EXPECT_EQ(ads.positions.back(), "unlock_eraser_reward");
    EXPECT_FALSE(popup()->gameObject()->activeSelf());
    EXPECT_EQ(record().eraserId, id);
    EXPECT_EQ(brush()->eraserProperty->id, id);
    EXPECT_EQ(std::count(record().unlockedEraserIds.begin(), record().unlockedEraserIds.end(), id), 1);
  }
  // Four advertisements were requested, but the two closed early do not count.
  EXPECT_EQ(record().tempData.rewardedAdsCount, 2);
  // Reads the stored text, not the record in memory, to show that the claim itself saved it.
  const Json stored = Json::parse(Prefs().GetString(UserData::kPrefsKey, "{}"));
  EXPECT_EQ(stored.value("eraserId", ""), "eraser_8") << "the skin paid for is stored at once";
}

TEST_F(LevelReward, EveryFifthWinOffersTheNextAdvertisementSkinBeforeNext) {
  const struct {
    const char* record;
    bool offered;
    const char* skin;
    const char* why;
  } rows[] = {
      {R"({"level":5})", true, "eraser_6", "level 5 won"},
      {R"({"level":4})", false, "", "level 4 won"},
      {R"({"level":10,"unlockedEraserIds":["eraser_0","eraser_6"]})", true, "eraser_7", "the next locked one"},
      {R"({"level":5,"unlockedEraserIds":["eraser_0","eraser_6","eraser_7","eraser_8"]})", false, "", "all owned"},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.why);
    UserData::Unload();
    Launch(r.record);
    if (BannerOpen()) ClaimBanner();
    Win();
    // The offer is due between 0.9 and 1.0 s after the win, so the two waits check both sides of
    // that moment.
    Steps(0.9);
    EXPECT_FALSE(popup()->gameObject()->activeSelf()) << "not before the win screen has come up";
    Steps(0.1);
    EXPECT_EQ(popup()->gameObject()->activeSelf(), r.offered);
    EXPECT_EQ(cc->canPressNext, !r.offered) << "Next waits for the offer";
    if (!r.offered) continue;
    EXPECT_EQ(popup()->eraserProperty->id, r.skin);
    // Covers the three-second pause before the decline control appears, plus its fade.
    Steps(3.5);
    ASSERT_TRUE(Tap(popup()->loseItCanvasGroup.get()));  // declined
    EXPECT_TRUE(cc->canPressNext);
    // Taken after the win, so the comparison below shows that pressing Next loads a level without
    // changing the number again.
    const int level = record().level;
    ASSERT_TRUE(Tap(cc->buttonNext.get()));
    EXPECT_TRUE(StepUntil([&] { return InPlay(); }, 5.0));
    EXPECT_EQ(record().level, level);
  }
}

}  // namespace
}  // namespace qv
