#pragma once
// Plays the game's effects and music by identifier. Effects come from a pool of reusable
// sources (a member is free while its object is inactive) of at most `maxPoolSize`; when all
// are busy the effect started longest ago gives way. One-shots that report their end go
// to `soundSource`, music to `musicSource`. One manager for the whole process: it survives scene
// changes and later managers remove themselves.
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "foundation/audio_data_pool.h"
#include "foundation/singleton.h"
#include "platform/audio/audio_source.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"

namespace qv {

class AudioManager : public SingletonComponent<AudioManager> {
  QV_COMPONENT(AudioManager)
 public:
  // Authored.
  std::shared_ptr<AudioDataPool> audioClipTable;
  Ref<AudioSource> soundSource;
  Ref<AudioSource> musicSource;
  Ref<AudioSource> audioSourcePrefab;  // template of the pool members; a plain source when none
  int preSpawnCount = 0;
  int maxPoolSize = 16;  // sources in the pool at most (a burst of effects cannot grow it further)

  // Run-time.
  std::vector<Ref<AudioSource>> audioSourcePool;  // in creation order
  std::unordered_map<SFXId, AudioClipPtr> soundDictionary;
  std::unordered_map<BGMId, AudioClipPtr> musicDictionary;
  bool isMusicEnabled = true;
  bool isSoundEnabled = true;

  // The registered manager; when none lives, the first one found is registered (a manager is
  // never created on demand). nullptr when there is no manager at all.
  static AudioManager* Instance();

  // Plays `key` on a pool member and returns it. A non-looping member is free again after the
  // clip's length; a looping one belongs to the caller. With the pool full and busy, the
  // non-looping effect started first is cut for it. nullptr (logged) without a manager, a clip
  // for `key`, or a member that may be taken (all looping).
  static AudioSource* PlaySFX(SFXId key, bool loop = false);
  // Plays the track on the music source unless that very track is already playing.
  static void PlayBGM(BGMId key, bool forceReplay = false);

  // One-shot on `soundSource`; `onComplete` runs once the clip's length has passed in real time,
  // whether or not effects are muted.
  void PlaySFXOneShot_Internal(SFXId key, std::function<void()> onComplete = {});

  void SetSoundEnabled(bool enabled);
  bool IsSoundEnabled() const { return isSoundEnabled; }
  void SetMusicEnabled(bool enabled);
  bool IsMusicEnabled() const { return isMusicEnabled; }

  void StopEffect();  // members stay busy until their release time
  void StopMusic();
  void SetSoundPaused(bool paused);
  void SetMusicPaused(bool paused);

  // Music volume to 0 (and then a stop when `stop`) or to 1 over `duration` seconds. An empty
  // handle without a music source.
  TweenHandle FadeOut(float duration, bool stop = false);
  TweenHandle FadeIn(float duration);

  void Reflect(FieldVisitor& v) override;
  void Awake() override;

 private:
  void Initialize();
  AudioSource* NewMember();
  AudioSource* Spawn(bool loop);
  template <class Id>
  AudioClipPtr Lookup(const std::unordered_map<Id, AudioClipPtr>& table, Id key, const char* what) const;
  Routine Release(Ref<AudioSource> member, uint64_t play, double seconds);
  TweenHandle FadeMusic(float to, float duration);

  bool initialized_ = false;
  // Per member of audioSourcePool: the number of the play it runs (0: none yet) and whether it
  // loops. A release of an earlier play leaves a member that was taken over alone.
  struct Playing {
    uint64_t play = 0;
    bool loop = false;
  };
  std::vector<Playing> playing_;
  uint64_t plays_ = 0;
};

}  // namespace qv
