// The audio manager on the engine, stepped frame by frame on the silent device.
#include <gtest/gtest.h>

#include <cmath>
#include <set>

#include "foundation/audio_manager.h"
#include "platform/core/content.h"
#include "platform/core/log.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Every Step advances 1/60 s, so the tests express clip lengths as frame counts.
constexpr double kFrame = 1.0 / 60;

AudioClipPtr Tone(double seconds, int rate = 24000) {  // lengths used here are whole frames at 24 kHz
  // Rounding rather than truncating keeps a product such as 0.1 * 24000 from losing a sample,
  // which could shift the frame on which a clip ends.
  auto frames = static_cast<size_t>(std::llround(seconds * rate));
  std::vector<float> s(frames);
  for (size_t i = 0; i < frames; ++i) s[i] = 0.3f * std::sin(static_cast<float>(i) * 0.05f);
  return std::make_shared<AudioClip>("tone", rate, 1, std::move(s));
}

// Gives each test a fresh engine and a manager with two idle pool members. At 60 steps a second
// the clips last 30 frames (complete), 6 (button), 45 (reward) and 120 (music); the frame counts
// in the tests follow from these.
struct AudioManagerTest : qv::test::ProcessFixture {
  Engine engine;
  AudioClipPtr complete = Tone(0.5), button = Tone(0.1), reward = Tone(0.75), music = Tone(2.0);
  AudioManager* manager = nullptr;

  std::shared_ptr<AudioDataPool> Table() {
    // Some effect identifiers are left out on purpose, so that the tests can ask for one that has
    // no clip.
    auto t = std::make_shared<AudioDataPool>();
    t->soundData = {{SFXId::Erase_Complete, complete}, {SFXId::Button, button}, {SFXId::ClaimReward, reward}};
    t->musicData = {{BGMId::BGM, music}};
    return t;
  }

  // As a scene would hold it: sources as children, fields set before creation runs.
  AudioManager* MakeManager(std::shared_ptr<AudioDataPool> table, int preSpawn = 2, const char* name = "AudioManager") {
    GameObject* go = engine.CreateGameObject(name);
    // Creation waits while the object is inactive. On an active object the manager would
    // initialise as soon as it was added, before it had its table, its pool size or its sources.
    go->SetActive(false);
    auto* m = go->AddComponent<AudioManager>();
    m->audioClipTable = std::move(table);
    m->preSpawnCount = preSpawn;
    m->soundSource = engine.CreateGameObject("Sound", &go->transform())->AddComponent<AudioSource>();
    AudioSource* bgm = engine.CreateGameObject("Music", &go->transform())->AddComponent<AudioSource>();
    bgm->SetLoop(true);
    m->musicSource = bgm;
    go->SetActive(true);
    return m;
  }

  void SetUp() override { manager = MakeManager(Table()); }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) engine.Step(kFrame);
  }
  int FreeMembers() const {
    int n = 0;
    // A member counts as free when its object is switched off, whether or not it is sounding: a
    // stopped effect keeps its member busy until the release is due.
    for (auto& m : manager->audioSourcePool) n += m && !m->gameObject()->activeSelf();
    return n;
  }
};

TEST_F(AudioManagerTest, PoolGrowsByOneWhenEveryMemberIsBusyAndIsReusedAfter) {
  ASSERT_EQ(manager->audioSourcePool.size(), 2u);
  EXPECT_EQ(FreeMembers(), 2);
  EXPECT_EQ(AudioManager::Instance(), manager);

  // The set proves that the three calls got three different sources: the two spawned in advance
  // and one created on demand.
  std::set<AudioSource*> used;
  for (int i = 0; i < 3; ++i) {
    AudioSource* s = AudioManager::PlaySFX(SFXId::Erase_Complete);
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->isPlaying()) << "call " << i << " plays at once";
    EXPECT_EQ(s->clip, complete);
    EXPECT_FALSE(s->loop());
    used.insert(s);
  }
  EXPECT_EQ(used.size(), 3u);
  ASSERT_EQ(manager->audioSourcePool.size(), 3u);
  EXPECT_EQ(manager->audioSourcePool[2].get()->gameObject()->transform().parent(), &manager->transform());
  EXPECT_EQ(FreeMembers(), 0);

  // One frame short of the clip's end, so a release that came early would show here.
  Frames(29);  // 0.5 s is 30 frames
  EXPECT_EQ(FreeMembers(), 0);
  for (AudioSource* s : used) EXPECT_TRUE(s->isPlaying());
  Frames(1);
  EXPECT_EQ(FreeMembers(), 3);
  for (AudioSource* s : used) EXPECT_FALSE(s->isPlaying());

  // All three members are free again, so replaying must pick from the same sources.
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(used.contains(AudioManager::PlaySFX(SFXId::Button)));
  EXPECT_EQ(manager->audioSourcePool.size(), 3u) << "steady play creates nothing";
}

