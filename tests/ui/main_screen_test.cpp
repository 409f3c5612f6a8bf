// The main screen over a small fixture scene (screen_fixture.json: the real text table and
// audio manager, a consent gate that stays closed until the test opens it, and only the
// controls a case looks at), driven by stepping the engine with chosen frame times.
#include <gtest/gtest.h>

#include <fstream>

#include "erasing/eraser_property.h"
#include "foundation/audio_manager.h"
#include "foundation/localize.h"
#include "monetisation/gdpr_script.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "platform/services/prefs.h"
#include "platform/services/vibrator.h"
#include "platform/ui/ui.h"
#include "progress/user_data.h"
#include "support/process_fixture.h"
#include "ui/canvas_controller.h"

namespace qv {
namespace {

// Builds a small scene from JSON and plays the game controller's part towards the canvas
// controller: the tests supply its callbacks and raise or drop the shared levelLoadingFinished
// flag. Stored settings must be written before Build, because the scene reads them as it starts.
// After that a case presses controls, steps the engine by chosen amounts and reads the widgets,
// the record and the counters. Probe components take the place of other screens and record the
// calls that reach them.
constexpr double kFrame = 1.0 / 60;

// Stands in for the quick eraser popup: counts the main screen's OnVisible calls.
class PopupProbe : public Component, public QuickEraserPopup {
  QV_COMPONENT(PopupProbe)
 public:
  int visibleCalls = 0;
  void OnVisible() override { ++visibleCalls; }
};
// No case adds this probe in code; the one behind cc->eraserPopup comes with the fixture scene.
QV_REGISTER_COMPONENT(PopupProbe)

// Stand-ins for the other screens still to come: each writes what it was asked into `calls`.
struct ScreenProbe : Component {
  // Borrowed from the test, which must keep the list alive while the probe can be called. Null
  // means that nothing is recorded.
  std::vector<std::string>* calls = nullptr;
  void Note(const std::string& call) {
    if (calls) calls->push_back(call);
  }
};
class CollectionProbe : public ScreenProbe, public EraserCollectionScreen {
  QV_COMPONENT(CollectionProbe)
 public:
  void InitView() override { Note("collection InitView"); }
};
class BannerProbe : public ScreenProbe, public EraserUnlockBanner {
  QV_COMPONENT(BannerProbe)
 public:
  // Reads the id without a null check, so a null eraser has to be stopped in the canvas controller
  // before it gets here.
  void ShowPopup(const std::shared_ptr<EraserProperty>& eraser) override { Note("banner " + eraser->id); }
};
class DailyProbe : public ScreenProbe, public DailyRewardScreen {
  QV_COMPONENT(DailyProbe)
 public:
  // Set by the test and returned by IsAvailable, which is what the daily badge is decided from.
  bool giftDue = false;
  void InitView() override { Note("daily InitView"); }
  bool IsAvailable() override { return giftDue; }
};
class EventSelectProbe : public ScreenProbe, public EventLevelSelect {
  QV_COMPONENT(EventSelectProbe)
 public:
  void Show() override { Note("event Show"); }
};
QV_REGISTER_COMPONENT(CollectionProbe)
QV_REGISTER_COMPONENT(BannerProbe)
QV_REGISTER_COMPONENT(DailyProbe)
QV_REGISTER_COMPONENT(EventSelectProbe)

struct MainScreenTest : qv::test::ProcessFixture {
  Engine engine;
  CanvasController* cc = nullptr;
  // The consent gate's object. Activating it is how a test lets the gate report.
  GameObject* gateObject = nullptr;
  int completed = 0;    // start loading screen's completion action
  int nextLoads = 0;    // LoadNextLevelAction
  int reloads = 0;      // ReloadLevelAction
  // Shared with the canvas controller after Build, so a change made here is seen by its running
  // animations.
  std::shared_ptr<GameState> state = std::make_shared<GameState>();

  // Leaves the scene unbuilt, so that a case can store settings first and have them read at
  // start-up.
  void SetUp() override {
    PrefsSlot().Install<MemoryPrefs>();
    UserData::Unload();
  }
  void TearDown() override {
    UserData::Unload();
    PrefsSlot().Set(nullptr);
  }

