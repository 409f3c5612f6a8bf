// WAV decoding, the clip cache and the clip field codec.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/audio/audio.h"
#include "platform/core/content.h"
#include "platform/core/log.h"

namespace qv {

// A rate that is not positive becomes 44100, which keeps lengthSeconds() from dividing by zero,
// and a channel count other than 2 is treated as mono.
AudioClip::AudioClip(std::string name, int frequency, int channels, std::vector<float> interleaved)
    : name_(std::move(name)),
      frequency_(frequency > 0 ? frequency : 44100),
      channels_(channels == 2 ? 2 : 1),
      samples_(std::move(interleaved)) {
  // Only whole frames are kept: 5 stereo samples make 2 frames and the fifth sample is cut off, so
  // the mixer can read both channels of any frame below frames_.
  frames_ = static_cast<std::int64_t>(samples_.size()) / channels_;
  samples_.resize(static_cast<size_t>(frames_ * channels_));
}

namespace {

// The top byte is made unsigned before the shift, since a byte of 128 or more moved up by 24 would
// not fit a signed int.
std::uint32_t U32(const std::uint8_t* p) { return p[0] | (p[1] << 8) | (p[2] << 16) | (std::uint32_t(p[3]) << 24); }
std::uint16_t U16(const std::uint8_t* p) { return static_cast<std::uint16_t>(p[0] | (p[1] << 8)); }

constexpr std::uint16_t kFormatPcm = 1, kFormatFloat = 3, kFormatExtensible = 0xFFFE;

// Scales one little-endian sample to the clip's float range. In 8 bits, 0 gives -1, 128 gives 0
// and 255 gives 127/128.
float ReadSample(const std::uint8_t* p, int bits, bool isFloat) {
  switch (bits) {
    case 8: return (static_cast<int>(p[0]) - 128) / 128.0f;  // 8-bit WAV is unsigned
    case 16: return static_cast<std::int16_t>(U16(p)) / 32768.0f;
    case 24: {
      // The three bytes go into the top of a 32-bit word and are shifted back down, which copies
      // the sign bit: FF FF FF becomes FFFFFF00 and then -1.
      std::int32_t v = static_cast<std::int32_t>((p[0] << 8) | (p[1] << 16) | (std::uint32_t(p[2]) << 24)) >> 8;
      return v / 8388608.0f;
    }
    default: {
      std::uint32_t u = U32(p);
      if (isFloat) {
        float f;
        std::memcpy(&f, &u, 4);
        // A NaN or infinity becomes silence, so one bad sample cannot spoil the whole mix.
        return std::isfinite(f) ? std::clamp(f, -1.0f, 1.0f) : 0.0f;
      }
      return static_cast<float>(static_cast<std::int32_t>(u) / 2147483648.0);
    }
  }
}

}  // namespace

// Walks all chunks first and validates afterwards, so the format chunk may also follow the data;
// if a chunk kind occurs twice, the last one counts.
std::shared_ptr<AudioClip> AudioClip::DecodeWav(std::span<const std::uint8_t> b, const std::string& name) {
  auto fail = [&](const std::string& why) -> std::shared_ptr<AudioClip> {
    log::Error("Audio clip '{}' not loaded: {}", name, why);
    return nullptr;
  };
  if (b.size() < 12 || std::memcmp(b.data(), "RIFF", 4) != 0 || std::memcmp(b.data() + 8, "WAVE", 4) != 0)
    return fail("not a RIFF/WAVE file");

  bool haveFormat = false;
  std::uint16_t format = 0, channels = 0, blockAlign = 0, bits = 0;
  std::uint32_t rate = 0;
  const std::uint8_t* data = nullptr;
  size_t dataSize = 0;

  size_t at = 12;
  while (at + 8 <= b.size()) {
    const std::uint8_t* chunk = b.data() + at;
    size_t size = U32(chunk + 4);
    size_t avail = b.size() - at - 8;
    if (std::memcmp(chunk, "fmt ", 4) == 0) {
      // A format chunk that is cut short is fatal, unlike sample data, of which the part present
      // can still be played.
      if (size < 16 || size > avail) return fail("broken format chunk");
      const std::uint8_t* f = chunk + 8;
      format = U16(f);
      channels = U16(f + 2);
      rate = U32(f + 4);
      blockAlign = U16(f + 12);
      bits = U16(f + 14);
      if (format == kFormatExtensible) {
        if (size < 40) return fail("broken extensible format chunk");
        format = U16(f + 24);  // first two bytes of the sub-format GUID
      }
      haveFormat = true;
    } else if (std::memcmp(chunk, "data", 4) == 0) {
      if (size > avail) {
        log::Warning("Audio clip '{}': data chunk cut short ({} of {} bytes), using what is there", name, avail, size);
        size = avail;
      }
      data = chunk + 8;
      dataSize = size;
    }
    if (size > avail) break;  // a trailing chunk cut short: nothing after it
    // Chunks are padded to an even length: a 7-byte chunk takes 8 + 7 + 1 = 16 bytes.
    at += 8 + size + (size & 1);
  }

  if (!haveFormat) return fail("no format chunk");
  if (!data) return fail("no data chunk");
  if (format != kFormatPcm && format != kFormatFloat) return fail(fmt::format("unsupported encoding {} (PCM or float only)", format));
  if (channels != 1 && channels != 2) return fail(fmt::format("{} channels (mono or stereo only)", channels));
  if (rate < 1000 || rate > 384000) return fail(fmt::format("sample rate {} Hz out of range", rate));
  bool isFloat = format == kFormatFloat;
  if (isFloat ? bits != 32 : (bits != 8 && bits != 16 && bits != 24 && bits != 32))
    return fail(fmt::format("{}-bit samples not supported", bits));
  int bytes = bits / 8;
  // This match also guarantees that blockAlign is not zero for the division below.
  if (blockAlign != channels * bytes) return fail(fmt::format("block size {} does not match {} x {}-bit", blockAlign, channels, bits));

  // An incomplete last block is dropped: 10 bytes in 4-byte blocks give 2 frames.
  size_t frames = dataSize / blockAlign;
  if (frames == 0) return fail("no samples");
  std::vector<float> out(frames * channels);
  for (size_t i = 0; i < out.size(); ++i) out[i] = ReadSample(data + i * bytes, bits, isFloat);
  return std::make_shared<AudioClip>(name, static_cast<int>(rate), channels, std::move(out));
}

// The cache holds weak pointers, so it never keeps a clip alive by itself. The key is the file
// string exactly as given, and a cache hit keeps the content path of the load that created the
// clip. The lock is not held while the file is read and decoded.
std::shared_ptr<AudioClip> AudioClip::Load(const std::string& file, const std::string& contentPath) {
  static std::mutex mutex;
  static std::unordered_map<std::string, std::weak_ptr<AudioClip>> cache;
  {
    std::lock_guard lock(mutex);
    if (auto it = cache.find(file); it != cache.end())
      if (auto clip = it->second.lock()) return clip;
  }
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    log::Error("Audio clip '{}' not loaded: cannot read the file", file);
    return nullptr;
  }
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto decoded = DecodeWav(bytes, file);
  if (!decoded) return nullptr;
  auto clip = decoded;
  // Decoding used the full file name for its messages; the finished clip carries the bare stem,
  // "button" for "sounds/button.wav".
  clip->name_ = std::filesystem::path(file).stem().string();
  clip->path_ = contentPath.empty() ? file : contentPath;
  std::lock_guard lock(mutex);
  cache[file] = clip;
  return clip;
}

namespace {
// Clip fields in content load through the asset cache, by path under the content folder.
const bool registered = [] {
  Assets::RegisterLoader<AudioClip>([](const std::string& rel, const std::string& full) {
    auto clip = AudioClip::Load(full, rel);
    // Load reports failure as a null pointer after logging the cause; the asset loader turns that
    // into an exception.
    if (!clip) throw ContentError(rel + ": not a playable WAV file");
    return clip;
  });
  return true;
}();
}  // namespace

}  // namespace qv