// A burst of effects cannot grow the pool past its bound: the effect started first is cut, and
// its pending release must not end the effect that took its source over.
TEST_F(AudioManagerTest, FullPoolCutsTheOldestEffectInsteadOfGrowing) {
  // Two members exist already, so a bound of 3 leaves room for exactly one more.
  manager->maxPoolSize = 3;
  AudioSource* first = AudioManager::PlaySFX(SFXId::Erase_Complete);  // 0.5 s: released at frame 30
  Frames(5);
  AudioSource* second = AudioManager::PlaySFX(SFXId::Erase_Complete);
  AudioSource* third = AudioManager::PlaySFX(SFXId::Erase_Complete);
  ASSERT_EQ(manager->audioSourcePool.size(), 3u);
  EXPECT_EQ(FreeMembers(), 0);

  // At frame 5 all three members are busy. The first started at frame 0 and is the oldest, so its
  // source restarts with a 45-frame clip while the release planned for frame 30 is still pending.
  AudioSource* fourth = AudioManager::PlaySFX(SFXId::ClaimReward);  // 0.75 s: until frame 50
  EXPECT_EQ(manager->audioSourcePool.size(), 3u) << "the bound holds";
  EXPECT_EQ(fourth, first) << "the oldest effect gives way";
  EXPECT_EQ(fourth->clip, reward);
  EXPECT_TRUE(fourth->isPlaying());
  EXPECT_NEAR(fourth->time(), 0.0, 1e-6) << "from the start of the new clip";
  EXPECT_EQ(AudioManager::PlaySFX(SFXId::Button), second) << "then the next oldest";

  Frames(30);  // frame 35: the first play's release is past, the takeover's is not
  EXPECT_TRUE(fourth->gameObject()->activeSelf());
  EXPECT_TRUE(fourth->isPlaying());
  // The third effect started at frame 5 and lasts 30 frames, so it is released at frame 35, just
  // reached.
  EXPECT_FALSE(third->gameObject()->activeSelf()) << "an effect left alone ends at its time";
  // Frame 50 is 5 + 45, the end of the effect that took over.
  Frames(15);
  EXPECT_FALSE(fourth->gameObject()->activeSelf());
  EXPECT_EQ(manager->audioSourcePool.size(), 3u);

  // Looping members belong to their callers and are never cut: with all three looping, nothing plays.
  for (int i = 0; i < 3; ++i) ASSERT_NE(AudioManager::PlaySFX(SFXId::Button, true), nullptr);
  // Every member is busy and none may be cut, so the call returns null and callers must be ready
  // for that.
  EXPECT_EQ(AudioManager::PlaySFX(SFXId::Button), nullptr);
  for (auto& m : manager->audioSourcePool) EXPECT_TRUE(m->loop() && m->isPlaying());
}

TEST_F(AudioManagerTest, LoopingEffectIsNeverReleasedByTheManager) {
  AudioSource* s = AudioManager::PlaySFX(SFXId::Button, true);
  ASSERT_NE(s, nullptr);
  // Ten times the button clip's 6 frames: a release timed by clip length would have happened long
  // before.
  Frames(60);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  EXPECT_TRUE(s->isPlaying());
  EXPECT_TRUE(s->loop());
}