  // Builds the fixture scene; prefs and the record are read as a launch would read them.
  void Build() {
    // The path is relative, so the working directory decides whether the file is found.
    std::ifstream in("tests/ui/screen_fixture.json");
    ASSERT_TRUE(in) << "run from the repository root";
    const Json tree = Json::parse(in);
    BuildFromJson(tree, "screen_fixture.json", engine.CreateScene("Fixture"), nullptr);
    LocalizeManager::Existing()->ChooseStartupLanguage();  // the game controller's start-up step
    cc = CanvasController::current();
    ASSERT_NE(cc, nullptr);
    gateObject = cc->gdprManager->gameObject();
    // The state and both callbacks are in place before the first step, so nothing that runs on
    // first activation finds them missing.
    cc->gameState = state;
    // Dropping the flag makes the cover wait until the test raises it again, which lets a case
    // hold the loading phase open for as long as it likes.
    cc->LoadNextLevelAction = [this] {
      ++nextLoads;
      state->levelLoadingFinished = false;  // the game controller begins loading
    };
    cc->ReloadLevelAction = [this] { ++reloads; };
    engine.Step(kFrame);  // first activation
  }
  // Takes whole frames, rounded up, so a long frame time can overshoot. The slack keeps rounding
  // in the sum from adding a frame: 0.1 s at 1/60 stays 6 frames.
  void Steps(double seconds, double dt = kFrame) {
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.Step(dt);
  }
  // Asks before every step and once more after the last, so a condition that already holds costs
  // no frame and one reached on the final frame still counts.
  template <class F>
  bool StepUntil(F done, double seconds, double dt = kFrame) {
    for (double t = 0; t < seconds; t += dt) {
      if (done()) return true;
      engine.Step(dt);
    }
    return done();
  }
  float Fill() const { return cc->imageLoadingBar->fillAmount; }
  GameObject* LoadingScreen() const { return cc->canvasGroupLoadingStart->gameObject(); }
  // The completion action counts itself and marks the level as loading, so the screen stays up
  // until a test sets the flag.
  void StartLoading() {
    cc->PlayLoadStartAnimation([this] {
      ++completed;
      state->levelLoadingFinished = false;
    });
  }
};

// ---- start loading screen ------------------------------------------------------------------

// Frame times vary: a slow device sees long frames, a fast one short ones.
struct LoadingFrameTimes : MainScreenTest, ::testing::WithParamInterface<double> {};

TEST_P(LoadingFrameTimes, WithoutCmpTheBarHoldsUntilTheGateReportsThenCompletes) {
  const double dt = GetParam();
  {
    Build();
    StartLoading();
    EXPECT_TRUE(LoadingScreen()->activeSelf());
    EXPECT_FLOAT_EQ(Fill(), 0);
    Steps(1.3, dt);  // the bar's first tween is over (at most 1.25 s)
    const float held = Fill();
    // The first tween ends at a varying point, so the test takes a range and then compares against
    // the value it actually reached.
    EXPECT_GE(held, 0.7f);
    EXPECT_LE(held, 0.8f);
    Steps(10, dt);  // a gate that takes its time
    EXPECT_FLOAT_EQ(Fill(), held) << "the bar moves on only once the gate has reported";
    EXPECT_EQ(completed, 0);
    EXPECT_TRUE(cc->IsStartLoadingRunning());

    gateObject->SetActive(true);  // the gate's first activation opens it
    // d1 + 0.25 s after the gate, the bar runs to 1 over d2 and the level starts d2 + 0.25 s
    // later: at least 1.6 s, at most 2.25 s.
    Steps(1.5, dt);
    // 1.5 s is below the shortest possible run of 1.6 s, so a completion here would mean that a
    // delay was skipped.
    EXPECT_EQ(completed, 0);
    // Together with the 1.5 s above this allows 2.5 s, which leaves room over the longest run of
    // 2.25 s for frames of 50 ms.
    ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 1.0, dt));
    EXPECT_FLOAT_EQ(Fill(), 1.0f);
    EXPECT_EQ(completed, 1);

    // The screen stays up while the level loads, then fades (0.5 s later, over 0.25 s).
    Steps(2, dt);
    EXPECT_TRUE(LoadingScreen()->activeSelf());
    state->levelLoadingFinished = true;
    // Stops short of the 0.5 s delay, so the screen must still be fully opaque.
    Steps(0.4, dt);
    EXPECT_TRUE(LoadingScreen()->activeSelf());
    EXPECT_FLOAT_EQ(cc->canvasGroupLoadingStart->alpha, 1.0f);
    // 0.9 s after the flag was raised, past the 0.75 s that the delay and the fade take together.
    Steps(0.5, dt);
    EXPECT_FALSE(LoadingScreen()->activeSelf());
    EXPECT_FALSE(cc->IsStartLoadingRunning());
    EXPECT_EQ(completed, 1);
  }
}

INSTANTIATE_TEST_SUITE_P(MainScreen, LoadingFrameTimes, ::testing::Values(1.0 / 60, 1.0 / 20, 1.0 / 144));

