#pragma once
// Sound effect and music identifiers and the authored table that maps them to clips
// (content/sounds/audio_data_pool.json).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/core/content.h"

namespace qv {

enum class SFXId : std::int32_t {
  Erase_Complete = 0,
  Erase_Failed = 1,
  Button = 2,
  Erase_Loop = 3,
  ClaimReward = 4,
  UnlockEraser = 5,
};

enum class BGMId : std::int32_t {
  BGM = 0,
};

// Enumeration names ("Erase_Complete"); a value outside the enumeration reads as its number.
std::string ToString(SFXId id);
std::string ToString(BGMId id);

struct SoundInfo {
  SFXId key{};
  AudioClipPtr clip;
  void Reflect(FieldVisitor& v) {
    v("key", key);
    v("clip", clip);
  }
};

struct MusicInfo {
  BGMId key{};
  AudioClipPtr clip;
  void Reflect(FieldVisitor& v) {
    v("key", key);
    v("clip", clip);
  }
};

class AudioDataPool : public DataAsset {
  QV_DATA_ASSET(AudioDataPool)
 public:
  std::vector<SoundInfo> soundData;
  std::vector<MusicInfo> musicData;

  void Reflect(FieldVisitor& v) override {
    v("soundData", soundData);
    v("musicData", musicData);
  }
};

}  // namespace qv
