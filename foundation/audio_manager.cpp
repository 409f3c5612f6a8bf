/*
 * Plays effects on pooled sources and music on a dedicated one, finding clips by identifier in
 * dictionaries filled once at initialisation. PlaySFX looks up the clip, lets Spawn choose a
 * source, starts it and, unless it loops, leaves a Release routine to deactivate the source after
 * the clip's length. An active object marks a source as busy, and playing_ runs index for index
 * with audioSourcePool. The play number kept there tells a late Release whether its source has
 * been taken over meanwhile.
 */
#include "foundation/audio_manager.h"

#include <algorithm>

#include "platform/core/content.h"
#include "platform/core/log.h"

namespace qv {

void AudioManager::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("audioClipTable", audioClipTable);
  v("soundSource", soundSource);
  v("musicSource", musicSource);
  v("audioSourcePrefab", audioSourcePrefab);
  v("preSpawnCount", preSpawnCount);
  v("maxPoolSize", maxPoolSize);
}

AudioManager* AudioManager::Instance() {
  if (AudioManager* m = Existing()) return m;
  if (!Engine::Exists()) return nullptr;
  AudioManager* found = Engine::Get().FindObjectOfType<AudioManager>();
  // A caller may ask for the manager before its Awake has run, so it is registered and initialised
  // on the spot.
  if (found && found->Register()) found->Initialize();
  return found;
}

void AudioManager::Awake() {
  if (Register()) Initialize();
}

void AudioManager::Initialize() {
  // Both Awake and Instance can lead here; the guard keeps the pre-spawned sources from being
  // created twice.
  if (initialized_) return;
  initialized_ = true;
  if (!audioClipTable) {
    log::Warning("AudioManager '{}' has no audio clip table: no sound will play", name());
  } else {
    for (const SoundInfo& s : audioClipTable->soundData) {
      // The first entry for an identifier wins; later ones are reported and ignored.
      if (soundDictionary.contains(s.key)) log::Warning("SFX Id duplicate: {}", ToString(s.key));
      else soundDictionary.emplace(s.key, s.clip);
    }
    for (const MusicInfo& m : audioClipTable->musicData) {
      if (musicDictionary.contains(m.key)) log::Warning("BGM Id duplicate: {}", ToString(m.key));
      else musicDictionary.emplace(m.key, m.clip);
    }
  }
  for (int i = 0; i < preSpawnCount; ++i) NewMember();
}

// Adds a source that starts inactive, and therefore free. Both lists grow together here, which
// keeps their indices matched.
AudioSource* AudioManager::NewMember() {
  AudioSource* member = nullptr;
  if (AudioSource* prefab = audioSourcePrefab.get()) {
    member = Instantiate(prefab, &transform());
    member->gameObject()->SetActive(false);
  } else {
    GameObject* go = Engine::Get().CreateGameObject("AudioSource", &transform());
    go->SetActive(false);
    member = go->AddComponent<AudioSource>();
  }
  audioSourcePool.emplace_back(member);
  playing_.emplace_back();
  return member;
}

AudioSource* AudioManager::Spawn(bool loop) {
  // Evens out the lengths so that every pool index below is also valid in playing_.
  playing_.resize(audioSourcePool.size());
  AudioSource* member = nullptr;
  size_t at = 0, oldest = audioSourcePool.size();
  for (; at < audioSourcePool.size(); ++at) {
    AudioSource* m = audioSourcePool[at].get();
    if (!m) continue;
    if (!m->gameObject()->activeSelf()) {
      member = m;
      break;
    }
    // Looping sources are never candidates, and `oldest` equal to the pool size means none has
    // been found yet. With busy sources running plays 7, 5 (looping) and 6, the first is noted,
    // the second skipped, and the third chosen because 6 is below 7.
    if (!playing_[at].loop && (oldest == audioSourcePool.size() || playing_[at].play < playing_[oldest].play))
      oldest = at;
  }
  // The lower bound of 1 lets an empty pool create a source even when maxPoolSize is 0 or
  // negative.
  if (!member && static_cast<int>(audioSourcePool.size()) < std::max(1, maxPoolSize)) {
    member = NewMember();
    at = audioSourcePool.size() - 1;
    // SetSoundEnabled reached only the sources that existed when it ran, so one created while
    // effects are off has to be muted here.
    if (!isSoundEnabled) member->SetMute(true);
  } else if (!member && oldest < audioSourcePool.size()) {
    member = audioSourcePool[oldest].get();
    at = oldest;
    member->Stop();
  } else if (!member) {
    return nullptr;
  }
  member->gameObject()->SetActive(true);
  // The increment comes first, so real plays count from 1 and 0 stays free for a source that has
  // not played.
  playing_[at] = {++plays_, loop};
  return member;
}

template <class Id>
AudioClipPtr AudioManager::Lookup(const std::unordered_map<Id, AudioClipPtr>& table, Id key, const char* what) const {
  auto it = table.find(key);
  // An entry whose clip is null counts as missing, so callers need to test only the returned
  // pointer.
  if (it == table.end() || !it->second) {
    log::Warning("No clip for {} {}: nothing played", what, ToString(key));
    return nullptr;
  }
  return it->second;
}

