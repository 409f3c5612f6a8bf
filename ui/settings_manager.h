#pragma once
// A settings panel that stands on its own: sound, music and vibration switches kept in the
// preferences keys "sound", "music" and "vibrate", its own effect, drag and music players, and a
// show/hide animation played by its animator. Independent of the main screen's settings group.
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/render/animation.h"
#include "platform/ui/ui.h"

namespace qv {

class SettingsManager : public Component {
  QV_COMPONENT(SettingsManager)
 public:
  Ref<Animator> _settingsAnim;
  Ref<Image> _btRemoveAds;
  Ref<Image> _btVibrate, _btSound, _btMusic;
  SpritePtr _sprVibrateOn, _sprVibrateOff, _sprSoundOn, _sprSoundOff, _sprMusicOn, _sprMusicOff;
  AudioClipPtr _audioClickBt, _dragWrong, _levelComplete, _btNext;
  AudioClipPtr _drag;
  bool _isSettingsOn = false;
  bool _isVibrateOn = false;
  Ref<AudioSource> _soundAudio;
  Ref<AudioSource> _soundDrag;
  Ref<AudioSource> _musicAudio;

  void Reflect(FieldVisitor& v) override;
  void Start() override;

  void ClickSettings();
  void CloseSettings();
  void ClickSound();
  void ClickMusic();
  void ClickVibrate();
  void ChangeSound(int id);
  void StopSoundDrag();

  void UpdateMusic();
  void UpdateSound();
  void UpdateVibrate();

 private:
  void Flip(const char* key);
};

}  // namespace qv
