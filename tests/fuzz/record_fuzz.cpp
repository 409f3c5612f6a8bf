// The player record's text as prefs.json stores it.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz/fuzz_support.h"
#include "progress/user_data.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Scratch();
  std::vector<std::string> problems;
  // Text that gives no record ends here. A record that parses must also survive its post-load step
  // and being turned back into text.
  if (auto record = qv::UserData::FromJsonText(std::string(reinterpret_cast<const char*>(data), size), &problems)) {
    record->OnAfterDeserialize();
    record->ToJsonText();
  }
  return 0;
}