TEST_F(MainScreenTest, WithCmpStoredTheLoadingScreenDoesNotWaitForTheGate) {
  // Has to be stored before Build, where the scene picks it up.
  Prefs().SetInt("CMP", 1);
  Build();
  StartLoading();
  // d1 + 0.25 + d2 + 0.25 is at most 2.25 s; the gate never opens.
  ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 2.3));
  // Shows that the bar finished without the gate, not because the gate happened to open.
  EXPECT_FALSE(cc->gdprManager->IsLoadDone());
  EXPECT_FLOAT_EQ(Fill(), 1.0f);
}

TEST_F(MainScreenTest, AGateOpenBeforeTheLoadingScreenStartsIsNotWaitedFor) {
  Build();
  gateObject->SetActive(true);
  // The gate reports during its first active frame, so one step is needed before the loading
  // screen starts.
  engine.Step(kFrame);
  ASSERT_TRUE(cc->gdprManager->IsLoadDone());
  StartLoading();
  ASSERT_TRUE(StepUntil([&] { return completed > 0; }, 2.3));
}

// ---- next button and the level transition ----------------------------------------------------

TEST_F(MainScreenTest, NextIsPressableOnlyAfterItsFadeAndTwoPressesLoadOneLevel) {
  Build();
  // No level is loading yet; the flag drops only when the next level is requested.
  state->levelLoadingFinished = true;
  cc->OnLevelStart(3, 103, "Task");
  cc->OnLevelWin();
  GameObject* next = cc->buttonNext->gameObject();
  EXPECT_TRUE(next->activeSelf());
  // The button is already active while still invisible, so being active does not mean that it can
  // be pressed.
  EXPECT_FLOAT_EQ(cc->buttonNext->color.a, 0);
  Steps(0.9);  // the fade ends at 0.95 s
  cc->ButtonPressNext();
  // Carries on past the end of the fade at 0.95 s, to show that the early press was dropped and
  // not kept for later.
  Steps(0.2);
  EXPECT_EQ(nextLoads, 0) << "a press during the fade is ignored";
  EXPECT_TRUE(next->activeSelf());
  ASSERT_TRUE(cc->canPressNext);

  cc->ButtonPressNext();
  // The first press must close the door at once. If that waited for the next frame, this press
  // would request a second level.
  cc->ButtonPressNext();  // the same frame
  EXPECT_FALSE(next->activeSelf());
  Steps(0.05);
  cc->ButtonPressNext();  // while the cover fades in
  ASSERT_TRUE(StepUntil([&] { return nextLoads > 0; }, 0.5));
  cc->ButtonPressNext();  // while the level loads
  Steps(0.5);
  EXPECT_TRUE(cc->imageLoading->gameObject()->activeSelf()) << "the cover stays while the level loads";
  // Stands for the end of loading, which is what lets the cover fade out.
  state->levelLoadingFinished = true;
  Steps(0.3);
  EXPECT_FALSE(cc->imageLoading->gameObject()->activeSelf());
  EXPECT_FALSE(cc->IsTransitionRunning());
  // Five presses were made after the button became ready or while it was fading; only one of them
  // may load a level.
  EXPECT_EQ(nextLoads, 1);
}

TEST_F(MainScreenTest, ACoverWhoseLevelIsAlreadyInPlaceFadesOutAtOnce) {
  // The game controller may show an interstitial first and leave the loading flag set.
  Build();
  state->levelLoadingFinished = true;
  // Replaces the action set in Build, so the flag stays raised. A cover that waited for it to drop
  // first would never leave.
  cc->LoadNextLevelAction = [this] { ++nextLoads; };
  cc->PlayLoadLevelAnimation();
  Steps(0.15);  // in over 0.1 s
  EXPECT_EQ(nextLoads, 1);
  Steps(0.15);  // out over 0.1 s
  EXPECT_FALSE(cc->imageLoading->gameObject()->activeSelf());
  EXPECT_FALSE(cc->IsTransitionRunning());
}

TEST_F(MainScreenTest, ASecondStageStartHidesNextAgainAndShowsTheHint) {
  Build();
  cc->OnLevelStart(3, 103, "One");
  cc->OnLevelWin();
  // Falls in the middle of the fades, so both are still running when the stage starts again.
  Steps(0.5);  // hint fading out, next fading in
  // The same level number a second time means a further stage, not a new level.
  cc->OnLevelStart(3, 103, "One");
  EXPECT_FALSE(cc->buttonNext->gameObject()->activeSelf());
  EXPECT_TRUE(cc->buttonHint->gameObject()->activeSelf());
  // Full opacity must be back at once, not after another fade.
  EXPECT_FLOAT_EQ(cc->buttonHint->color.a, 1);
  Steps(1.0);  // the old fades must not bring next back or hide the hint
  EXPECT_FALSE(cc->canPressNext);
  EXPECT_FALSE(cc->buttonNext->gameObject()->activeSelf());
  EXPECT_TRUE(cc->buttonHint->gameObject()->activeSelf());
  EXPECT_TRUE(cc->canPressHint);
}

