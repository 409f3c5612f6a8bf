// prefs.json on disk, read at start-up and written back.
#include <cstddef>
#include <cstdint>
#include <filesystem>

#include "fuzz/fuzz_support.h"
#include "platform/services/prefs.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto dir = qv::fuzz::Scratch() / "prefs";
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  qv::fuzz::WriteFile(dir / "prefs.json", data, size);
  {
    qv::FilePrefs prefs(dir);
    prefs.SetInt("level", prefs.GetInt("level", 1));
    prefs.Flush();
  }
  qv::FilePrefs again(dir);  // what was written back must read
  return 0;
}
