/*
 * Runs the settings panel from three stored preferences. A click flips the stored number, then the
 * matching Update method reads it back and sets the button's sprite and, for sound and music, the
 * mute of the players. Start must fill in the defaults before the first read, because an absent
 * key counts as off. Whether the panel is open is kept in _isSettingsOn, apart from the animator.
 */
#include "ui/settings_manager.h"

#include <cstdlib>

#include "platform/services/prefs.h"
#include "progress/user_data.h"

namespace qv {

QV_REGISTER_COMPONENT(SettingsManager)
QV_REGISTER_OPERATION(SettingsManager, ClickSettings)
QV_REGISTER_OPERATION(SettingsManager, CloseSettings)
QV_REGISTER_OPERATION(SettingsManager, ClickSound)
QV_REGISTER_OPERATION(SettingsManager, ClickMusic)
QV_REGISTER_OPERATION(SettingsManager, ClickVibrate)
QV_REGISTER_OPERATION(SettingsManager, ChangeSound)
QV_REGISTER_OPERATION(SettingsManager, StopSoundDrag)

namespace {
bool On(const char* key) { return Prefs().GetInt(key, 0) != 0; }
// An unset image is skipped, so a panel may leave out a button; Mute treats its player the same
// way.
void Face(const Ref<Image>& image, const SpritePtr& sprite) {
  if (Image* i = image.get()) i->sprite = sprite;
}
void Mute(const Ref<AudioSource>& source, bool mute) {
  if (AudioSource* s = source.get()) s->SetMute(mute);
}
}  // namespace

void SettingsManager::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("_settingsAnim", _settingsAnim);
  v("_btRemoveAds", _btRemoveAds);
  v("_btVibrate", _btVibrate);
  v("_btSound", _btSound);
  v("_btMusic", _btMusic);
  v("_sprVibrateOn", _sprVibrateOn);
  v("_sprVibrateOff", _sprVibrateOff);
  v("_sprSoundOn", _sprSoundOn);
  v("_sprSoundOff", _sprSoundOff);
  v("_sprMusicOn", _sprMusicOn);
  v("_sprMusicOff", _sprMusicOff);
  v("_audioClickBt", _audioClickBt);
  v("_dragWrong", _dragWrong);
  v("_levelComplete", _levelComplete);
  v("_btNext", _btNext);
  v("_drag", _drag);
  v("_soundAudio", _soundAudio);
  v("_soundDrag", _soundDrag);
  v("_musicAudio", _musicAudio);
}

void SettingsManager::Start() {
  // The sound key alone marks a first run: without it all three switches are set to 1, replacing
  // any music or vibration value already stored.
  if (!Prefs().HasKey(ConstantManager::sound)) {
    Prefs().SetInt(ConstantManager::sound, 1);
    Prefs().SetInt(ConstantManager::music, 1);
    Prefs().SetInt(ConstantManager::vibrate, 1);
  }
  UpdateMusic();
  UpdateSound();
  UpdateVibrate();
}

void SettingsManager::UpdateMusic() {
  const bool on = On(ConstantManager::music);
  Face(_btMusic, on ? _sprMusicOn : _sprMusicOff);
  Mute(_musicAudio, !on);
}

// One switch governs both the effects player and the drag player; music has its own.
void SettingsManager::UpdateSound() {
  const bool on = On(ConstantManager::sound);
  Face(_btSound, on ? _sprSoundOn : _sprSoundOff);
  Mute(_soundAudio, !on);
  Mute(_soundDrag, !on);
}

void SettingsManager::UpdateVibrate() {
  // There is no player to mute here, so the setting is kept in a field, which is only as fresh as
  // the last call.
  _isVibrateOn = On(ConstantManager::vibrate);
  Face(_btVibrate, _isVibrateOn ? _sprVibrateOn : _sprVibrateOff);
}

void SettingsManager::ClickSettings() {
  Animator* anim = _settingsAnim.get();
  if (_isSettingsOn) {
    _isSettingsOn = false;
    if (anim) anim->Play(ConstantManager::hide_settings);
  } else {
    _isSettingsOn = true;
    if (anim) anim->Play(ConstantManager::show_settings);
    // Read again at each opening, so the buttons show the stored values even if other code has
    // changed them.
    UpdateMusic();
    UpdateSound();
    UpdateVibrate();
  }
  ChangeSound(0);
}

void SettingsManager::CloseSettings() {
  // Without this check, closing a closed panel would play the hide animation again.
  if (!_isSettingsOn) return;
  _isSettingsOn = false;
  if (Animator* anim = _settingsAnim.get()) anim->Play(ConstantManager::hide_settings);
}

void SettingsManager::Flip(const char* key) {
  // |v - 1|: 0 and 1 swap; a stored value above 1 steps down by one.
  Prefs().SetInt(key, std::abs(Prefs().GetInt(key, 0) - 1));
}

void SettingsManager::ClickSound() {
  Flip(ConstantManager::sound);
  // Applied before the click effect, so switching sound on lets its own click be heard and
  // switching it off silences it.
  UpdateSound();
  ChangeSound(0);
}

void SettingsManager::ClickMusic() {
  Flip(ConstantManager::music);
  UpdateMusic();
  ChangeSound(0);
}

void SettingsManager::ClickVibrate() {
  Flip(ConstantManager::vibrate);
  UpdateVibrate();
  ChangeSound(0);
}

// Ids 0 to 3 index the clip table and share the effects player; 4 starts the drag player with the
// clip it already holds; other ids do nothing.
void SettingsManager::ChangeSound(int id) {
  const AudioClipPtr* clips[] = {&_audioClickBt, &_dragWrong, &_levelComplete, &_btNext};
  if (id >= 0 && id < 4) {
    AudioSource* effects = _soundAudio.get();
    if (!effects || effects->isPlaying()) return;  // one effect at a time: the request is dropped
    effects->clip = *clips[id];
    effects->Play();
  } else if (id == 4) {
    AudioSource* drag = _soundDrag.get();
    // A drag sound already playing is left to run, so repeated calls do not restart it.
    if (drag && !drag->isPlaying()) drag->Play();
  }
}

void SettingsManager::StopSoundDrag() {
  if (AudioSource* drag = _soundDrag.get(); drag && drag->isPlaying()) drag->Stop();
}

}  // namespace qv