TEST_F(AudioManagerTest, OneShotCompletionFiresOnceAfterTheClipLengthInRealTime) {
  struct Case {
    const char* label;
    bool soundOn;
    float timeScale;
  };
  // The three rows share one manager, so each sets both the switch and the time scale. Muting must
  // not suppress the completion, and at a scale of 0.25 a wait in game time would take 180 frames
  // instead of 45.
  for (Case c : {Case{"plain", true, 1.0f}, Case{"effects off", false, 1.0f}, Case{"slow motion", true, 0.25f}}) {
    SCOPED_TRACE(c.label);
    manager->SetSoundEnabled(c.soundOn);
    engine.timeScale = c.timeScale;
    int calls = 0;
    manager->PlaySFXOneShot_Internal(SFXId::ClaimReward, [&] { ++calls; });
    AudioSource* source = manager->soundSource.get();
    EXPECT_TRUE(source->isPlaying());
    EXPECT_EQ(source->mute(), !c.soundOn);
    Frames(44);  // 0.75 s is 45 frames
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(source->isPlaying());
    Frames(1);
    EXPECT_EQ(calls, 1);
    EXPECT_FALSE(source->isPlaying()) << "the sound and its completion end on the same frame";
    // The extra second would reveal a callback that fires twice.
    Frames(60);
    EXPECT_EQ(calls, 1);
  }
  engine.timeScale = 1;
  // Without a callback nothing is scheduled, and overlapping one-shots share the one source.
  manager->PlaySFXOneShot_Internal(SFXId::Button);
  manager->PlaySFXOneShot_Internal(SFXId::ClaimReward);
  // Scheduling would show up as a running routine; with no callback there is nothing to wait for.
  EXPECT_EQ(manager->RunningRoutines(), 0);
  // The 6-frame button sound is over, but the reward clip played over it keeps the shared source
  // busy.
  Frames(6);
  EXPECT_TRUE(manager->soundSource->isPlaying());
}

TEST_F(AudioManagerTest, SameTrackContinuesUnlessForced) {
  AudioManager::PlayBGM(BGMId::BGM);
  AudioSource* bgm = manager->musicSource.get();
  EXPECT_TRUE(bgm->isPlaying());
  Frames(30);
  EXPECT_NEAR(bgm->time(), 0.5, 1e-4);
  AudioManager::PlayBGM(BGMId::BGM);
  EXPECT_NEAR(bgm->time(), 0.5, 1e-4) << "not restarted";
  AudioManager::PlayBGM(BGMId::BGM, true);
  EXPECT_EQ(bgm->time(), 0.0f);
  EXPECT_TRUE(bgm->isPlaying());
  // 150 frames are 2.5 s; one full pass of the 2 s track leaves the position at 0.5.
  Frames(150);  // past the 2 s track: the music source loops
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_NEAR(bgm->time(), 0.5, 1e-4);

  // A stopped track starts again from the beginning.
  manager->StopMusic();
  EXPECT_FALSE(bgm->isPlaying());
  AudioManager::PlayBGM(BGMId::BGM);
  EXPECT_TRUE(bgm->isPlaying());
  EXPECT_EQ(bgm->time(), 0.0f);
}

