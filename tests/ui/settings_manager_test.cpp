// The stand-alone settings panel in its own scene: first-launch keys, the flip rule, the show and
// hide states, and one effect at a time on its players (a muted clip still counts as playing).
#include <gtest/gtest.h>

#include "platform/audio/audio_source.h"
#include "platform/services/prefs.h"
#include "platform/ui/ui.h"
#include "ui/settings_manager.h"

namespace qv {
namespace {

// Drives a SettingsManager found in a loaded scene by calling its handlers directly, then checks
// the stored integers, button sprites, animator states and audio players. Each test starts on a
// fresh in-memory preference store. The panel takes its first look from stored values, so a test
// that needs other values must write them before Load(). Time moves only through engine.Step in
// units of kFrame, which is why waits are loops: 20 frames are about 0.33 s.
constexpr double kFrame = 1.0 / 60;

struct SettingsManagerTest : ::testing::Test {
  Engine engine;
  SettingsManager* settings = nullptr;

  void SetUp() override { PrefsSlot().Install<MemoryPrefs>(); }
  // TearDown runs before the engine member is destroyed, so the scene goes away with the slot
  // already empty, and values written by one test cannot reach the next.
  void TearDown() override { PrefsSlot().Set(nullptr); }
  // The step after the null check lets the panel run one frame before a test looks at it. The
  // helper returns void because ASSERT_NE needs that.
  void Load() {
    engine.LoadScene("SettingsPanel");
    settings = engine.FindObjectOfType<SettingsManager>();
    ASSERT_NE(settings, nullptr);
    engine.Step(kFrame);
  }
  AudioSource& Effects() { return *settings->_soundAudio; }
  AudioSource& Drag() { return *settings->_soundDrag; }
};

TEST_F(SettingsManagerTest, FirstLaunchStoresAllOnAndShowsEveryFaceOn) {
  Load();
  // The fallback of -1 differs from both on and off, so reading 1 proves that the key was really
  // written during Load().
  for (const char* key : {"sound", "music", "vibrate"}) EXPECT_EQ(Prefs().GetInt(key, -1), 1) << key;
  EXPECT_EQ(settings->_btSound->sprite, settings->_sprSoundOn);
  EXPECT_EQ(settings->_btMusic->sprite, settings->_sprMusicOn);
  EXPECT_EQ(settings->_btVibrate->sprite, settings->_sprVibrateOn);
  EXPECT_TRUE(settings->_isVibrateOn);
  EXPECT_FALSE(settings->_musicAudio->mute());
  EXPECT_FALSE(settings->_isSettingsOn) << "starts hidden";
}

TEST_F(SettingsManagerTest, StoredChoicesAreKeptAndTheFlipStepsDown) {
  Prefs().SetInt("sound", 3);  // "sound" present: nothing is initialised
  Prefs().SetInt("music", 0);
  Load();
  EXPECT_FALSE(Prefs().HasKey("vibrate"));
  EXPECT_EQ(settings->_btMusic->sprite, settings->_sprMusicOff);
  EXPECT_TRUE(settings->_musicAudio->mute());
  EXPECT_EQ(settings->_btVibrate->sprite, settings->_sprVibrateOff) << "absent reads as 0";
  struct Case {
    void (*click)(SettingsManager&);
    const char* key;
    int after;
  };
  // These lambdas capture nothing, which lets them convert to the plain function pointer in Case.
  auto sound = [](SettingsManager& m) { m.ClickSound(); };
  auto music = [](SettingsManager& m) { m.ClickMusic(); };
  auto vibrate = [](SettingsManager& m) { m.ClickVibrate(); };
  // A flip lowers a value above zero by one and turns 0 into 1. The stored 3 therefore takes three
  // presses to reach off (3, 2, 1, 0), which a simple on/off toggle would fail. The rows share one
  // panel, so each sound row depends on the one before it.
  const Case cases[] = {{sound, "sound", 2}, {sound, "sound", 1}, {sound, "sound", 0},
                        {music, "music", 1}, {vibrate, "vibrate", 1}};
  for (const Case& c : cases) {
    c.click(*settings);
    EXPECT_EQ(Prefs().GetInt(c.key), c.after) << c.key;
  }
  // The one "sound" value governs two players, the effects and the drag sound, so both must be
  // muted once it reaches 0.
  EXPECT_EQ(settings->_btSound->sprite, settings->_sprSoundOff);
  EXPECT_TRUE(Effects().mute());
  EXPECT_TRUE(Drag().mute());
  EXPECT_EQ(settings->_btMusic->sprite, settings->_sprMusicOn);
  EXPECT_TRUE(settings->_isVibrateOn);
}

TEST_F(SettingsManagerTest, ThePanelTogglesBetweenItsShowAndHideStates) {
  Load();
  Animator* anim = settings->_settingsAnim.get();
  ASSERT_NE(anim, nullptr);
  settings->CloseSettings();
  EXPECT_NE(anim->CurrentState(), "HideSettings") << "closing a hidden panel does nothing";
  settings->ClickSettings();
  EXPECT_TRUE(settings->_isSettingsOn);
  EXPECT_EQ(anim->CurrentState(), "ShowSettings");
  for (int i = 0; i < 20; ++i) engine.Step(kFrame);
  EXPECT_NEAR(anim->transform().localScale.x, 1, 1e-3) << "slid in";
  settings->CloseSettings();
  EXPECT_FALSE(settings->_isSettingsOn);
  EXPECT_EQ(anim->CurrentState(), "HideSettings");
  // The first press opens and the second closes, so ClickSettings can close the panel without
  // CloseSettings.
  settings->ClickSettings();
  settings->ClickSettings();
  EXPECT_EQ(anim->CurrentState(), "HideSettings");
}

TEST_F(SettingsManagerTest, ABusyOrMutedEffectPlayerDropsTheRequest) {
  Load();
  settings->ClickSettings();  // its click plays
  ASSERT_TRUE(Effects().isPlaying());
  ASSERT_EQ(Effects().clip, settings->_audioClickBt);
  engine.Step(kFrame);
  // Taken after one frame so that a restarted clip would show as a smaller time.
  const float into = Effects().time();
  settings->ClickSound();  // flips to off, mutes, and its own click is dropped
  EXPECT_EQ(Prefs().GetInt("sound"), 0);
  EXPECT_TRUE(Effects().mute());
  EXPECT_GE(Effects().time(), into) << "not restarted";

  // The click clip has to run out first. While it plays, the next ChangeSound would be dropped and
  // the checks below would see the wrong clip.
  for (int i = 0; i < 10; ++i) engine.Step(kFrame);
  ASSERT_FALSE(Effects().isPlaying());
  settings->ChangeSound(2);  // a muted player plays, silently
  EXPECT_TRUE(Effects().isPlaying());
  // No frame passes since effect 2 began, so the player is still busy and must keep that clip.
  settings->ChangeSound(1);
  EXPECT_EQ(Effects().clip, settings->_levelComplete) << "muted but playing: still busy";
  settings->ChangeSound(7);
  EXPECT_EQ(Effects().clip, settings->_levelComplete) << "an unknown effect is nothing";
}

TEST_F(SettingsManagerTest, TheDragSoundPlaysOnceUntilStopped) {
  Load();
  settings->ChangeSound(4);
  ASSERT_TRUE(Drag().isPlaying());
  // Six frames, about 0.1 s, move the clip off zero. At zero, a restart could not be told from
  // going on.
  for (int i = 0; i < 6; ++i) engine.Step(kFrame);
  const float into = Drag().time();
  ASSERT_GT(into, 0);
  settings->ChangeSound(4);
  EXPECT_GE(Drag().time(), into) << "the second request does not restart it";
  settings->StopSoundDrag();
  EXPECT_FALSE(Drag().isPlaying());
  // Stopping a player that is already stopped has no result to check; the call only has to return
  // normally.
  settings->StopSoundDrag();
}

}  // namespace
}  // namespace qv