// ---- completion ticks ----------------------------------------------------------------------

TEST_F(MainScreenTest, TicksMarkTheWinAndEachStageGoneByAndLeaveWithTheLevel) {
  Build();
  state->levelLoadingFinished = true;
  Transform& marks = cc->markAnchor->transform();
  // Counts only children that are still alive, because a destroyed object stays in the hierarchy
  // until the end of the frame. Checks that use childCount therefore step the engine first.
  auto named = [&](const char* name) {
    int n = 0;
    for (Transform* t : marks.children())
      if (t->gameObject()->name == name && t->gameObject()->IsAlive()) ++n;
    return n;
  };
  cc->OnLevelStart(3, 1003, "");
  EXPECT_EQ(marks.childCount(), 0) << "a level start is not a stage gone by";
  cc->OnLevelStart(3, 1003, "");  // the second stage of level 3
  EXPECT_EQ(named("StageTick"), 1);
  cc->OnLevelWin();
  EXPECT_EQ(named("LevelTick"), 1);
  // Past the 0.95 s fade, so the press on next is accepted.
  Steps(1.0);
  cc->ButtonPressNext();
  ASSERT_TRUE(StepUntil([&] { return nextLoads > 0; }, 0.5));
  state->levelLoadingFinished = true;
  cc->OnLevelStart(4, 1004, "");
  engine.Step(kFrame);  // destruction at the end of the frame
  EXPECT_EQ(marks.childCount(), 0) << "the next level starts clean";

  // A reload of the level in play starts it over: no stage tick.
  cc->inputField->text = "4";
  // Without a note that this is a reload, the start below would look like another stage of level
  // 4, since the number is the same.
  cc->GoToLevel();
  cc->OnLevelStart(4, 1004, "");
  engine.Step(kFrame);
  EXPECT_EQ(marks.childCount(), 0);
  // Nor does a skip to the next number.
  cc->OnClickSkip();
  cc->OnLevelStart(5, 1005, "");
  engine.Step(kFrame);
  EXPECT_EQ(marks.childCount(), 0);
  // A skip that did not happen (no advertisement) leaves the level's stages counting.
  cc->OnClickSkip();
  // The number is still 5, so the skip never took place. The earlier click must not make this
  // stage start go uncounted.
  cc->OnLevelStart(5, 1005, "");
  EXPECT_EQ(named("StageTick"), 1);
}

// ---- settings group --------------------------------------------------------------------------

TEST_F(MainScreenTest, SettingsButtonIsInertForThreeTenthsOfASecond) {
  Build();
  Button* gear = cc->settingButton.get();
  GameObject* daily = cc->btnDailyReward->gameObject();
  gear->Click();
  EXPECT_TRUE(cc->settingActive);
  EXPECT_FALSE(daily->activeSelf());
  // 17 frames are 0.283 s, just inside the 0.3 s during which presses are ignored. Each frame
  // presses again, so an opening anywhere in that time would flip the group.
  for (int i = 0; i < 17; ++i) {  // 0.283 s
    engine.Step(kFrame);
    gear->Click();
    ASSERT_TRUE(cc->settingActive) << "a press " << (i + 1) << " frames after opening closed the group";
  }
  // Brings the total to 19 frames, or 0.317 s, clear of the limit even with rounding.
  Steps(2 * kFrame);  // past 0.3 s
  for (GameObject* m : {cc->sfxParent.get(), cc->bgmParent.get(), cc->vibration.get(), cc->languageParent.get()}) {
    EXPECT_TRUE(m->activeSelf()) << m->name;
    EXPECT_FLOAT_EQ(m->transform().localScale.x, 1) << m->name;
  }
  EXPECT_FLOAT_EQ(gear->transform().localEulerAngles.z, -90);

  gear->Click();
  EXPECT_FALSE(cc->settingActive);
  // Closing has the same dead time as opening, so it gets the same series of presses.
  for (int i = 0; i < 17; ++i) {
    engine.Step(kFrame);
    gear->Click();
    ASSERT_FALSE(cc->settingActive) << "a press " << (i + 1) << " frames after closing opened the group";
  }
  Steps(2 * kFrame);
  for (GameObject* m : {cc->sfxParent.get(), cc->bgmParent.get(), cc->vibration.get(), cc->languageParent.get()})
    EXPECT_FALSE(m->activeSelf()) << m->name;
  EXPECT_TRUE(daily->activeSelf());
  // The turn back to zero is compared with a tolerance, because the angle comes out of an
  // animation.
  EXPECT_NEAR(gear->transform().localEulerAngles.z, 0, 1e-3);
  // The ignored presses must not leave the button locked for good.
  gear->Click();
  EXPECT_TRUE(cc->settingActive) << "pressable again once the group is closed";
}

