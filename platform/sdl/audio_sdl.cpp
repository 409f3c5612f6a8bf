// The SDL2 output device: SDL's callback thread pulls the mix.
#include <SDL.h>

#include <atomic>
#include <cstring>

#include "platform/audio/audio.h"
#include "platform/core/log.h"
#include "platform/sdl/desktop.h"

namespace qv {
namespace {

class SdlAudioDevice : public AudioDevice {
 public:
  ~SdlAudioDevice() override {
    if (id_ == 0) return;
    Stop();
    SDL_CloseAudioDevice(id_);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }
  const char* name() const override { return "SDL"; }
  int sampleRate() const override { return rate_; }
  void Start(AudioMixer& mixer) override {
    mixer_.store(&mixer);
    SDL_PauseAudioDevice(id_, 0);
  }
  void SetPaused(bool paused) override {
    if (mixer_.load()) SDL_PauseAudioDevice(id_, paused ? 1 : 0);
  }
  void Stop() override {
    SDL_PauseAudioDevice(id_, 1);
    // Waits for a callback in flight, so the mixer may go once this returns.
    SDL_LockAudioDevice(id_);
    mixer_.store(nullptr);
    SDL_UnlockAudioDevice(id_);
  }

  bool Open(int preferredRate) {
    SDL_AudioSpec want{}, have{};
    want.freq = preferredRate > 0 ? preferredRate : 44100;
    want.format = AUDIO_F32SYS;
    want.channels = AudioMixer::kChannels;
    want.samples = 1024;
    want.callback = &SdlAudioDevice::Callback;
    want.userdata = this;
    // Any rate the device prefers: the mixer resamples to it. Format and channels SDL converts.
    // The device opens paused, so the callback waits for Start.
    id_ = SDL_OpenAudioDevice(nullptr, 0, &want, &have, SDL_AUDIO_ALLOW_FREQUENCY_CHANGE);
    rate_ = have.freq;
    return id_ != 0;
  }

 private:
  static void Callback(void* user, Uint8* stream, int len) {
    auto* self = static_cast<SdlAudioDevice*>(user);
    AudioMixer* mixer = self->mixer_.load();
    int frames = len / static_cast<int>(sizeof(float) * AudioMixer::kChannels);
    if (mixer) mixer->Mix(reinterpret_cast<float*>(stream), frames);
    else std::memset(stream, 0, static_cast<size_t>(len));
  }

  SDL_AudioDeviceID id_ = 0;
  int rate_ = 0;
  std::atomic<AudioMixer*> mixer_{nullptr};
};

}  // namespace

std::unique_ptr<AudioDevice> OpenSdlAudioDevice(int preferredRate) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    log::Warning("No audio device, playing silently: {}", SDL_GetError());
    return nullptr;
  }
  auto device = std::make_unique<SdlAudioDevice>();
  if (!device->Open(preferredRate)) {
    log::Warning("No audio device, playing silently: {}", SDL_GetError());
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  return device;
}

}  // namespace qv
