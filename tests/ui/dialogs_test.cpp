// The language popup and the warning dialog of the shipped game scene.
#include <gtest/gtest.h>

#include "foundation/localize.h"
#include "level/game_controller.h"
#include "monetisation/remote_config_control.h"
#include "platform/core/input.h"
#include "platform/render/render_scene.h"
#include "platform/services/device.h"
#include "platform/services/prefs.h"
#include "platform/services/store.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "ui/canvas_controller.h"
#include "ui/dialogs.h"

namespace qv {
namespace {

// Plays the shipped scene on a fixed 1/60 s clock and checks how its popups fade, take input and
// change the player's record. DialogsTest loads the scene and finds the language and warning
// controllers; the rating and quit fixtures run that setup first, then add a fake store or queued
// keys. A test calls InPlay before anything else, since that steps the engine through start-up.
// After that, time moves only when a test steps it, so a wait in seconds is an exact number of
// frames.
constexpr double kFrame = 1.0 / 60;

struct DialogsTest : qv::test::ProcessFixture {
  Engine engine;
  CanvasController* cc = nullptr;
  LanguageController* language = nullptr;
  WarningController* warning = nullptr;

  void SetUp() override {
    // The preferences and the user record are process-wide, so both are replaced before the scene
    // loads; otherwise a record from an earlier test could decide the level and language.
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
    engine.LoadScene("Game");
    cc = CanvasController::current();
    ASSERT_NE(cc, nullptr);
    // The main screen holds its dialogs through a more general type, so a wrongly wired one comes
    // out null here and stops at the asserts below.
    language = dynamic_cast<LanguageController*>(cc->languageController.get());
    warning = dynamic_cast<WarningController*>(cc->warningController.get());
    ASSERT_NE(language, nullptr);
    ASSERT_NE(warning, nullptr);
  }
  // The engine is a member, so the scene is still alive here and is destroyed only after the
  // preferences slot has been emptied.
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
  }
  void Steps(double seconds) {
    // The 1e-9 margin absorbs the rounding of the repeated sum, so a whole number of frames does
    // not gain one more: 0.35 s is 21 steps and 0.1 s is 6.
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
  bool InPlay() {
    // Steps the engine itself, for at most 600 frames or 10 s, and returns without stepping when
    // play has already begun. The controller is looked up on each pass because there may be none
    // yet.
    for (int i = 0; i < 600; ++i) {
      GameController* gc = GameController::Current();
      if (gc && gc->IsPlayingStage() && !cc->IsStartLoadingRunning()) return true;
      engine.Step(kFrame);
    }
    return false;
  }
  // Gives the position in the popup's own list, which need not follow the enum's values; -1 means
  // no entry has the language.
  int IndexOf(LanguageType t) const {
    for (size_t i = 0; i < language->selections.size(); ++i)
      if (language->selections[i]->language == t) return static_cast<int>(i);
    return -1;
  }
  static Color Face(LanguageSelection* s) { return s->GetComponent<Image>()->color; }
};

TEST_F(DialogsTest, LanguagePopupHighlightsTheCurrentLanguageAndSwitchesTheScreenBehindIt) {
  ASSERT_TRUE(InPlay());
  ASSERT_EQ(language->selections.size(), static_cast<size_t>(kLanguageCount)) << "every language is offered";
  LocalizeManager* lm = LocalizeManager::Existing();
  ASSERT_EQ(lm->CurrentLanguage(), LanguageType::ENGLISH);
  // A copy, because the label is overwritten when the language changes.
  const std::string englishTask = cc->textDesc->text;

  cc->ShowLanguagePopup();
  CanvasGroup* group = language->canvasGroup.get();
  EXPECT_TRUE(language->gameObject()->activeSelf());
  EXPECT_FALSE(group->interactable) << "no input during the opening fade";
  LanguageSelection* english = language->selections[static_cast<size_t>(IndexOf(LanguageType::ENGLISH))].get();
  EXPECT_EQ(Face(english).g, LanguageSelection::kSelected.g);
  Steps(0.35);
  EXPECT_TRUE(group->interactable);
  EXPECT_FLOAT_EQ(group->alpha, 1);
  EXPECT_NEAR(language->bgImage->color.a, Dialog::kDimAlpha, 1e-4);

  // Through the entry's own authored button, as a tap would.
  const int german = IndexOf(LanguageType::GERMAN);
  ASSERT_GE(german, 0);
  Button* entry = language->selections[static_cast<size_t>(german)]->GetComponent<Button>();
  ASSERT_NE(entry, nullptr);
  entry->Click();
  EXPECT_EQ(lm->CurrentLanguage(), LanguageType::GERMAN);
  // The default of -1 tells a missing key from a stored language.
  EXPECT_EQ(Prefs().GetInt("language", -1), static_cast<int>(LanguageType::GERMAN));
  EXPECT_NE(cc->textDesc->text, englishTask) << "the task line behind is re-translated at once";
  // The design id is the key of the task line, so this looks up the same task in the language just
  // chosen.
  EXPECT_EQ(cc->textDesc->text, *lm->GetText(std::to_string(GameController::Current()->levelController->designId)));
  // Full green is the untinted face; a selected entry carries the tint of kSelected.
  EXPECT_EQ(Face(english).g, 1.0f) << "the highlight moves";
  EXPECT_EQ(Face(language->selections[static_cast<size_t>(german)].get()).g, LanguageSelection::kSelected.g);

  language->Close();
  // Still active after 9 frames and inactive after 21, so the closing fade must end between 0.15 s
  // and 0.35 s.
  Steps(0.15);
  EXPECT_TRUE(language->gameObject()->activeSelf()) << "fading out";
  EXPECT_GT(group->alpha, 0);
  Steps(0.2);
  EXPECT_FALSE(language->gameObject()->activeSelf());
}

TEST_F(DialogsTest, AnEntryOutsideTheListChangesNothing) {
  ASSERT_TRUE(InPlay());
  cc->ShowLanguagePopup();
  log::LogCapture logs;
  // One index past the end and one below zero, since a check of the upper end alone would let -1
  // through. Each is refused with its own log line, hence the count of two.
  language->SelectLanguage(99);
  language->SelectLanguage(-1);
  EXPECT_EQ(LocalizeManager::Existing()->CurrentLanguage(), LanguageType::ENGLISH);
  EXPECT_EQ(logs.Count("no language entry"), 2);
}

TEST_F(DialogsTest, WarningGoesAtOnceWhenClosedAndHasItsOwnFadeBesideAnotherDialog) {
  ASSERT_TRUE(InPlay());
  cc->ShowLanguagePopup();
  // The head start staggers the two fades: when both are checked below, the popup has had 0.35 s
  // and the warning 0.25 s. If they shared one fade, opening the warning would cut the popup's
  // short and leave it without input.
  Steps(0.1);
  cc->ShowWarning();
  CanvasGroup* w = warning->canvasGroup.get();
  EXPECT_TRUE(warning->gameObject()->activeSelf());
  EXPECT_FALSE(w->interactable);
  Steps(0.25);
  EXPECT_TRUE(w->interactable);
  EXPECT_TRUE(language->canvasGroup->interactable) << "the language popup finished its own fade";
  warning->CloseButtonPress();
  EXPECT_FLOAT_EQ(w->alpha, 0) << "gone at once";
  EXPECT_FALSE(w->EffectiveBlocksRaycasts()) << "and cannot be pressed";
  // Closing hides the dialog before it deactivates it. The object lives on until its fade has run,
  // which is why the raycast check above matters.
  EXPECT_TRUE(warning->gameObject()->activeSelf());
  Steps(0.25);
  EXPECT_FALSE(warning->gameObject()->activeSelf());
  EXPECT_TRUE(language->gameObject()->activeSelf());
}

TEST_F(DialogsTest, AHintWithoutItemsOrAdvertisementShowsTheWarning) {
  ASSERT_TRUE(InPlay());
  // Passing the negated count leaves no hints, whatever number a new record starts with.
  UserData::current->UpdateHint(-UserData::current->itemHint);
  ASSERT_FALSE(warning->gameObject()->activeSelf());
  cc->ButtonPressedHint();
  Steps(0.5);
  EXPECT_TRUE(warning->gameObject()->activeSelf()) << "no rewarded advertisement is ready at launch";
  EXPECT_FALSE(GameController::Current()->isHint);
}

// ---- rating ------------------------------------------------------------------------------------

struct RatingTest : DialogsTest {
  RatingController* rating = nullptr;
  // Not owned: the slot holds the store, and this pointer is good until TearDown empties the slot.
  FakeStore* store = nullptr;
  void SetUp() override {
    DialogsTest::SetUp();
    // Walks the engine's whole object list without looking at the active flag, so a dialog that is
    // closed at launch is still found.
    for (auto& go : engine.objects())
      if (auto* r = go->GetComponent<RatingController>()) rating = r;
    ASSERT_NE(rating, nullptr) << "the scene has the rating dialog";
    auto s = std::make_unique<FakeStore>();
    // Taken before the move, which leaves the unique_ptr null.
    store = s.get();
    StoreSlot().Set(std::move(s));
  }
  void TearDown() override {
    StoreSlot().Set(nullptr);
    DeviceSlot().Set(nullptr);
    // The list of rating levels is static, so a list set by one test would otherwise bring the
    // offer up in the next.
    RemoteConfigControl::ResetStatics();
    DialogsTest::TearDown();
  }
  int Chosen() const {
    int n = 0;
    // Compares the sprites shown rather than the score, so a score that changes without redrawing
    // the stars is noticed.
    for (const Ref<Image>& star : rating->starImages) n += star->sprite == rating->imageStarSelected ? 1 : 0;
    return n;
  }
};

TEST_F(RatingTest, OpensWithFiveStarsAndSubmitStartsTheReviewThenClosesASecondLater) {
  ASSERT_TRUE(InPlay());
  // Cleared first so that the later check proves Submit set it.
  UserData::current->rated = false;
  log::LogCapture logs;
  rating->Show();
  EXPECT_EQ(rating->score, 5);
  EXPECT_EQ(Chosen(), 5);
  EXPECT_FALSE(rating->canvasGroup->interactable);
  Steps(0.35);
  EXPECT_TRUE(rating->canvasGroup->interactable);
  rating->Submit();
  EXPECT_TRUE(UserData::current->rated);
  EXPECT_EQ(store->requests, 1);
  EXPECT_TRUE(logs.Contains("RATE = 5"));
  // The close is bracketed: fully open 0.9 s after Submit, transparent by 1.1 s, and inactive once
  // the fade has had another 0.35 s.
  Steps(0.9);
  EXPECT_FLOAT_EQ(rating->canvasGroup->alpha, 1) << "open until a second after the review";
  Steps(0.2);
  EXPECT_FLOAT_EQ(rating->canvasGroup->alpha, 0);
  Steps(0.35);
  EXPECT_FALSE(rating->gameObject()->activeSelf());
  EXPECT_TRUE(logs.Contains("--------Review success"));
  EXPECT_TRUE(store->opened.empty());
}

TEST_F(RatingTest, FewerThanFourStarsCloseWithoutRating) {
  ASSERT_TRUE(InPlay());
  UserData::current->rated = false;
  rating->Show();
  Steps(0.35);
  // Three is the highest score that stays away from the store; the next test submits four, so the
  // two hold both sides of the limit.
  rating->SelectStar(3);
  EXPECT_EQ(Chosen(), 3);
  rating->Submit();
  EXPECT_FALSE(UserData::current->rated);
  EXPECT_EQ(store->requests, 0);
  EXPECT_FLOAT_EQ(rating->canvasGroup->alpha, 0) << "gone at once";
  Steps(0.35);
  EXPECT_FALSE(rating->gameObject()->activeSelf());

  // Later leaves the record alone too.
  rating->Show();
  Steps(0.35);
  rating->No();
  EXPECT_FALSE(UserData::current->rated);
  Steps(0.35);
  EXPECT_FALSE(rating->gameObject()->activeSelf());
}

TEST_F(RatingTest, AFailedReviewStepOpensTheStorePageAndCloses) {
  ASSERT_TRUE(InPlay());
  // A failed request means the launch is never tried, so its count stays 0; a failed launch comes
  // after a good request and counts 1. Either way the store page is opened once.
  struct Case {
    bool requestFails, launchFails;
    int launches;
    const char* line;
  } cases[] = {{true, false, 0, "--------Review fail in request operation"},
               {false, true, 1, "--------Review fail in launch operation"}};
  for (const Case& c : cases) {
    store->requestFails = c.requestFails;
    store->launchFails = c.launchFails;
    // Both passes use the same fake store, so its counters and opened pages are cleared; otherwise
    // the second pass would add to the first.
    store->requests = store->launches = 0;
    store->opened.clear();
    log::LogCapture logs;
    UserData::current->rated = false;
    rating->Show();
    Steps(0.35);
    rating->SelectStar(4);
    rating->Submit();
    EXPECT_TRUE(UserData::current->rated) << "set before the flow; a failure does not clear it";
    EXPECT_EQ(store->requests, 1);
    EXPECT_EQ(store->launches, c.launches) << c.line;
    ASSERT_EQ(store->opened.size(), 1u) << c.line;
    // Searching backwards from position 0 can match only at the start, so this is a prefix test;
    // the id after it is not checked.
    EXPECT_EQ(store->opened[0].rfind("market://details?id=", 0), 0u) << store->opened[0];
    EXPECT_TRUE(logs.Contains(c.line));
    EXPECT_FALSE(logs.Contains("--------Review success"));
    // A failure closes without the one-second pause of a successful review, which would still be
    // open at this point.
    Steps(0.35);
    EXPECT_FALSE(rating->gameObject()->activeSelf()) << c.line;
  }
}

TEST_F(RatingTest, TheDialogWaitsForBothStepsOfTheStore) {
  ASSERT_TRUE(InPlay());
  // The fake store now answers only when told to, which lets the test stop between the request and
  // the launch.
  store->hold = true;
  rating->Show();
  Steps(0.35);
  rating->Submit();
  // Longer than the one-second pause, so a dialog that counted from Submit would already have
  // closed.
  Steps(2);
  EXPECT_EQ(store->launches, 0) << "no launch before the request answered";
  EXPECT_TRUE(rating->gameObject()->activeSelf());
  store->AnswerRequest();
  Steps(0.1);
  EXPECT_EQ(store->launches, 1);
  Steps(2);
  EXPECT_FLOAT_EQ(rating->canvasGroup->alpha, 1) << "open while the flow runs";
  store->AnswerLaunch();
  // The pause counts from the launch's answer: still open at 0.9 s, and gone with its fade by 1.5
  // s.
  Steps(0.9);
  EXPECT_FLOAT_EQ(rating->canvasGroup->alpha, 1);
  Steps(0.6);
  EXPECT_FALSE(rating->gameObject()->activeSelf());
}

TEST_F(RatingTest, TheOfferStopsTheTransitionUntilAnsweredAndSelectScreensNeverGetIt) {
  ASSERT_TRUE(InPlay());
  ASSERT_EQ(cc->ratingController.get(), rating) << "the scene wires its rating dialog";
  DeviceSlot().Install<FakeDevice>().reachable = true;
  // The list names the level just won, not the next one: after the win the record says 2, and 2 -
  // 1 = 1 is listed.
  RemoteConfigControl::rateLevels = {1};
  UserData::current->rated = false;
  GameController* gc = GameController::Current();
  while (gc->IsPlayingStage()) gc->OnStageCompleted();
  ASSERT_EQ(UserData::current->level, 2);
  // The next button fades in after a win and takes presses only from about 0.95 s.
  Steps(1.0);
  cc->ButtonPressNext();
  Steps(0.5);
  EXPECT_TRUE(rating->gameObject()->activeSelf());
  EXPECT_FALSE(cc->imageLoading->gameObject()->activeSelf()) << "the cover waits for the answer";
  EXPECT_FALSE(gc->IsLoading());
  rating->No();
  Steps(0.5);  // the dialog's fade, then the cover
  for (int i = 0; i < 300 && !gc->IsPlayingStage(); ++i) engine.Step(kFrame);
  EXPECT_TRUE(gc->IsPlayingStage());
  EXPECT_EQ(gc->levelController->designId, 1002);

  // A select screen's transition passes showRating false: no offer even at a listed level.
  // (Automated play answers the offer through DeclineDialogs; see below.)
  RemoteConfigControl::rateLevels = {UserData::current->level - 1};
  cc->PlayLoadLevelAnimation({}, false);
  Steps(0.1);
  // The record is still unrated and the level is listed, so only the false argument can hold the
  // offer back.
  EXPECT_FALSE(rating->gameObject()->activeSelf());
}

TEST_F(RatingTest, DeclineDialogsAnswersWhateverIsOpenAndLetsTheTransitionGoOn) {
  ASSERT_TRUE(InPlay());
  DeviceSlot().Install<FakeDevice>().reachable = true;
  RemoteConfigControl::rateLevels = {1};
  UserData::current->rated = false;
  GameController* gc = GameController::Current();
  while (gc->IsPlayingStage()) gc->OnStageCompleted();
  EXPECT_EQ(cc->DeclineDialogs(), 0);
  Steps(1.0);
  cc->ButtonPressNext();
  cc->ShowWarning();
  // One frame starts the fades but does not finish them, and a dialog without input yet is not
  // counted as answered.
  engine.Step(kFrame);
  EXPECT_EQ(cc->DeclineDialogs(), 0) << "both are still fading in";
  Steps(0.4);
  EXPECT_EQ(cc->DeclineDialogs(), 2) << "the rating offer and the warning";
  EXPECT_EQ(cc->DeclineDialogs(), 0) << "both are closing";
  EXPECT_FALSE(UserData::current->rated);
  // Declining must also release the held transition; it gets up to 300 frames, or 5 s, to reach
  // the next stage.
  for (int i = 0; i < 300 && !gc->IsPlayingStage(); ++i) engine.Step(kFrame);
  EXPECT_TRUE(gc->IsPlayingStage());
  EXPECT_EQ(gc->levelController->designId, 1002);
}

// ---- quit ----------------------------------------------------------------------------------------

struct QuitTest : DialogsTest {
  // A member of the derived fixture, so it is destroyed before the engine it refers to.
  InputSystem input{engine};
  QuitGameController* quit = nullptr;
  void SetUp() override {
    DialogsTest::SetUp();
    // The lookup can come back null, in which case the full object list is searched instead.
    quit = engine.FindObjectOfType<QuitGameController>();
    if (!quit)
      for (auto& go : engine.objects())
        if (auto* q = go->GetComponent<QuitGameController>()) quit = q;
    ASSERT_NE(quit, nullptr) << "the scene has the quit dialog";
  }
  // Press and release fall in separate frames, so each call is one complete press and the same key
  // can be sent again. A call therefore costs two frames of any fade being timed.
  void Key(KeyCode key) {
    input.QueueKey(key, true);
    engine.Step(kFrame);
    input.QueueKey(key, false);
    engine.Step(kFrame);
  }
  // Finds a button by its authored object name; null when no button under the dialog has it.
  Button* Press(const char* name) {
    for (Button* b : quit->gameObject()->GetComponentsInChildren<Button>(true))
      if (b->gameObject()->name == name) return b;
    return nullptr;
  }
};

TEST_F(QuitTest, EscapeOpensItInAFifthOfASecondAndNoClosesAtOnce) {
  ASSERT_TRUE(InPlay());
  Key(KeyCode::Escape);
  EXPECT_TRUE(quit->gameObject()->activeSelf());
  EXPECT_FALSE(quit->canvasGroup->interactable) << "no input while it fades in";
  Steps(0.2);
  EXPECT_TRUE(quit->canvasGroup->interactable);
  EXPECT_FLOAT_EQ(quit->canvasGroup->alpha, 1);
  EXPECT_NEAR(quit->bgImage->color.a, Dialog::kDimAlpha, 1e-4);

  Button* no = Press("No");
  ASSERT_NE(no, nullptr);
  no->Click();
  EXPECT_FLOAT_EQ(quit->canvasGroup->alpha, 0) << "gone at once";
  EXPECT_FALSE(quit->canvasGroup->blocksRaycasts);
  Steps(0.1);
  EXPECT_TRUE(quit->gameObject()->activeSelf()) << "deactivated when its 0.2 s fade ends";
  Steps(0.15);
  EXPECT_FALSE(quit->gameObject()->activeSelf());
  EXPECT_FALSE(engine.quitRequested());

  // The back key answers an open question with No; a space press is nothing to it.
  Key(KeyCode::Escape);
  Steps(0.25);
  Key(KeyCode::Space);
  EXPECT_TRUE(quit->gameObject()->activeSelf());
  Key(KeyCode::Escape);
  Steps(0.25);
  EXPECT_FALSE(quit->gameObject()->activeSelf());
  EXPECT_FALSE(engine.quitRequested());
}

TEST_F(QuitTest, YesQuitsThroughTheEngineAndTheRecordIsSaved) {
  ASSERT_TRUE(InPlay());
  // Seven differs from a new player's level, so finding it in the preferences shows that this
  // session's record was written.
  UserData::current->level = 7;
  UserData::current->maxLevel = 7;
  quit->Show();
  Steps(0.25);
  Button* yes = Press("Yes");
  ASSERT_NE(yes, nullptr);
  yes->Click();
  EXPECT_TRUE(engine.quitRequested());
  // The click only records the request; the quit itself is carried out by the next step, and the
  // save is looked for after it.
  engine.Step(kFrame);
  EXPECT_TRUE(engine.quitting()) << "the components heard the quit at the end of the frame";
  const std::string saved = Prefs().GetString("user_data");
  ASSERT_FALSE(saved.empty());
  // A record without the field reads as 0 and fails the comparison instead of throwing.
  EXPECT_EQ(Json::parse(saved).value("level", 0), 7);
}

}  // namespace
}  // namespace qv
