// Web Audio: a script processor asks for the mix a block at a time. Browsers start a page's
// sound only after the player touched it, so the context resumes on the first touch, click or key.
#include <emscripten.h>

#include <vector>

#include "platform/web/browser.h"

namespace qv {
namespace {

// A script processor accepts only powers of two from 256 to 16384.
constexpr int kBlock = 2048;  // frames per callback: about 43 ms at 48 kHz

// Returns the context's sample rate, or 0 when the browser has no Web Audio. Each block is pulled
// from qv_audio_mix as interleaved left and right samples and split into the two channels; a null
// mix plays as silence.
EM_JS(int, qv_audio_open, (int block), {
  const Context = window.AudioContext || window.webkitAudioContext;
  if (!Context) return 0;
  const context = new Context();
  const node = context.createScriptProcessor(block, 0, 2);
  node.onaudioprocess = (e) => {
    const left = e.outputBuffer.getChannelData(0), right = e.outputBuffer.getChannelData(1);
    const mix = _qv_audio_mix(left.length);
    if (!mix) { left.fill(0); right.fill(0); return; }
    const samples = new Float32Array(HEAPF32.buffer, mix, left.length * 2);
    for (let i = 0; i < left.length; ++i) { left[i] = samples[2 * i]; right[i] = samples[2 * i + 1]; }
  };
  node.connect(context.destination);
  const start = () => { if (!Module.qvAudioPaused) context.resume(); };
  for (const kind of ['touchend', 'mousedown', 'keydown', 'pointerup'])
    document.addEventListener(kind, start, {capture: true});
  Module.qvAudio = {context: context, node: node};
  return context.sampleRate;
});

// The flag is set even before audio is opened, and the gesture handler checks it, so a touch
// during a pause does not start the sound.
EM_JS(void, qv_audio_pause, (int paused), {
  Module.qvAudioPaused = !!paused;
  if (!Module.qvAudio) return;
  if (paused) Module.qvAudio.context.suspend();
  else Module.qvAudio.context.resume();
});

class WebAudioDevice;
// The exported mix function gets no user pointer, so it reaches the device through this.
WebAudioDevice* g_device = nullptr;

class WebAudioDevice : public AudioDevice {
 public:
  explicit WebAudioDevice(int rate) : rate_(rate) { g_device = this; }
  ~WebAudioDevice() override {
    // Leaves the pointer alone if a newer device has already taken it over.
    if (g_device == this) g_device = nullptr;
  }
  const char* name() const override { return "Web Audio"; }
  int sampleRate() const override { return rate_; }
  // The mixer is borrowed, so it must live until Stop is called.
  void Start(AudioMixer& mixer) override { mixer_ = &mixer; }
  void Stop() override { mixer_ = nullptr; }
  void SetPaused(bool paused) override { qv_audio_pause(paused ? 1 : 0); }

  // The result points into buffer_ and holds only until the next call. Before Start and after Stop
  // there is no mixer, and null tells the page to play silence.
  const float* Mix(int frames) {
    if (!mixer_) return nullptr;
    buffer_.resize(static_cast<size_t>(frames) * AudioMixer::kChannels);
    mixer_->Mix(buffer_.data(), frames);
    return buffer_.data();
  }

 private:
  int rate_;
  AudioMixer* mixer_ = nullptr;
  std::vector<float> buffer_;
};

}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE const float* qv_audio_mix(int frames) { return g_device ? g_device->Mix(frames) : nullptr; }

std::unique_ptr<AudioDevice> OpenWebAudioDevice() {
  // Blocks requested before the device exists find g_device null and play silence.
  const int rate = qv_audio_open(kBlock);
  if (rate <= 0) return nullptr;
  return std::make_unique<WebAudioDevice>(rate);
}

}  // namespace qv
