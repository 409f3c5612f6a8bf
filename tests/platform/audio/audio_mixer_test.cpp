// Clips, the mixer and the silent device, without the engine.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "support/wav_fixture.h"

namespace qv {
namespace {

using test::WavSpec;

// The second argument is the label that errors carry; the refusal test looks for "fixture" in the
// log.
std::shared_ptr<AudioClip> Decode(const std::vector<std::uint8_t>& b) { return AudioClip::DecodeWav(b, "fixture"); }

// A clip of constant value: the mixer's output then shows gains and resampling plainly.
AudioClipPtr Constant(int rate, std::int64_t frames, float value, int channels = 1) {
  // Samples are interleaved, so the buffer holds frames times channels values.
  return std::make_shared<AudioClip>("dc", rate, channels, std::vector<float>(static_cast<size_t>(frames * channels), value));
}

TEST(WavDecode, FormatsFromAFileOnDisk) {
  struct Case {
    const char* label;
    WavSpec spec;
    std::vector<std::uint8_t> payload;
    int frames;
    std::vector<float> expected;  // first samples, interleaved
  };
  // Integers scale to -1..1 by half their range. 8-bit data is unsigned around 128, so 64 gives
  // (64 - 128) / 128 = -0.5. The 24-bit bytes 00 00 40 are little-endian 0x400000, which over
  // 0x800000 is 0.5. Float data is clamped: 2.0 comes out as 1.0. The last row puts an odd-sized
  // chunk ahead of the data, whose pad byte must be skipped or the samples would be misread.
  std::vector<Case> cases = {
      {"8-bit mono", {1, 1, 11025, 8}, {0, 128, 255, 64}, 4, {-1.0f, 0.0f, 127 / 128.0f, -0.5f}},
      {"16-bit stereo", {1, 2, 48000, 16}, test::Le16({16384, -32768, -16384, 32767}), 2, {0.5f, -1.0f, -0.5f, 32767 / 32768.0f}},
      {"24-bit mono", {1, 1, 22050, 24}, {0x00, 0x00, 0x40, 0x00, 0x00, 0xC0}, 2, {0.5f, -0.5f}},
      {"float stereo", {3, 2, 44100, 32}, test::LeF32({0.25f, -0.75f, 2.0f, -1.0f}), 2, {0.25f, -0.75f, 1.0f, -1.0f}},
      {"extensible 16-bit", {1, 1, 32000, 16, true}, test::Le16({8192, -8192}), 2, {0.25f, -0.25f}},
      {"odd chunk before data", {1, 1, 8000, 8, false, true}, {255, 0, 128}, 3, {127 / 128.0f, -1.0f, 0.0f}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    std::string file = (std::filesystem::temp_directory_path() / "qv_audio_fixture.wav").string();
    {
      // The inner scope closes the stream, so the bytes are flushed to disk before the file is
      // opened for reading.
      auto bytes = test::MakeWav(c.spec, c.payload);
      std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    // Decode from bytes: Load caches by file name and the file is rewritten per case.
    std::ifstream in(file, std::ios::binary);
    std::vector<std::uint8_t> read((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto clip = Decode(read);
    ASSERT_TRUE(clip);
    EXPECT_EQ(clip->channels(), c.spec.channels);
    EXPECT_EQ(clip->frequency(), c.spec.rate);
    EXPECT_EQ(clip->frames(), c.frames);
    EXPECT_DOUBLE_EQ(clip->lengthSeconds(), static_cast<double>(c.frames) / c.spec.rate);
    // Stops the case on a mismatch, because the loop below indexes both vectors by the expected
    // size.
    ASSERT_EQ(clip->samples().size(), c.expected.size());
    for (size_t i = 0; i < c.expected.size(); ++i) EXPECT_NEAR(clip->samples()[i], c.expected[i], 1e-6f) << i;
  }
}

TEST(WavDecode, LoadSharesOneClipPerFileAndNamesItByStem) {
  std::string file = (std::filesystem::temp_directory_path() / "qv_audio_shared.wav").string();
  auto bytes = test::MakeWav({1, 1, 22050, 16}, test::Le16(std::vector<std::int16_t>(22050, 1000)));
  std::ofstream(file, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  // The path given on the first load stays with the shared clip; the second call passes none and
  // gets the same object back. 22050 samples at 22050 Hz make the length one second.
  auto a = AudioClip::Load(file, "sounds/shared.wav");
  auto b = AudioClip::Load(file);
  ASSERT_TRUE(a);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->name(), "qv_audio_shared");
  EXPECT_EQ(a->path(), "sounds/shared.wav");
  EXPECT_FLOAT_EQ(a->length(), 1.0f);
}

TEST(WavDecode, BadFilesAreRefusedWithTheReason) {
  auto good = test::MakeWav({1, 1, 22050, 16}, test::Le16({1, 2, 3, 4}));
  auto noData = good;
  // Offset 36 is where the data chunk's id starts: 12 bytes of RIFF header, then 8 of chunk header
  // and 16 of format fields. Renaming the chunk leaves a well-formed file without data.
  std::memcpy(noData.data() + 36, "junk", 4);
  auto notRiff = good;
  std::memcpy(notRiff.data(), "RIFX", 4);
  struct Case {
    const char* label;
    std::vector<std::uint8_t> bytes;
    const char* reason;
  };
  // In the last row the format fields start at byte 20 and need 16 bytes, but the file ends at 30.
  std::vector<Case> cases = {
      {"empty", {}, "not a RIFF/WAVE file"},
      {"not riff", notRiff, "not a RIFF/WAVE file"},
      {"no data", noData, "no data chunk"},
      {"three channels", test::MakeWav({1, 3, 22050, 16}, test::Le16({1, 2, 3})), "3 channels"},
      {"12-bit", test::MakeWav({1, 1, 22050, 12}, {0, 0}), "12-bit samples"},
      {"ADPCM", test::MakeWav({2, 1, 22050, 4}, {0, 0}), "unsupported encoding 2"},
      {"float 16-bit", test::MakeWav({3, 1, 22050, 16}, {0, 0}), "16-bit samples"},
      {"zero rate", test::MakeWav({1, 1, 0, 16}, {0, 0}), "sample rate 0"},
      {"no samples", test::MakeWav({1, 1, 22050, 16}, {}), "no samples"},
      {"format chunk cut", std::vector<std::uint8_t>(good.begin(), good.begin() + 30), "broken format chunk"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // A new capture for each case, so a message from an earlier one cannot satisfy the check.
    log::LogCapture capture;
    EXPECT_FALSE(Decode(c.bytes));
    EXPECT_TRUE(capture.Contains(log::Level::Error, c.reason));
    EXPECT_TRUE(capture.Contains("fixture"));
  }
  log::LogCapture capture;
  // A missing file gives a null clip and an error naming the path, with no exception for the
  // caller to handle.
  EXPECT_FALSE(AudioClip::Load("/nonexistent/qv_missing.wav"));
  EXPECT_TRUE(capture.Contains(log::Level::Error, "/nonexistent/qv_missing.wav"));
}

TEST(WavDecode, DataCutShortKeepsTheWholeFramesThereAre) {
  auto bytes = test::MakeWav({1, 2, 22050, 16}, test::Le16({100, 200, 300, 400, 500, 600}));
  // Three stereo 16-bit frames take 12 bytes. Nine remain: two whole frames and one stray byte,
  // which is dropped with a warning while the clip stays usable.
  bytes.resize(bytes.size() - 3);  // the last frame loses three of its four bytes
  log::LogCapture capture;
  auto clip = Decode(bytes);
  ASSERT_TRUE(clip);
  EXPECT_EQ(clip->frames(), 2);
  EXPECT_TRUE(capture.Contains(log::Level::Warning, "cut short"));
}

// Ticks of `dt` the silent device needs before a one-shot of `frames` at `clipRate` ends.
int TicksUntilDone(int clipRate, std::int64_t frames, int deviceRate, double dt) {
  // The device is declared after the mixer it drives, so it is destroyed first.
  AudioMixer mixer(deviceRate);
  NullAudioDevice device(deviceRate);
  device.Start(mixer);
  auto src = mixer.CreateSource();
  mixer.PlayOneShot(src, Constant(clipRate, frames, 0.1f), 1.0f);
  int ticks = 0;
  // The cap ends the loop if the voice does not finish; the tick count then fails the comparison
  // instead of hanging the run.
  while (mixer.IsPlaying(src) && ticks < 100000) {
    device.Tick(dt);
    ++ticks;
  }
  return ticks;
}

TEST(SilentDevice, OneShotEndsOnTheFrameItsLengthHasPassed) {
  struct Case {
    int clipRate;
    std::int64_t frames;
    int deviceRate;
    double dt;
    int ticks;
  };
  // A tick renders device rate times dt frames. In the third row 13230 clip frames become 14400 at
  // 48000 Hz, and at 800 per tick that is 18 ticks. In the fourth, 22492 device frames at 735 per
  // tick are 30.6, so the voice ends during tick 31. A single-frame clip still takes one tick.
  const Case cases[] = {
      {22050, 11025, 44100, 1.0 / 60, 30},  // 0.5 s: exactly 30 frames
      {44100, 22050, 44100, 1.0 / 60, 30},
      {44100, 13230, 48000, 1.0 / 60, 18},  // 0.3 s, resampled
      {22050, 11246, 44100, 1.0 / 60, 31},  // 0.51 s: ends within the 31st frame
      {48000, 48000, 44100, 1.0 / 30, 30},
      {22050, 1, 44100, 1.0 / 60, 1},
      {22050, 22050, 44100, 0.25, 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz x " << c.frames << " on " << c.deviceRate << " Hz, dt " << c.dt);
    EXPECT_EQ(TicksUntilDone(c.clipRate, c.frames, c.deviceRate, c.dt), c.ticks);
  }
}

TEST(SilentDevice, MainVoiceTimeFollowsTheTicksAndLoopsWrap) {
  AudioMixer mixer(44100);
  NullAudioDevice device(44100);
  device.Start(mixer);
  auto src = mixer.CreateSource();
  mixer.Play(src, Constant(22050, 22050, 0.1f), true);  // 1 s loop
  // 90 ticks are 1.5 s, so the one-second loop has wrapped once and stands at 0.5 s.
  for (int i = 0; i < 90; ++i) device.Tick(1.0 / 60);
  EXPECT_TRUE(mixer.IsPlaying(src));
  EXPECT_NEAR(mixer.Time(src), 0.5, 1e-9);

  // Half a second is left, which is 30 ticks: after 29 the voice still runs and the next one ends
  // it. Once it has ended, the time reads 0 and not the clip length.
  mixer.SetLoop(src, false);  // the running voice stops at its end
  for (int i = 0; i < 29; ++i) device.Tick(1.0 / 60);
  EXPECT_TRUE(mixer.IsPlaying(src));
  device.Tick(1.0 / 60);
  EXPECT_FALSE(mixer.IsPlaying(src));
  EXPECT_EQ(mixer.Time(src), 0.0);
}

TEST(Mixer, PauseHoldsThePositionAndStopEndsEverything) {
  AudioMixer mixer(44100);
  auto src = mixer.CreateSource();
  mixer.Play(src, Constant(44100, 44100, 0.1f), false);
  mixer.PlayOneShot(src, Constant(44100, 44100, 0.1f), 1.0f);
  // `Advance` moves the voices on without producing output; 4410 frames at 44100 Hz are 0.1 s.
  mixer.Advance(4410);
  mixer.Pause(src);
  EXPECT_FALSE(mixer.IsPlaying(src));
  EXPECT_TRUE(mixer.IsPaused(src));
  // Five seconds would finish both one-second voices if a paused source still moved.
  mixer.Advance(44100 * 5);
  EXPECT_NEAR(mixer.Time(src), 0.1, 1e-9);
  // Filled with 1.0 beforehand, so the zeros prove that `Mix` overwrites the buffer rather than
  // adding to it or leaving it alone.
  std::vector<float> out(2 * 64, 1.0f);
  mixer.Mix(out.data(), 64);
  for (float s : out) ASSERT_EQ(s, 0.0f);  // paused: silence

  mixer.UnPause(src);
  EXPECT_TRUE(mixer.IsPlaying(src));
  // The main voice and the one-shot both came through the pause. `Stop` then removes the two of
  // them and leaves the source not paused.
  EXPECT_EQ(mixer.VoiceCount(), 2);
  mixer.Stop(src);
  EXPECT_FALSE(mixer.IsPlaying(src));
  EXPECT_EQ(mixer.VoiceCount(), 0);
  EXPECT_FALSE(mixer.IsPaused(src));
}

TEST(Mixer, OneShotsOverlapOnOneSource) {
  AudioMixer mixer(44100);
  auto src = mixer.CreateSource();
  // Different lengths separate the voices: for the first 441 frames the sum is 0.2 + 0.3 * 0.5 =
  // 0.35, and after that the second voice alone gives 0.15. It ends exactly with the second block,
  // at frame 882.
  mixer.PlayOneShot(src, Constant(44100, 441, 0.2f), 1.0f);
  mixer.PlayOneShot(src, Constant(44100, 882, 0.3f), 0.5f);
  std::vector<float> out(2 * 441);
  mixer.Mix(out.data(), 441);
  EXPECT_NEAR(out[0], 0.2f + 0.15f, 1e-6f);
  EXPECT_NEAR(out[1], 0.2f + 0.15f, 1e-6f);  // mono reaches both channels
  EXPECT_TRUE(mixer.IsPlaying(src));
  mixer.Mix(out.data(), 441);
  EXPECT_NEAR(out[0], 0.15f, 1e-6f);
  EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(Mixer, VolumeMuteAndMasterScaleTheOutput) {
  struct Case {
    float volume;
    bool mute;
    float master;
    float expected;
  };
  // Output is 0.4 times volume times master, with volume clamped to 0..1: a volume of 3 gives 0.4
  // and -1 gives silence. The values stay low enough for the limiter not to alter them.
  const Case cases[] = {{1, false, 1, 0.4f}, {0.5f, false, 1, 0.2f}, {1, false, 0.25f, 0.1f},
                        {0.5f, false, 0.5f, 0.1f}, {1, true, 1, 0}, {3, false, 1, 0.4f}, {-1, false, 1, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "volume " << c.volume << " mute " << c.mute << " master " << c.master);
    AudioMixer mixer(44100);
    auto src = mixer.CreateSource();
    mixer.SetVolume(src, c.volume);
    mixer.SetMute(src, c.mute);
    mixer.SetMasterVolume(c.master);
    mixer.Play(src, Constant(44100, 1000, 0.4f), false);
    std::vector<float> out(2 * 100);
    mixer.Mix(out.data(), 100);
    EXPECT_NEAR(out[0], c.expected, 1e-6f);
    // Index 199 is the right channel of the last frame; it equals the first sample, so the gain
    // holds through the block with no fade.
    EXPECT_NEAR(out[199], c.expected, 1e-6f);
    mixer.Mix(out.data(), 100);
    EXPECT_TRUE(mixer.IsPlaying(src));  // muted voices still run
    // Two blocks of 100 frames each have been played, whatever the gain.
    EXPECT_NEAR(mixer.Time(src), 200.0 / 44100, 1e-9);
  }
}

TEST(Mixer, StereoKeepsItsSidesAndResamplingInterpolates) {
  AudioMixer mixer(44100);
  auto src = mixer.CreateSource();
  // Stereo ramp at half the device rate: every other output frame falls between two inputs.
  mixer.Play(src, std::make_shared<AudioClip>("ramp", 22050, 2, std::vector<float>{0.0f, -0.1f, 0.2f, -0.3f, 0.4f, -0.5f}), false);
  std::vector<float> out(2 * 6);
  mixer.Mix(out.data(), 6);
  // Three clip frames fill six output frames. Odd output frames are midpoints, such as 0.1 between
  // 0.0 and 0.2 on the left. The last input has no successor, so it is held and 0.4, -0.5 appears
  // twice.
  const float expected[] = {0.0f, -0.1f, 0.1f, -0.2f, 0.2f, -0.3f, 0.3f, -0.4f, 0.4f, -0.5f, 0.4f, -0.5f};
  for (int i = 0; i < 12; ++i) EXPECT_NEAR(out[i], expected[i], 1e-6f) << i;
  EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(Mixer, ManyLoudVoicesStayWithinFullScale) {
  AudioMixer mixer(44100);
  std::vector<MixerSourceId> ids;
  // Twelve voices at 0.9 and twelve at 0.95 add up to 22.2, far beyond full scale, so the bounds
  // below test the limiter on the sum.
  for (int i = 0; i < 24; ++i) {
    ids.push_back(mixer.CreateSource());
    mixer.Play(ids.back(), Constant(44100, 100, i % 2 ? 0.95f : 0.9f), false);
  }
  std::vector<float> out(2 * 50);
  mixer.Mix(out.data(), 50);
  for (float s : out) {
    EXPECT_LE(s, 1.0f);
    EXPECT_GT(s, 0.99f);  // loud, not wrapped round to negative
  }
  // The limiter is transparent for quiet signals and keeps order for loud ones.
  EXPECT_EQ(SoftLimit(0.5f), 0.5f);
  EXPECT_EQ(SoftLimit(-0.7f), -0.7f);
  EXPECT_LT(SoftLimit(0.9f), SoftLimit(1.5f));
  // Strictly below 1.0, so loud input is compressed towards full scale and differences between
  // loud values survive.
  EXPECT_LT(SoftLimit(1.5f), 1.0f);
  EXPECT_EQ(SoftLimit(-1.5f), -SoftLimit(1.5f));
  // A NaN becomes silence instead of reaching the output buffer.
  EXPECT_EQ(SoftLimit(NAN), 0.0f);
}

TEST(Mixer, ADeviceRateChangeKeepsThePositionInSeconds) {
  AudioMixer mixer(44100);
  auto src = mixer.CreateSource();
  mixer.Play(src, Constant(22050, 22050, 0.1f), false);
  // Half the clip is played at 44100 Hz. The remaining 0.5 s is 24000 frames at the new rate, so
  // 23999 leave it playing and one more ends it. A position kept in device frames would read 22050
  // / 48000, about 0.46 s, after the change.
  mixer.Advance(22050);  // 0.5 s
  mixer.SetSampleRate(48000);
  EXPECT_NEAR(mixer.Time(src), 0.5, 1e-9);
  mixer.Advance(23999);
  EXPECT_TRUE(mixer.IsPlaying(src));
  mixer.Advance(1);
  EXPECT_FALSE(mixer.IsPlaying(src));
}

TEST(Mixer, UnknownOrDestroyedSourcesAndEmptyClipsAreHarmless) {
  AudioMixer mixer(44100);
  auto src = mixer.CreateSource();
  // A null clip starts nothing on a valid source, and an empty clip adds no voice that would end
  // at once.
  mixer.Play(src, nullptr, false);
  EXPECT_FALSE(mixer.IsPlaying(src));
  mixer.PlayOneShot(src, std::make_shared<AudioClip>("empty", 44100, 1, std::vector<float>{}), 1.0f);
  EXPECT_EQ(mixer.VoiceCount(), 0);
  mixer.DestroySource(src);
  // The id is stale by now. Playing on it is ignored and does not bring the source back, as the
  // final count of 0 shows.
  mixer.Play(src, Constant(44100, 10, 0.1f), false);
  EXPECT_FALSE(mixer.IsPlaying(src));
  EXPECT_EQ(mixer.SourceCount(), 0);
}

TEST(AudioSystemTest, TicksReachTheMixerThroughTheSilentDeviceByDefault) {
  AudioSystem& audio = Audio();
  EXPECT_STREQ(audio.device().name(), "silent");
  auto src = audio.mixer().CreateSource();
  // A tenth of the mixer's own rate is 0.1 s whatever that rate is, which makes six ticks of 1/60
  // s: the voice survives five and ends on the sixth.
  audio.mixer().PlayOneShot(src, Constant(audio.mixer().sampleRate(), audio.mixer().sampleRate() / 10, 0.1f), 1.0f);
  for (int i = 0; i < 5; ++i) audio.Tick(1.0 / 60);
  EXPECT_TRUE(audio.mixer().IsPlaying(src));
  audio.Tick(1.0 / 60);
  EXPECT_FALSE(audio.mixer().IsPlaying(src));
  // The audio system is not local to this test, so the source has to be handed back explicitly.
  audio.mixer().DestroySource(src);
}

}  // namespace
}  // namespace qv