// ---- sound ---------------------------------------------------------------------------------

TEST_F(MainScreenTest, StoredSoundOffShowsTheToggleOffAndKeepsEffectsMuted) {
  // Stored before Build, so that muting has to come from start-up and not from a press.
  Prefs().SetInt("sfx", 0);
  Build();
  AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  EXPECT_FALSE(cc->sfxEnabled);
  EXPECT_TRUE(cc->bgmEnabled);
  EXPECT_FALSE(cc->sfxEnabledButton->activeSelf());
  EXPECT_TRUE(cc->sfxDisabledButton->activeSelf());
  EXPECT_TRUE(cc->bgmEnabledButton->activeSelf());
  EXPECT_FALSE(audio->IsSoundEnabled());
  EXPECT_TRUE(audio->IsMusicEnabled());
  // Effects played later, through any path, stay silent.
  for (int i = 0; i < 3; ++i) {
    AudioSource* s = AudioManager::PlaySFX(SFXId::Button);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->mute());
    Steps(0.5);
  }
  // This source is separate from the pooled ones and has to be muted on its own.
  ASSERT_TRUE(audio->soundSource);
  EXPECT_TRUE(audio->soundSource->mute());

  cc->ButtonPressSFX();
  // The default of -1 tells a stored value apart from a missing key.
  EXPECT_EQ(Prefs().GetInt("sfx", -1), 1);
  EXPECT_TRUE(cc->sfxEnabledButton->activeSelf());
  EXPECT_FALSE(cc->sfxDisabledButton->activeSelf());
  // A source obtained after the toggle must be audible, so muting may not stick to the pool.
  AudioSource* s = AudioManager::PlaySFX(SFXId::Button);
  ASSERT_NE(s, nullptr);
  EXPECT_FALSE(s->mute());
}

TEST_F(MainScreenTest, MusicToggleIsStoredAndApplied) {
  Build();
  cc->ButtonPressMusic();
  EXPECT_EQ(Prefs().GetInt("bgm", -1), 0);
  EXPECT_FALSE(AudioManager::Instance()->IsMusicEnabled());
  EXPECT_TRUE(cc->bgmDisabledButton->activeSelf());
  EXPECT_FALSE(cc->bgmEnabledButton->activeSelf());
  // The two switches are independent, and turning one off must not reach the other.
  EXPECT_TRUE(AudioManager::Instance()->IsSoundEnabled()) << "music leaves effects alone";
}

TEST_F(MainScreenTest, PressesThatClickAndPressesThatStaySilent) {
  Build();
  AudioManager* audio = AudioManager::Instance();
  ASSERT_NE(audio, nullptr);
  const AudioClipPtr click = audio->soundDictionary[SFXId::Button];
  ASSERT_TRUE(click) << "the clip table has the button sound";
  // A click may come from the fixed source or from the pool, so both are searched. In the pool the
  // clip must match, because other effects play there too; on the fixed source anything playing
  // counts.
  auto clicking = [&] {
    if (AudioSource* s = audio->soundSource.get(); s && s->isPlaying()) return true;
    for (const Ref<AudioSource>& m : audio->audioSourcePool)
      if (AudioSource* s = m.get(); s && s->gameObject()->activeSelf() && s->clip == click && s->isPlaying()) return true;
    return false;
  };
  // Pairs an action with whether it should click. The name only serves to identify the case in a
  // failure.
  struct Case {
    const char* press;
    std::function<void()> run;
    bool clicks;
  };
  // The order matters, because all cases share one scene. Sound is toggled twice so that it is on
  // again for the later presses, and settings is pressed once to open and once to close.
  const Case cases[] = {
      {"settings", [&] { cc->ButtonPressedSetting(); }, true},
      {"sound toggle", [&] { cc->ButtonPressSFX(); }, false},
      {"sound toggle back", [&] { cc->ButtonPressSFX(); }, false},
      {"music toggle", [&] { cc->ButtonPressMusic(); }, false},
      {"vibration toggle", [&] { cc->OnClickVibration(); }, false},
      {"language", [&] { cc->ShowLanguagePopup(); }, true},
      {"settings again", [&] { cc->ButtonPressedSetting(); }, true},
      {"hint", [&] { cc->ButtonPressedHint(); }, false},
      {"skip", [&] { cc->OnClickSkip(); }, false},
      {"eraser", [&] { cc->OnClickEraser(); }, true},
      {"daily reward", [&] { cc->OnClickDailyReward(); }, true},
      {"remove ads", [&] { cc->ButtonPressedRemovedAds(); }, true},
      {"level select", [&] { cc->ShowLevelPopup(); }, true},
      {"cross-promotion", [&] { cc->OpenCrossPromo(0); }, true},
  };
  for (const Case& c : cases) {
    // Longer than the click, so one case cannot be mistaken for the next; the assertion below
    // confirms it.
    Steps(1.0);  // the last click is over
    ASSERT_FALSE(clicking()) << "before " << c.press;
    c.run();
    EXPECT_EQ(clicking(), c.clicks) << c.press;
  }
  // Next clicks once it is pressable; the ignored press before that is silent.
  cc->OnLevelStart(1, 1001, "");
  cc->OnLevelWin();
  // Still inside the 0.95 s fade, so the press below is one that gets ignored.
  Steps(0.5);
  ASSERT_FALSE(clicking());
  cc->ButtonPressNext();
  EXPECT_FALSE(clicking()) << "next, before it can be pressed";
  // 1.1 s after the win, so the button can be pressed now.
  Steps(0.6);
  cc->ButtonPressNext();
  EXPECT_TRUE(clicking()) << "next";
}

