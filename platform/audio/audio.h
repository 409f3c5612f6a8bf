#pragma once
// Sound: decoded clips, a software mixer of voices grouped into sources, and the device that
// pulls the mix. The mixer is the same everywhere; only the device differs. The silent device
// (the default, used by tests and headless runs) consumes the mix at the pace of the engine's
// frame time, so a clip ends after exactly its length whether or not a speaker is attached.
//
// Threads: everything here is called on the main thread, except AudioMixer::Mix and Advance,
// which the device may call from its own thread. One small lock inside the mixer guards the
// shared voice state.
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>


namespace qv {

// Decoded PCM at the file's own rate. Content refers to clips by path under the content folder
// ("sounds/button.wav"); Assets::Load<AudioClip> loads them.: interleaved floats in [-1, 1], one or two channels.
// The mixer resamples to the device rate while playing.
class AudioClip {
 public:
  AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved);

  const std::string& name() const { return name_; }
  // File the clip was loaded from ("" for clips made in code); content refers to it by this.
  const std::string& path() const { return path_; }
  int frequency() const { return frequency_; }
  int channels() const { return channels_; }
  std::int64_t frames() const { return frames_; }
  // Exact length in seconds; `length()` is the same as a float.
  double lengthSeconds() const { return static_cast<double>(frames_) / frequency_; }
  float length() const { return static_cast<float>(lengthSeconds()); }
  const std::vector<float>& samples() const { return samples_; }

  // RIFF/WAVE: PCM 8, 16, 24 or 32 bit and 32-bit float, mono or stereo, any rate.
  // Returns nullptr, with an error line naming `name` and the problem, for anything else.
  static std::shared_ptr<AudioClip> DecodeWav(std::span<const std::uint8_t> bytes, const std::string& name);
  // Reads and decodes a file; the same file gives the same clip while someone holds it.
  // `contentPath` is the name content uses for it (path() returns it; the file when empty).
  static std::shared_ptr<AudioClip> Load(const std::string& file, const std::string& contentPath = "");

 private:
  std::string name_;
  std::string path_;
  int frequency_;
  int channels_;
  std::int64_t frames_;
  std::vector<float> samples_;
};

using AudioClipPtr = std::shared_ptr<AudioClip>;

// Identifies one source inside the mixer; 0 is none.
using MixerSourceId = std::uint32_t;

// Sums every playing voice into interleaved stereo floats at the device rate. A source has one
// main voice (Play) and any number of one-shots on top; its volume, mute and pause apply to all.
class AudioMixer {
 public:
  static constexpr int kChannels = 2;

  explicit AudioMixer(int sampleRate = 44100);
  AudioMixer(const AudioMixer&) = delete;
  AudioMixer& operator=(const AudioMixer&) = delete;

  int sampleRate() const;
  // A new device rate; playing voices keep their position in seconds.
  void SetSampleRate(int rate);

  MixerSourceId CreateSource();
  void DestroySource(MixerSourceId id);
  int SourceCount() const;

  void SetVolume(MixerSourceId id, float volume);  // clamped to 0..1
  void SetMute(MixerSourceId id, bool mute);
  void SetLoop(MixerSourceId id, bool loop);        // applies to the main voice, also while playing
  // Starts `clip` from the beginning on the main voice (replacing it) and unpauses the source.
  void Play(MixerSourceId id, const AudioClipPtr& clip, bool loop);
  // Adds a voice that plays `clip` once, on top of whatever the source plays.
  void PlayOneShot(MixerSourceId id, const AudioClipPtr& clip, float volumeScale);
  void Stop(MixerSourceId id);  // every voice of the source; clears the pause
  void Pause(MixerSourceId id);
  void UnPause(MixerSourceId id);

  // Some voice of the source is playing and the source is not paused (muted voices still play).
  bool IsPlaying(MixerSourceId id) const;
  bool IsPaused(MixerSourceId id) const;
  // Position of the main voice in seconds of its clip; 0 when it is not playing.
  double Time(MixerSourceId id) const;
  int VoiceCount() const;  // voices still going, paused ones included

  void SetMasterVolume(float volume);  // clamped to 0..1
  float masterVolume() const;

  // Device side. Mix writes `frames` stereo frames, limited so that any number of loud voices
  // stays within [-1, 1]; Advance moves every voice on without producing sound.
  void Mix(float* out, int frames);
  void Advance(std::int64_t frames);
  std::int64_t framesRendered() const;

 private:
  struct Voice {
    AudioClipPtr clip;
    std::int64_t pos = 0;  // in 1/sampleRate_ clip frames: exact for any pair of rates
    bool loop = false;
    float gain = 1;
  };
  struct Source {
    float volume = 1;
    bool mute = false;
    bool paused = false;
    bool hasMain = false;
    Voice main;
    std::vector<Voice> oneShots;
  };
  // Steps one voice by `frames` device frames, adding into `out` when given. False once it ended.
  bool Run(Voice& v, std::int64_t frames, float* out, float gain) const;
  void Process(float* out, std::int64_t frames);
  Source* Find(MixerSourceId id);
  const Source* Find(MixerSourceId id) const;

  mutable std::mutex mutex_;
  int sampleRate_;
  float master_ = 1;
  MixerSourceId nextId_ = 1;
  std::unordered_map<MixerSourceId, Source> sources_;
  std::int64_t rendered_ = 0;
};

// Smooth limiter: linear up to 0.75, then bends towards 1 and never past it.
float SoftLimit(float x);

// Where the mix goes.
class AudioDevice {
 public:
  virtual ~AudioDevice() = default;
  virtual const char* name() const = 0;
  virtual int sampleRate() const = 0;
  // Begins taking the mix from `mixer`, which outlives the device or a later Stop.
  virtual void Start(AudioMixer& mixer) = 0;
  virtual void Stop() = 0;
  // Once per engine frame with the frame's real time. Devices with a clock of their own ignore it.
  virtual void Tick(double seconds) {}
  // While the app is paused (window out of focus or minimised) the output holds still.
  virtual void SetPaused(bool paused) {}
};

// No sound; consumes the mix at the pace it is ticked.
class NullAudioDevice : public AudioDevice {
 public:
  explicit NullAudioDevice(int sampleRate = 44100) : rate_(sampleRate) {}
  const char* name() const override { return "silent"; }
  int sampleRate() const override { return rate_; }
  void Start(AudioMixer& mixer) override;
  void Stop() override { mixer_ = nullptr; }
  void Tick(double seconds) override;

 private:
  int rate_;
  AudioMixer* mixer_ = nullptr;
  double elapsed_ = 0;        // seconds ticked since Start
  std::int64_t consumed_ = 0;  // frames advanced since Start
};

// The process-wide sound system: one mixer and the device it plays on.
class AudioSystem {
 public:
  AudioSystem();
  ~AudioSystem();

  AudioMixer& mixer() { return mixer_; }
  AudioDevice& device() { return *device_; }
  // Switches to `device`; nullptr goes back to the silent one. Voices keep playing.
  void UseDevice(std::unique_ptr<AudioDevice> device);
  void Tick(double seconds) { device_->Tick(seconds); }

  void SetMasterVolume(float v) { mixer_.SetMasterVolume(v); }
  float masterVolume() const { return mixer_.masterVolume(); }

 private:
  AudioMixer mixer_;  // declared first: the device stops before the mixer goes
  std::unique_ptr<AudioDevice> device_;
};

AudioSystem& Audio();

}  // namespace qv
