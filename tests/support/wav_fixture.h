/*
 * Assembles a WAV file in a byte vector from a WavSpec and sample bytes that Le16 or LeF32 have
 * encoded. MakeWav appends the chunks in order and fills in the total size at the end. The payload
 * is taken as it is, so its encoding has to match the format and bits of the spec.
 */
#pragma once
// Builds small WAV files in memory for the decoder tests.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace qv::test {

struct WavSpec {
  int format = 1;  // 1 PCM, 3 float
  int channels = 1;
  int rate = 22050;
  int bits = 16;
  bool extensible = false;   // WAVE_FORMAT_EXTENSIBLE header carrying `format`
  bool oddChunk = false;     // an odd-sized chunk (with its pad byte) before the data
};

// Low byte first, and bits above the lower 16 are dropped: 22050 is 0x5622 and becomes 22 56.
inline void Put16(std::vector<std::uint8_t>& b, std::uint32_t v) {
  b.push_back(v & 0xFF);
  b.push_back((v >> 8) & 0xFF);
}
inline void Put32(std::vector<std::uint8_t>& b, std::uint32_t v) {
  Put16(b, v & 0xFFFF);
  Put16(b, v >> 16);
}
// Copies exactly four characters, so the tag must have at least that many.
inline void PutTag(std::vector<std::uint8_t>& b, const char* tag) { b.insert(b.end(), tag, tag + 4); }

inline std::vector<std::uint8_t> Le16(const std::vector<std::int16_t>& v) {
  std::vector<std::uint8_t> b;
  for (auto s : v) Put16(b, static_cast<std::uint16_t>(s));
  return b;
}
inline std::vector<std::uint8_t> LeF32(const std::vector<float>& v) {
  std::vector<std::uint8_t> b;
  for (float f : v) {
    std::uint32_t u;
    // Copies the bit pattern without converting the value: 1.0 becomes 0x3F800000.
    std::memcpy(&u, &f, 4);
    Put32(b, u);
  }
  return b;
}

inline std::vector<std::uint8_t> MakeWav(const WavSpec& s, const std::vector<std::uint8_t>& payload) {
  std::vector<std::uint8_t> b;
  PutTag(b, "RIFF");
  // Holds the place of the total size until the length is known.
  Put32(b, 0);
  PutTag(b, "WAVE");
  PutTag(b, "fmt ");
  Put32(b, s.extensible ? 40 : 16);
  Put16(b, s.extensible ? 0xFFFE : s.format);
  Put16(b, s.channels);
  Put32(b, s.rate);
  // Bytes for one sample of every channel: 2 channels of 16 bits give 4.
  int block = s.channels * s.bits / 8;
  Put32(b, s.rate * block);
  Put16(b, block);
  Put16(b, s.bits);
  if (s.extensible) {
    // Size of the extension that follows: 16 + 2 + 22 makes the 40 announced above.
    Put16(b, 22);
    Put16(b, s.bits);
    Put32(b, 0);
    Put16(b, s.format);  // sub-format GUID: format code, then the fixed tail
    const std::uint8_t tail[14] = {0x00, 0x00, 0x00, 0x00, 0x10, 0x00, 0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};
    b.insert(b.end(), tail, tail + 14);
  }
  if (s.oddChunk) {
    PutTag(b, "LIST");
    // The size says 3 although four bytes follow, because the pad byte is not counted.
    Put32(b, 3);
    b.insert(b.end(), {'a', 'b', 'c', 0});
  }
  PutTag(b, "data");
  Put32(b, static_cast<std::uint32_t>(payload.size()));
  b.insert(b.end(), payload.begin(), payload.end());
  if (payload.size() & 1) b.push_back(0);
  // The size leaves out the tag and the size field itself, 8 bytes.
  std::uint32_t riff = static_cast<std::uint32_t>(b.size() - 8);
  std::memcpy(b.data() + 4, &riff, 4);
  return b;
}

}  // namespace qv::test