// ---- vibration -----------------------------------------------------------------------------

TEST_F(MainScreenTest, VibrationToggleFlipsTheRecordAndItsFaceAndAWinVibratesOnlyWhenOn) {
  auto rec = std::make_unique<FakeVibrator>();
  // Taken before ownership moves into the slot. It is valid only until the slot is cleared at the
  // end of the test.
  FakeVibrator* vib = rec.get();
  VibratorSlot().Set(std::move(rec));
  Build();
  ASSERT_TRUE(UserData::current->hasVibrate);
  EXPECT_EQ(cc->vibrationImage->sprite, cc->vibrationActive);
  cc->OnLevelWin();
  // The whole list is compared, so a win must give exactly one vibration, with the value 10.
  EXPECT_EQ(vib->calls, std::vector<std::int64_t>{10});
  cc->OnClickVibration();
  EXPECT_FALSE(UserData::current->hasVibrate);
  EXPECT_EQ(cc->vibrationImage->sprite, cc->vibrationDeactive);
  cc->OnLevelStart(2, 1002, "");
  cc->OnLevelWin();
  EXPECT_EQ(vib->calls.size(), 1u) << "no vibration when it is off";
  cc->OnClickVibration();
  EXPECT_EQ(cc->vibrationImage->sprite, cc->vibrationActive);
  // TearDown does not clear this slot, so the test does. The borrowed pointer is dead from here
  // on.
  VibratorSlot().Set(nullptr);
}

// ---- quick eraser popup ----------------------------------------------------------------------

TEST_F(MainScreenTest, QuickEraserPopupOpensAndClosesOnlyBetweenItsFades) {
  Build();
  // The controller holds the popup through its interface; the cast reaches the counter and shows
  // that the fixture's probe is the one wired up.
  auto* probe = dynamic_cast<PopupProbe*>(cc->eraserPopup.get());
  ASSERT_NE(probe, nullptr);
  GameObject* popup = probe->gameObject();
  CanvasGroup* group = popup->GetComponent<CanvasGroup>();
  cc->SetEraserPopupVisible(true);
  EXPECT_TRUE(popup->activeSelf());
  EXPECT_EQ(probe->visibleCalls, 1);
  EXPECT_FLOAT_EQ(group->alpha, 0);
  Steps(0.1);
  // Too early, so the request is dropped. After 0.2 s more the popup is fully open, which shows
  // that it was not carried out late either.
  cc->SetEraserPopupVisible(false);  // during the opening fade
  Steps(0.2);
  EXPECT_TRUE(popup->activeSelf()) << "it cannot be closed before its fade is over";
  EXPECT_FLOAT_EQ(group->alpha, 1);
  cc->SetEraserPopupVisible(false);
  Steps(0.1);
  // The mirror case: opening during the closing fade neither calls OnVisible nor stops the popup
  // from going away.
  cc->SetEraserPopupVisible(true);  // during the closing fade
  EXPECT_EQ(probe->visibleCalls, 1) << "nor opened during its closing fade";
  Steps(0.2);
  EXPECT_FALSE(popup->activeSelf());
  // Accepted again once the popup is inactive, and OnVisible runs for each accepted opening.
  cc->SetEraserPopupVisible(true);
  EXPECT_EQ(probe->visibleCalls, 2);
  EXPECT_TRUE(popup->activeSelf());
}

// ---- screens still to come -----------------------------------------------------------------