TEST_F(AudioManagerTest, SoundSwitchMutesEveryEffectSourceAndLaterMembers) {
  AudioManager::PlaySFX(SFXId::Button);
  manager->SetSoundEnabled(false);
  EXPECT_FALSE(manager->IsSoundEnabled());
  for (auto& m : manager->audioSourcePool) EXPECT_TRUE(m->mute());
  EXPECT_TRUE(manager->soundSource->mute());
  EXPECT_FALSE(manager->musicSource->mute()) << "music has its own switch";

  // No frame has been stepped, so the first effect is still busy. This call takes the second
  // member and the next one has to create a third, which must pick up the muted state.
  AudioManager::PlaySFX(SFXId::Button);
  AudioSource* grown = AudioManager::PlaySFX(SFXId::Button);
  ASSERT_EQ(manager->audioSourcePool.size(), 3u);
  EXPECT_TRUE(grown->mute());
  EXPECT_TRUE(grown->isPlaying()) << "muted playback still runs";

  // Unchanged switch: nothing is touched.
  manager->audioSourcePool[0]->SetMute(false);
  // The member was unmuted by hand just before. Since the switch is already off, this call returns
  // without muting it again, which shows that a repeated value has no effect.
  manager->SetSoundEnabled(false);
  EXPECT_FALSE(manager->audioSourcePool[0]->mute());

  manager->SetSoundEnabled(true);
  for (auto& m : manager->audioSourcePool) EXPECT_FALSE(m->mute());
  EXPECT_FALSE(manager->soundSource->mute());

  // The music switch acts on the music source alone, in both directions.
  manager->SetMusicEnabled(false);
  EXPECT_TRUE(manager->musicSource->mute());
  EXPECT_FALSE(manager->IsMusicEnabled());
  manager->SetMusicEnabled(true);
  EXPECT_FALSE(manager->musicSource->mute());
}

TEST_F(AudioManagerTest, PausedEffectsHoldUntilResumed) {
  AudioSource* loop = AudioManager::PlaySFX(SFXId::Erase_Complete, true);
  manager->soundSource->PlayOneShot(reward);
  Frames(6);
  // The position after 6 frames, about 0.1 s, which has to survive the pause unchanged.
  float at = loop->time();
  manager->SetSoundPaused(true);
  // Two seconds, longer than either clip: a paused source that kept advancing would have moved on
  // or finished.
  Frames(120);
  EXPECT_FALSE(loop->isPlaying());
  EXPECT_FALSE(manager->soundSource->isPlaying());
  EXPECT_EQ(loop->time(), at);
  manager->SetSoundPaused(false);
  EXPECT_TRUE(loop->isPlaying());
  EXPECT_TRUE(manager->soundSource->isPlaying());
  Frames(6);
  EXPECT_NEAR(loop->time(), at + 0.1f, 1e-4);

  manager->SetMusicPaused(true);
  AudioManager::PlayBGM(BGMId::BGM);  // a paused track is not playing: it starts over
  EXPECT_TRUE(manager->musicSource->isPlaying());
}

TEST_F(AudioManagerTest, StopEffectSilencesButMembersStayBusyUntilTheirTime) {
  AudioSource* s = AudioManager::PlaySFX(SFXId::Erase_Complete);
  manager->soundSource->PlayOneShot(reward);
  Frames(10);
  // Stopping silences the sources but does not release members. The release stays tied to the
  // original start: 10 + 19 frames is still busy, and frame 30 frees the member.
  manager->StopEffect();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_FALSE(manager->soundSource->isPlaying());
  EXPECT_TRUE(s->gameObject()->activeSelf());
  Frames(19);
  EXPECT_TRUE(s->gameObject()->activeSelf());
  Frames(1);
  EXPECT_FALSE(s->gameObject()->activeSelf());
}

TEST_F(AudioManagerTest, FadesDriveTheMusicVolume) {
  AudioManager::PlayBGM(BGMId::BGM);
  AudioSource* bgm = manager->musicSource.get();
  manager->FadeOut(0.5f);
  // Halfway through the 30-frame fade the volume is only required to lie between the ends, so the
  // test does not depend on the easing curve.
  Frames(15);
  EXPECT_GT(bgm->volume(), 0.0f);
  EXPECT_LT(bgm->volume(), 1.0f);
  Frames(15);
  EXPECT_EQ(bgm->volume(), 0.0f);
  EXPECT_TRUE(bgm->isPlaying()) << "no stop asked for";

  manager->FadeIn(0.25f);
  Frames(15);
  EXPECT_EQ(bgm->volume(), 1.0f);

  // With the second argument true, the music stops when the fade completes, on frame 30 and not
  // before. The volume stays at 0 afterwards, so a later track needs a fade in or a volume change
  // to be heard.
  TweenHandle out = manager->FadeOut(0.5f, true);
  EXPECT_TRUE(out.IsActive());
  Frames(29);
  EXPECT_TRUE(bgm->isPlaying());
  Frames(1);
  EXPECT_FALSE(bgm->isPlaying());
  EXPECT_EQ(bgm->volume(), 0.0f);
}

