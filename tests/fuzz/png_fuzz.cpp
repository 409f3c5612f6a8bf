// PNG decoding.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/render/image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Scratch();
  // The decoded result is ignored; only a crash or escaping exception counts.
  qv::DecodePng(data, size, "fuzz.png");
  return 0;
}