TEST_F(MainScreenTest, ScreensStillToComeAreReachedThroughTheirInterfacesOrSkippedWithALine) {
  Build();
  std::vector<std::string> calls;
  // Gives a probe the shared list and returns it with its own type, so it can still be assigned to
  // the matching interface handle.
  auto made = [&](auto* probe) {
    probe->calls = &calls;
    return probe;
  };
  auto* collection = made(engine.CreateGameObject("collection")->AddComponent<CollectionProbe>());
  auto* banner = made(engine.CreateGameObject("banner")->AddComponent<BannerProbe>());
  auto* daily = made(engine.CreateGameObject("daily")->AddComponent<DailyProbe>());
  auto* events = made(engine.CreateGameObject("events")->AddComponent<EventSelectProbe>());
  cc->eraserView = collection;
  cc->popupUnlockEraser = banner;
  cc->dailyRewardView = daily;
  cc->eventLevelViewController = events;
  auto eraser = std::make_shared<EraserProperty>();
  eraser->id = "eraser_7";

  cc->OnClickEraser();
  cc->OnClickDailyReward();
  cc->ShowDailyRewardView();
  cc->ShowPopupUnlockEraser(eraser);
  // A null eraser leaves no entry, so six requests give the five calls expected below, in the
  // order they were made.
  cc->ShowPopupUnlockEraser(nullptr);
  cc->ShowEventLevelPopup();
  EXPECT_EQ(calls, (std::vector<std::string>{"collection InitView", "daily InitView", "daily InitView", "banner eraser_7",
                                             "event Show"}));

  // The daily badge is the track's answer.
  GameObject* badge = engine.CreateGameObject("badge");
  cc->notiDailyRerward = badge;
  daily->giftDue = true;
  cc->CheckShowNotiDailyReward();
  EXPECT_TRUE(badge->activeSelf());
  daily->giftDue = false;
  cc->CheckShowNotiDailyReward();
  EXPECT_FALSE(badge->activeSelf());

  // A screen that leaves the scene reads as none: its calls are skipped, each with a line.
  engine.DestroyImmediate(collection->gameObject());
  // Immediate removal empties the handles at once; ordinary destruction would wait for the end of
  // the frame.
  engine.DestroyImmediate(daily->gameObject());
  // Drops the earlier calls, so that an empty list below proves nothing was reached after the
  // screens had gone.
  calls.clear();
  // Opened before the calls, because each skipped one writes its line as it happens.
  log::LogCapture lines;
  cc->OnClickEraser();
  cc->ShowDailyRewardView();
  // Turned on first, so that the badge ends up hidden only if the check really hides it.
  badge->SetActive(true);
  cc->CheckShowNotiDailyReward();
  EXPECT_TRUE(calls.empty());
  EXPECT_FALSE(badge->activeSelf()) << "no track, no gift";
  EXPECT_TRUE(lines.Contains("no eraserView in the scene yet; InitView skipped"));
  EXPECT_TRUE(lines.Contains("no dailyRewardView in the scene yet; InitView skipped"));
}

// ---- level start texts ---------------------------------------------------------------------

TEST_F(MainScreenTest, TaskLineFallsBackToTheDescriptionWithoutTableText) {
  Build();
  LocalizeManager* lm = LocalizeManager::Existing();
  const std::optional<std::string> real = lm->GetText("1001");
  ASSERT_TRUE(real && !real->empty()) << "the table has the task of design 1001";
  // Confirms that this design number has no text, without which the fallback case below would
  // prove nothing.
  ASSERT_FALSE(lm->GetText("987654"));

  cc->OnLevelStart(4, 1001, "Ignored description");
  // A task found in the table wins over the description passed in.
  EXPECT_EQ(cc->textDesc->text, *real);
  EXPECT_EQ(cc->textLevel->text, *lm->GetText("level") + " 4");

  cc->OnLevelStart(5, 987654, "Rub the cloud away");
  EXPECT_EQ(cc->textDesc->text, "Rub the cloud away") << "not the previous level's task";
  EXPECT_EQ(cc->textLevel->text, *lm->GetText("level") + " 5");

  // A language change re-translates the label and keeps the fallback.
  lm->SetCurrentLanguage(LanguageType::FRENCH);
  EXPECT_EQ(cc->textDesc->text, "Rub the cloud away");
  EXPECT_EQ(cc->textLevel->text, "Niveau 5");

  // A key whose line is there but empty in the current language counts as missing.
  std::string empty = "7001";
  // Adds one tab-separated field for each language: the first holds the text and the others are
  // empty. The key then exists in every language but has words in only one.
  for (int i = 0; i < kLanguageCount; ++i) empty += i == 0 ? "\tDig" : "\t";
  // Supplies a small table with a level row as well, because the label still has to be translated
  // after the change.
  lm->BuildLanguageData("level\tLevel\tMàn\tNiveau\tレベル\t레벨\t关卡\tLevel\tLevel\tLivello\tNível\tУровень\tNivel\tLevel\n" +
                        empty + "\n");
  lm->SetCurrentLanguage(LanguageType::ENGLISH);
  ASSERT_EQ(lm->GetText("7001"), "Dig");
  lm->SetCurrentLanguage(LanguageType::FRENCH);
  // An empty field comes back as an empty string, not as no value, so testing only for a missing
  // key would leave the task line blank.
  ASSERT_EQ(lm->GetText("7001"), "");
  cc->OnLevelStart(6, 7001, "Dig it up");
  EXPECT_EQ(cc->textDesc->text, "Dig it up");
  EXPECT_EQ(cc->textLevel->text, "Niveau 6");
}

