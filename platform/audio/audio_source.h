#pragma once
// A scene component that plays clips through the process-wide mixer (platform/audio.h).
// Volume, mute and pause apply to everything the source plays, one-shots included; turning the
// component or its object off stops it. The first source alive in an engine steps the silent
// device once per frame by the frame's real time, so clips end on time without a speaker.
#include "platform/audio/audio.h"
#include "platform/core/content.h"  // clip fields load as assets
#include "platform/core/engine.h"

namespace qv {

class AudioSource : public Component {
  QV_COMPONENT(AudioSource)
 public:
  AudioSource();
  ~AudioSource() override;

  AudioClipPtr clip;
  bool playOnAwake = false;  // plays `clip` whenever the source turns on

  bool loop() const { return loop_; }
  void SetLoop(bool loop);
  bool mute() const { return mute_; }
  void SetMute(bool mute);
  float volume() const { return volume_; }
  void SetVolume(float volume);  // 0..1

  // Plays `clip` from the start (restarting it), replacing what Play started before.
  void Play();
  // Plays `clip` once on top of anything else; several overlap freely.
  void PlayOneShot(const AudioClipPtr& clip, float volumeScale = 1.0f);
  void Stop();
  void Pause();
  void UnPause();

  // Something plays and the source is not paused. Muted playback counts as playing.
  bool isPlaying() const;
  // Position of Play's clip in seconds.
  float time() const;
  MixerSourceId mixerSource() const { return id_; }

  void Reflect(FieldVisitor& v) override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  bool CanPlay(const char* what) const;
  void Apply();

  MixerSourceId id_;
  bool loop_ = false;
  bool mute_ = false;
  float volume_ = 1.0f;
};

// Makes sure the current engine steps the audio device every frame (AudioSource does this
// itself; code that plays through the mixer directly calls it once).
void EnsureAudioFrameHook();

}  // namespace qv
