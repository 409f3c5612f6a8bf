// WAV decoding.
#include <cstddef>
#include <cstdint>
#include <span>

#include "fuzz/fuzz_support.h"
#include "platform/audio/audio.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Scratch();
  // The clip is not kept; the input only has to get through decoding without a crash.
  qv::AudioClip::DecodeWav(std::span<const std::uint8_t>(data, size), "fuzz.wav");
  return 0;
}