AudioSource* AudioManager::PlaySFX(SFXId key, bool loop) {
  AudioManager* self = Instance();
  if (!self) {
    log::Warning("No AudioManager: SFX {} not played", ToString(key));
    return nullptr;
  }
  AudioClipPtr clip = self->Lookup(self->soundDictionary, key, "SFX");
  if (!clip) return nullptr;
  AudioSource* member = self->Spawn(loop);
  if (!member) {
    log::Warning("Every effect source loops: SFX {} not played", ToString(key));
    return nullptr;
  }
  member->clip = clip;
  member->SetLoop(loop);
  member->Play();
  // plays_ still holds the number Spawn gave to this play, and it is copied into the routine.
  if (!loop) self->StartRoutine(self->Release(Ref<AudioSource>(member), self->plays_, clip->lengthSeconds()));
  return member;
}

Routine AudioManager::Release(Ref<AudioSource> member, uint64_t play, double seconds) {
  co_await WaitForSeconds(seconds);
  AudioSource* m = member.get();
  if (!m) co_return;
  // If play 4 was cut and its source now runs play 9, the release of play 4 finds 9 and leaves the
  // source active; otherwise it would silence the newer effect.
  for (size_t i = 0; i < audioSourcePool.size() && i < playing_.size(); ++i)
    if (audioSourcePool[i].get() == m && playing_[i].play != play) co_return;  // taken over since
  m->gameObject()->SetActive(false);
}

void AudioManager::PlayBGM(BGMId key, bool forceReplay) {
  AudioManager* self = Instance();
  if (!self) {
    log::Warning("No AudioManager: BGM {} not played", ToString(key));
    return;
  }
  AudioSource* music = self->musicSource.get();
  if (!music) {
    log::Warning("AudioManager has no music source: BGM {} not played", ToString(key));
    return;
  }
  AudioClipPtr clip = self->Lookup(self->musicDictionary, key, "BGM");
  if (!clip) return;
  // Clips are compared, not identifiers, and a stopped track passes this test and starts again.
  if (music->isPlaying() && !forceReplay && music->clip == clip) return;
  music->clip = clip;
  music->Play();
}

void AudioManager::PlaySFXOneShot_Internal(SFXId key, std::function<void()> onComplete) {
  AudioClipPtr clip = Lookup(soundDictionary, key, "SFX");
  if (!clip) {
    // Whoever waits for the end (the unlock banner unmutes the music then) must still hear of it.
    if (onComplete) onComplete();
    return;
  }
  if (AudioSource* source = soundSource.get()) source->PlayOneShot(clip);
  else log::Warning("AudioManager has no sound source: SFX {} not played", ToString(key));
  // The delay depends on the clip alone, so the callback still comes when there is no sound
  // source.
  if (onComplete) Tweens().DelayedCall(clip->length(), std::move(onComplete), true);
}

void AudioManager::SetSoundEnabled(bool enabled) {
  if (enabled == isSoundEnabled) return;
  isSoundEnabled = enabled;
  for (const Ref<AudioSource>& ref : audioSourcePool)
    if (AudioSource* member = ref.get()) member->SetMute(!enabled);
  if (AudioSource* source = soundSource.get()) source->SetMute(!enabled);
}

void AudioManager::SetMusicEnabled(bool enabled) {
  if (enabled == isMusicEnabled) return;
  isMusicEnabled = enabled;
  if (AudioSource* music = musicSource.get()) music->SetMute(!enabled);
}

void AudioManager::StopEffect() {
  for (const Ref<AudioSource>& ref : audioSourcePool)
    if (AudioSource* member = ref.get()) member->Stop();
  if (AudioSource* source = soundSource.get()) source->Stop();
}

void AudioManager::StopMusic() {
  if (AudioSource* music = musicSource.get()) music->Stop();
}

void AudioManager::SetSoundPaused(bool paused) {
  AudioSource* source = soundSource.get();
  if (!source) return;
  for (const Ref<AudioSource>& ref : audioSourcePool)
    if (AudioSource* member = ref.get()) paused ? member->Pause() : member->UnPause();
  paused ? source->Pause() : source->UnPause();
}

void AudioManager::SetMusicPaused(bool paused) {
  AudioSource* music = musicSource.get();
  if (!music) return;
  paused ? music->Pause() : music->UnPause();
}

TweenHandle AudioManager::FadeMusic(float to, float duration) {
  // The callbacks hold their own reference and test it at each use, so the tween copes with a
  // music source destroyed during the fade.
  Ref<AudioSource> music = musicSource;
  if (!music) {
    log::Warning("AudioManager has no music source: nothing to fade");
    return {};
  }
  return Tweens()
      .To<float>([music] { return music ? music->volume() : 0.0f; },
                 [music](float v) {
                   if (music) music->SetVolume(v);
                 },
                 to, duration)
      .SetTarget(this)
      .SetLink([music] { return static_cast<bool>(music); });
}

TweenHandle AudioManager::FadeOut(float duration, bool stop) {
  TweenHandle t = FadeMusic(0.0f, duration);
  // Without a music source the handle is empty and there is nothing to attach the stop to.
  if (stop && !t.Empty()) {
    Ref<AudioManager> self(this);
    t.OnComplete([self] {
      if (self) self->StopMusic();
    });
  }
  return t;
}

// Changes only the volume and starts no playback. FadeOut leaves the volume at 0 and PlayBGM does
// not raise it, so a track started after a completed fade-out needs this to be heard.
TweenHandle AudioManager::FadeIn(float duration) { return FadeMusic(1.0f, duration); }

QV_REGISTER_COMPONENT(AudioManager)

}  // namespace qv
