// The software mixer, the silent device and the process-wide sound system.
#include <algorithm>
#include <cmath>

#include "platform/audio/audio.h"
#include "platform/core/log.h"

namespace qv {

// Levels up to the knee pass unchanged. An input of 1.0 gives 0.75 + 0.25 * tanh(1), about 0.94. A
// value that is not finite becomes silence.
float SoftLimit(float x) {
  constexpr float knee = 0.75f;
  if (!std::isfinite(x)) return 0.0f;
  float a = std::fabs(x);
  if (a <= knee) return x;
  // tanh keeps the slope continuous at the knee and never reaches 1.
  float y = knee + (1.0f - knee) * std::tanh((a - knee) / (1.0f - knee));
  return x < 0 ? -y : y;
}

AudioMixer::AudioMixer(int sampleRate) : sampleRate_(sampleRate > 0 ? sampleRate : 44100) {}

int AudioMixer::sampleRate() const {
  std::lock_guard lock(mutex_);
  return sampleRate_;
}

void AudioMixer::SetSampleRate(int rate) {
  if (rate <= 0) return;
  std::lock_guard lock(mutex_);
  if (rate == sampleRate_) return;
  // Whole clip frames and the remainder are scaled separately, so the product cannot overflow on a
  // long clip. Going from 44100 to 48000, position 66150 (1.5 clip frames) becomes 48000 + 24000 =
  // 72000, again 1.5 frames.
  auto rescale = [&](Voice& v) { v.pos = v.pos / sampleRate_ * rate + v.pos % sampleRate_ * rate / sampleRate_; };
  for (auto& [id, s] : sources_) {
    if (s.hasMain) rescale(s.main);
    for (Voice& v : s.oneShots) rescale(v);
  }
  // Set last, because rescale divides by the old rate.
  sampleRate_ = rate;
}

AudioMixer::Source* AudioMixer::Find(MixerSourceId id) {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}
const AudioMixer::Source* AudioMixer::Find(MixerSourceId id) const {
  auto it = sources_.find(id);
  return it == sources_.end() ? nullptr : &it->second;
}

MixerSourceId AudioMixer::CreateSource() {
  std::lock_guard lock(mutex_);
  MixerSourceId id = nextId_++;
  // When the counter wraps it skips 0, which means no source.
  if (nextId_ == 0) nextId_ = 1;
  sources_.emplace(id, Source{});
  return id;
}

void AudioMixer::DestroySource(MixerSourceId id) {
  // The clips are released outside the lock: freeing a long clip is not the device's business.
  Source gone;
  {
    std::lock_guard lock(mutex_);
    auto it = sources_.find(id);
    if (it == sources_.end()) return;
    gone = std::move(it->second);
    sources_.erase(it);
  }
}

int AudioMixer::SourceCount() const {
  std::lock_guard lock(mutex_);
  return static_cast<int>(sources_.size());
}

void AudioMixer::SetVolume(MixerSourceId id, float volume) {
  std::lock_guard lock(mutex_);
  if (Source* s = Find(id)) s->volume = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

void AudioMixer::SetMute(MixerSourceId id, bool mute) {
  std::lock_guard lock(mutex_);
  if (Source* s = Find(id)) s->mute = mute;
}

void AudioMixer::SetLoop(MixerSourceId id, bool loop) {
  std::lock_guard lock(mutex_);
  if (Source* s = Find(id)) s->main.loop = loop;
}

void AudioMixer::Play(MixerSourceId id, const AudioClipPtr& clip, bool loop) {
  // Declared before the lock so that it is destroyed after the unlock: if this was the last
  // reference to the clip, its samples are freed without holding up the device thread.
  AudioClipPtr old;
  std::lock_guard lock(mutex_);
  Source* s = Find(id);
  if (!s) return;
  old = std::move(s->main.clip);
  // A null or empty clip still ends the previous main voice but starts none; one-shots go on. An
  // empty clip must not reach Run, where looping would take a remainder by zero.
  bool playable = clip && clip->frames() > 0;
  s->main = Voice{playable ? clip : nullptr, 0, loop, 1.0f};
  s->hasMain = playable;
  s->paused = false;
}

void AudioMixer::PlayOneShot(MixerSourceId id, const AudioClipPtr& clip, float volumeScale) {
  if (!clip || clip->frames() == 0) return;
  std::lock_guard lock(mutex_);
  // A scale above 1 is kept and amplifies. A negative or non-finite one becomes 0, and that voice
  // runs silently for its full length.
  if (Source* s = Find(id))
    s->oneShots.push_back(Voice{clip, 0, false, std::isfinite(volumeScale) ? std::max(volumeScale, 0.0f) : 0.0f});
}

void AudioMixer::Stop(MixerSourceId id) {
  // Both locals outlive the lock, so the clips they take over are released after it is dropped.
  std::vector<Voice> old;
  AudioClipPtr oldMain;
  std::lock_guard lock(mutex_);
  Source* s = Find(id);
  if (!s) return;
  oldMain = std::move(s->main.clip);
  s->hasMain = false;
  s->main.pos = 0;
  old.swap(s->oneShots);
  s->paused = false;
}

void AudioMixer::Pause(MixerSourceId id) {
  std::lock_guard lock(mutex_);
  if (Source* s = Find(id)) s->paused = true;
}

void AudioMixer::UnPause(MixerSourceId id) {
  std::lock_guard lock(mutex_);
  if (Source* s = Find(id)) s->paused = false;
}

bool AudioMixer::IsPlaying(MixerSourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = Find(id);
  return s && !s->paused && (s->hasMain || !s->oneShots.empty());
}

bool AudioMixer::IsPaused(MixerSourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = Find(id);
  return s && s->paused;
}

double AudioMixer::Time(MixerSourceId id) const {
  std::lock_guard lock(mutex_);
  const Source* s = Find(id);
  if (!s || !s->hasMain) return 0.0;
  // Position counts clip frames times the device rate, so both rates are divided out. A 22050 Hz
  // clip on a 44100 Hz device has moved 44100 * 22050 after one second, which gives 1.0. The clip
  // is present whenever hasMain is true.
  return static_cast<double>(s->main.pos) / (static_cast<double>(sampleRate_) * s->main.clip->frequency());
}

int AudioMixer::VoiceCount() const {
  std::lock_guard lock(mutex_);
  int n = 0;
  for (auto& [id, s] : sources_) n += (s.hasMain ? 1 : 0) + static_cast<int>(s.oneShots.size());
  return n;
}

void AudioMixer::SetMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = std::isfinite(volume) ? std::clamp(volume, 0.0f, 1.0f) : 0.0f;
}

float AudioMixer::masterVolume() const {
  std::lock_guard lock(mutex_);
  return master_;
}

std::int64_t AudioMixer::framesRendered() const {
  std::lock_guard lock(mutex_);
  return rendered_;
}

// Each device frame adds the clip's frequency to the position, and dividing by the device rate
// gives the clip frame. At 22050 Hz on a 44100 Hz device the position runs 0, 22050, 44100, which
// is clip frame 0, 0.5, 1. Whole numbers keep long playback free of drift.
bool AudioMixer::Run(Voice& v, std::int64_t frames, float* out, float gain) const {
  const AudioClip& c = *v.clip;
  const std::int64_t rate = sampleRate_;
  const std::int64_t step = c.frequency();
  const std::int64_t end = c.frames() * rate;  // position one past the last frame
  // Without output or gain only the position moves, in one step, so a muted voice ends at the same
  // moment as an audible one.
  if (!out || gain == 0.0f) {
    v.pos += step * frames;
  } else {
    const float* d = c.samples().data();
    const int ch = c.channels();
    const std::int64_t last = c.frames() - 1;
    const float inv = 1.0f / static_cast<float>(rate);
    for (std::int64_t f = 0; f < frames; ++f) {
      // A clip may end in the middle of a block; the rest of the block then gets nothing from this
      // voice.
      if (v.pos >= end) {
        if (!v.loop) return false;
        v.pos %= end;
      }
      std::int64_t i = v.pos / rate;
      float t = static_cast<float>(v.pos - i * rate) * inv;
      // The last frame blends towards the first when looping, which avoids a jump at the seam;
      // otherwise it is held.
      std::int64_t j = i < last ? i + 1 : (v.loop ? 0 : i);
      float l0 = d[i * ch], l1 = d[j * ch];
      float l = l0 + (l1 - l0) * t;
      float r = l;
      if (ch == 2) {
        float r0 = d[i * ch + 1], r1 = d[j * ch + 1];
        r = r0 + (r1 - r0) * t;
      }
      out[2 * f] += l * gain;
      out[2 * f + 1] += r * gain;
      v.pos += step;
    }
  }
  // Checked again after the block, so a voice that lands exactly on its end is over now and not
  // one block later. The remainder also handles a step that passes the end several times.
  if (v.pos >= end) {
    if (!v.loop) return false;
    v.pos %= end;
  }
  return true;
}

// The caller must hold the lock. Paused sources keep their position, but the count of rendered
// frames still grows.
void AudioMixer::Process(float* out, std::int64_t frames) {
  for (auto& [id, s] : sources_) {
    if (s.paused) continue;
    // Mute sets the gain to 0 while the voices go on, so unmuting joins the clip further along; a
    // pause resumes where it stopped.
    float gain = s.mute ? 0.0f : s.volume * master_;
    // A main voice that has ended keeps its clip until the next Play, Stop or DestroySource, so
    // that clip is not freed here on the device thread.
    if (s.hasMain) s.hasMain = Run(s.main, frames, out, gain);
    auto keep = std::remove_if(s.oneShots.begin(), s.oneShots.end(),
                               [&](Voice& v) { return !Run(v, frames, out, gain * v.gain); });
    s.oneShots.erase(keep, s.oneShots.end());
  }
  rendered_ += frames;
}

void AudioMixer::Mix(float* out, int frames) {
  if (frames <= 0) return;
  // Voices add to the buffer, so it has to start at zero.
  std::fill(out, out + static_cast<size_t>(frames) * kChannels, 0.0f);
  {
    std::lock_guard lock(mutex_);
    Process(out, frames);
  }
  // Limiting applies to the finished sum and touches only the caller's buffer, so it needs no
  // lock.
  for (int i = 0; i < frames * kChannels; ++i) out[i] = SoftLimit(out[i]);
}

void AudioMixer::Advance(std::int64_t frames) {
  if (frames <= 0) return;
  std::lock_guard lock(mutex_);
  Process(nullptr, frames);
}

// ---- silent device -------------------------------------------------------------------------

void NullAudioDevice::Start(AudioMixer& mixer) {
  mixer_ = &mixer;
  elapsed_ = 0;
  consumed_ = 0;
}

void NullAudioDevice::Tick(double seconds) {
  // Written as a negation so that NaN is refused along with zero and negative times.
  if (!mixer_ || !(seconds > 0)) return;
  elapsed_ += seconds;
  // The tolerance absorbs the rounding of summed frame times (60 x 1/60 s is one second).
  auto target = static_cast<std::int64_t>(std::floor(elapsed_ * rate_ + 1e-6));
  // Only the difference from the running total is advanced, which carries fractions over: at 44100
  // Hz, ticks of 16 ms are 705.6 frames each, so the first advances 705 and the second 706.
  if (target > consumed_) {
    mixer_->Advance(target - consumed_);
    consumed_ = target;
  }
}

// ---- the system ----------------------------------------------------------------------------

AudioSystem::AudioSystem() : device_(std::make_unique<NullAudioDevice>()) {
  mixer_.SetSampleRate(device_->sampleRate());
  device_->Start(mixer_);
}

AudioSystem::~AudioSystem() {
  if (device_) device_->Stop();
}

void AudioSystem::UseDevice(std::unique_ptr<AudioDevice> device) {
  // The silent device takes over the mixer's current rate, so falling back to it rescales no
  // positions.
  if (!device) device = std::make_unique<NullAudioDevice>(mixer_.sampleRate());
  // The old device stops before the new one starts, so two devices never pull the mix at once. The
  // rate is set between the two, so the first block is already mixed at the new device's rate.
  device_->Stop();
  device_ = std::move(device);
  mixer_.SetSampleRate(device_->sampleRate());
  device_->Start(mixer_);
  log::Info("Audio device: {} at {} Hz", device_->name(), device_->sampleRate());
}

AudioSystem& Audio() {
  // Never destroyed: sources owned by static objects may still let go of their voices at exit.
  static AudioSystem* system = new AudioSystem();
  return *system;
}

}  // namespace qv