// ---- badges --------------------------------------------------------------------------------

TEST_F(MainScreenTest, RecordItemChangesRefreshTheBadges) {
  Build();
  UserData& rec = *UserData::current;
  // The argument is a change, not a new total. Taking away the current count reaches zero whatever
  // a new record starts with.
  rec.UpdateHint(-rec.itemHint);
  rec.UpdateSkip(-rec.itemSkip);
  // At zero the advertisement mark takes the place of the count; with at least one item it is the
  // other way round.
  EXPECT_TRUE(cc->objAdsHint->activeSelf());
  EXPECT_FALSE(cc->notiHint->activeSelf());
  EXPECT_TRUE(cc->objAdsSkip->activeSelf());
  EXPECT_FALSE(cc->notiSkip->activeSelf());

  rec.UpdateHint(1);
  // The badges are read straight after the record changes, with no frame in between, so the
  // refresh has to happen within the update itself.
  EXPECT_FALSE(cc->objAdsHint->activeSelf());
  EXPECT_TRUE(cc->notiHint->activeSelf());
  EXPECT_EQ(cc->txtHint->text, "1");
  EXPECT_TRUE(cc->objAdsSkip->activeSelf()) << "the skip badge is its own";

  rec.UpdateSkip(3);
  EXPECT_TRUE(cc->notiSkip->activeSelf());
  EXPECT_EQ(cc->txtSkip->text, "3");

  // Going back to zero must swap the marks again, not just show a count of 0.
  rec.UpdateHint(-1);
  EXPECT_TRUE(cc->objAdsHint->activeSelf());
  EXPECT_FALSE(cc->notiHint->activeSelf());
}

// ---- level number field --------------------------------------------------------------------

TEST_F(MainScreenTest, GoToLevelTakesOnlyWholeNumbers) {
  Build();
  struct Case {
    const char* text;
    int level;  // 0: nothing happens
  };
  // Text that is not one whole number does nothing, including a value too large for an int. Spaces
  // around a number and a plus sign are accepted, and leading zeros are dropped. Whole numbers
  // below 1 are raised to 1, so 0 and -7 both go to level 1.
  const Case cases[] = {{"", 0},     {"abc", 0},  {"12x", 0}, {"1.5", 0}, {"--3", 0}, {"99999999999", 0},
                        {" ", 0},    {"0", 1},    {"-7", 1},  {"12", 12}, {" 8 ", 8}, {"+4", 4},
                        {"007", 7}};
  for (const Case& c : cases) {
    // 42 is not the result of any case, so a record that still holds it was not written. The
    // reload count is cleared for the same reason.
    UserData::current->level = 42;
    reloads = 0;
    cc->inputField->text = c.text;
    cc->GoToLevel();
    if (c.level == 0) {
      EXPECT_EQ(reloads, 0) << '"' << c.text << '"';
      EXPECT_EQ(UserData::current->level, 42) << '"' << c.text << '"';
    } else {
      EXPECT_EQ(reloads, 1) << '"' << c.text << '"';
      EXPECT_EQ(UserData::current->level, c.level) << '"' << c.text << '"';
    }
  }
}

// ---- version text --------------------------------------------------------------------------

TEST_F(MainScreenTest, VersionTextShowsTheWordAndTheAppVersion) {
  Build();
  Text* label = cc->txtVersion->gameObject()->GetComponent<Text>();
  ASSERT_NE(label, nullptr);
  const std::string shown = label->text;
  const std::string word = *LocalizeManager::Existing()->GetText("version");
  // Searching backwards from position 0 can match only at the very start, so this checks a prefix:
  // the translated word and one space.
  EXPECT_EQ(shown.rfind(word + " ", 0), 0u) << shown;
  // The extra 1 is the space, so at least one character must follow it.
  EXPECT_GT(shown.size(), word.size() + 1) << "a version follows the word";
}

}  // namespace
}  // namespace qv