TEST_F(AudioManagerTest, DuplicateIdsKeepTheFirstAndWarn) {
  auto table = Table();
  table->soundData.push_back({SFXId::Button, reward});
  table->soundData.push_back({SFXId::Button, music});
  table->musicData.push_back({BGMId::BGM, reward});
  // The first manager has to go before another is made; otherwise the new one would count as a
  // duplicate and never read the table.
  engine.DestroyImmediate(manager->gameObject());
  // Capture starts before the manager is created because the duplicates are reported while it
  // builds its dictionaries.
  log::LogCapture capture;
  manager = MakeManager(table);
  // Each surplus entry is reported, so three entries for one identifier give two warnings.
  EXPECT_EQ(capture.Count("SFX Id duplicate: Button"), 2);
  EXPECT_EQ(capture.Count("BGM Id duplicate: BGM"), 1);
  EXPECT_EQ(manager->soundDictionary.at(SFXId::Button), button);
  EXPECT_EQ(manager->musicDictionary.at(BGMId::BGM), music);
}

TEST_F(AudioManagerTest, AnIdWithoutAClipPlaysNothing) {
  log::LogCapture capture;
  EXPECT_EQ(AudioManager::PlaySFX(SFXId::UnlockEraser), nullptr);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "UnlockEraser"));
  // The missing clip is noticed before a member is taken, so both stay free.
  EXPECT_EQ(FreeMembers(), 2);
  int calls = 0;
  manager->PlaySFXOneShot_Internal(SFXId::Erase_Loop, [&] { ++calls; });
  EXPECT_FALSE(manager->soundSource->isPlaying());
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "Erase_Loop"));
}

TEST_F(AudioManagerTest, ALaterManagerRemovesItselfAndTheFirstKeepsPlaying) {
  AudioManager::PlayBGM(BGMId::BGM);
  // The manager lives in the scene that survives scene changes, which is why it is still there
  // when a later scene brings its own copy.
  EXPECT_EQ(manager->gameObject()->scene(), engine.DontDestroyScene());
  engine.SetActiveScene(engine.CreateScene("Later"));
  AudioManager* second = MakeManager(Table(), 4, "AudioManager2");
  // A Ref turns false once its object is destroyed, whereas the raw pointer could not be tested
  // after the step below.
  Ref<GameObject> secondObject(second->gameObject());
  EXPECT_TRUE(second->audioSourcePool.empty()) << "a duplicate does not initialise";
  // The duplicate is not removed during its own creation; it is gone after the next step.
  Frames(1);
  EXPECT_FALSE(secondObject);
  EXPECT_EQ(AudioManager::Instance(), manager);
  EXPECT_TRUE(manager->musicSource->isPlaying());
}

TEST_F(AudioManagerTest, WithoutAManagerNothingPlays) {
  engine.DestroyImmediate(manager->gameObject());
  log::LogCapture capture;
  EXPECT_EQ(AudioManager::Instance(), nullptr);
  // The static calls look up the instance themselves and tolerate its absence, so callers need no
  // check of their own.
  EXPECT_EQ(AudioManager::PlaySFX(SFXId::Button), nullptr);
  AudioManager::PlayBGM(BGMId::BGM);
  EXPECT_TRUE(capture.Contains("No AudioManager"));
}

TEST(AudioSourceTest, InactiveSourcesRefuseToPlayAndTurningOffStops) {
  Engine engine;
  GameObject* go = engine.CreateGameObject("Source");
  auto* s = go->AddComponent<AudioSource>();
  s->clip = Tone(1.0);
  s->Play();
  EXPECT_TRUE(s->isPlaying());
  // Switching the object off ends playback at once, with no frame in between.
  go->SetActive(false);
  EXPECT_FALSE(s->isPlaying());
  log::LogCapture capture;
  s->Play();
  EXPECT_FALSE(s->isPlaying());
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "inactive audio source 'Source'"));

  // With this flag set, activating the object starts the clip without a call to Play.
  s->playOnAwake = true;
  go->SetActive(true);
  EXPECT_TRUE(s->isPlaying());
  // Volume is limited to at most 1, so 4 is stored as 1.
  s->SetVolume(4.0f);
  EXPECT_EQ(s->volume(), 1.0f);
}

