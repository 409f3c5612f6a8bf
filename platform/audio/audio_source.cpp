/*
 * Keeps a component's own loop, mute and volume settings and pushes them to the process-wide
 * mixer, which does the playing under a source id taken at construction and given back at
 * destruction. The setters forward a change at once, while Awake, Play and PlayOneShot push all
 * three settings again through Apply, because Reflect hands out the fields directly without
 * telling the mixer. One frame hook per engine, shared by its sources, passes the elapsed real
 * time to the device.
 */
#include "platform/audio/audio_source.h"

#include <algorithm>
#include <cmath>

#include "platform/core/log.h"

namespace qv {

void EnsureAudioFrameHook() {
  if (!Engine::Exists()) return;
  // The token lives inside the hook, so it expires with the engine that owns the hook and the
  // next engine gets a hook of its own.
  static std::weak_ptr<double> installed;
  // A second hook would keep its own last time and tick the device by the full frame again,
  // doubling the playback speed.
  if (!installed.expired()) return;
  Engine& engine = Engine::Get();
  // Starting from now keeps the first tick from covering the engine's whole run so far.
  auto last = std::make_shared<double>(engine.realtimeSinceStartup());
  installed = last;
  // Real time, summed in double by the engine: the device must not drift from the frames.
  engine.AddFrameHook(FramePhase::PreUpdate, [last, &engine] {
    double now = engine.realtimeSinceStartup();
    double dt = now - *last;
    *last = now;
    Audio().Tick(dt);
  });
}

AudioSource::AudioSource() : id_(Audio().mixer().CreateSource()) {}

AudioSource::~AudioSource() { Audio().mixer().DestroySource(id_); }

void AudioSource::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("clip", clip);
  v("loop", loop_);
  v("mute", mute_);
  v("volume", volume_);
  v("playOnAwake", playOnAwake);
}

void AudioSource::Apply() {
  // clamp lets NaN through, so a non-finite volume becomes silence first; 1.7 then ends as 1 and
  // -0.2 as 0.
  if (!std::isfinite(volume_)) volume_ = 0;
  volume_ = std::clamp(volume_, 0.0f, 1.0f);
  auto& m = Audio().mixer();
  m.SetVolume(id_, volume_);
  m.SetMute(id_, mute_);
  m.SetLoop(id_, loop_);
}

void AudioSource::Awake() {
  EnsureAudioFrameHook();
  Apply();
}

void AudioSource::OnEnable() {
  // A missing clip is passed over quietly here, where Play would log a warning.
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() { Audio().mixer().Stop(id_); }

void AudioSource::SetLoop(bool loop) {
  loop_ = loop;
  Audio().mixer().SetLoop(id_, loop);
}

void AudioSource::SetMute(bool mute) {
  mute_ = mute;
  Audio().mixer().SetMute(id_, mute);
}

void AudioSource::SetVolume(float volume) {
  volume_ = volume;
  // Apply corrects the field itself, so volume() reads back the clamped value.
  Apply();
}

bool AudioSource::CanPlay(const char* what) const {
  if (isActiveAndEnabled()) return true;
  log::Warning("{} on the inactive audio source '{}' ignored", what, name());
  return false;
}

void AudioSource::Play() {
  if (!CanPlay("Play")) return;
  if (!clip) {
    log::Warning("Play on the audio source '{}' without a clip", name());
    return;
  }
  Apply();
  Audio().mixer().Play(id_, clip, loop_);
}

void AudioSource::PlayOneShot(const AudioClipPtr& oneShot, float volumeScale) {
  if (!CanPlay("PlayOneShot")) return;
  if (!oneShot) {
    log::Warning("PlayOneShot on the audio source '{}' without a clip", name());
    return;
  }
  Apply();
  Audio().mixer().PlayOneShot(id_, oneShot, volumeScale);
}

void AudioSource::Stop() { Audio().mixer().Stop(id_); }
void AudioSource::Pause() { Audio().mixer().Pause(id_); }
void AudioSource::UnPause() { Audio().mixer().UnPause(id_); }
bool AudioSource::isPlaying() const { return Audio().mixer().IsPlaying(id_); }
float AudioSource::time() const { return static_cast<float>(Audio().mixer().Time(id_)); }

QV_REGISTER_COMPONENT(AudioSource)

}  // namespace qv