// The authored table: every identifier has its clip, effects are short, the music loops for
// 20 to 30 seconds, and nothing comes near full scale.
TEST(AudioContent, TheTableNamesEveryEffectAndTheTrack) {
  auto table = Assets::Load<AudioDataPool>("sounds/audio_data_pool.json");
  ASSERT_TRUE(table);
  std::set<SFXId> effects;
  for (const SoundInfo& s : table->soundData) {
    SCOPED_TRACE(ToString(s.key));
    ASSERT_TRUE(s.clip);
    // insert reports false for an identifier already present, so a repeated key fails here.
    EXPECT_TRUE(effects.insert(s.key).second);
    EXPECT_LE(s.clip->length(), 2.0f);
    EXPECT_GT(s.clip->length(), 0.03f);
    float peak = 0;
    for (float v : s.clip->samples()) peak = std::max(peak, std::fabs(v));
    // 10 to the power -1/20 is about 0.891 of full scale.
    EXPECT_LT(peak, std::pow(10.0f, -1.0f / 20)) << "peak below -1 dBFS";
    EXPECT_GT(peak, 0.3f) << "audible";
  }
  EXPECT_EQ(effects.size(), 6u);
  // Together with the count of 6, this shows that the table holds exactly the identifiers 0 to 5.
  for (int id = 0; id <= 5; ++id) EXPECT_TRUE(effects.contains(static_cast<SFXId>(id))) << id;
  ASSERT_EQ(table->musicData.size(), 1u);
  const MusicInfo& bgm = table->musicData[0];
  EXPECT_EQ(bgm.key, BGMId::BGM);
  ASSERT_TRUE(bgm.clip);
  EXPECT_GE(bgm.clip->length(), 20.0f);
  EXPECT_LE(bgm.clip->length(), 30.0f);
  EXPECT_EQ(bgm.clip->channels(), 1);
  EXPECT_EQ(Assets::PathOf(bgm.clip.get()), "sounds/bgm.wav");
}

// The manager as a scene places it: its template, the table and the sources from content.
TEST(AudioContent, TheManagerTemplatePlaysTheAuthoredSounds) {
  Engine engine;
  auto prefab = Assets::Load<Prefab>("sounds/audio_manager.json");
  GameObject* go = Instantiate(*prefab);
  ASSERT_NE(go, nullptr);
  AudioManager* m = AudioManager::Instance();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->gameObject(), go);
  EXPECT_EQ(m->audioSourcePool.size(), 4u);
  EXPECT_EQ(m->soundDictionary.size(), 6u);
  EXPECT_EQ(m->musicDictionary.size(), 1u);
  AudioManager::PlayBGM(BGMId::BGM);
  EXPECT_TRUE(m->musicSource->isPlaying());
  EXPECT_TRUE(m->musicSource->loop());
  AudioSource* s = AudioManager::PlaySFX(SFXId::Erase_Failed);
  ASSERT_NE(s, nullptr);
  EXPECT_TRUE(s->isPlaying());
  int frames = 0;
  // The limit of 600 frames, 10 s, ends the loop if the sound never stops, and the comparison
  // below then fails instead of the test hanging.
  while (s->isPlaying() && frames < 600) {
    engine.Step(kFrame);
    ++frames;
  }
  // Playback ends on the first frame at or past the clip's length, so 0.51 s, or 30.6 frames,
  // takes 31. Subtracting 1e-9 keeps a whole number of frames from being rounded up by
  // floating-point error.
  EXPECT_EQ(frames, static_cast<int>(std::ceil(s->clip->lengthSeconds() * 60 - 1e-9)));
}

}  // namespace
}  // namespace qv
