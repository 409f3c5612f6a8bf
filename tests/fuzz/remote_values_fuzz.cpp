// A remote-values body, fetched from a file, activated and read as each type.
#include <cstddef>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/core/main_thread.h"
#include "platform/services/remote_config.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const auto file = qv::fuzz::Scratch() / "remote.json";
  qv::fuzz::WriteFile(file, data, size);
  qv::LocalRemoteConfig config(file.string());
  config.SetDefaults({{"level", 1}, {"name", "x"}});
  config.Fetch(0, [](qv::TaskStatus) {});
  // Runs whatever the fetch queued for the main thread before Activate is called.
  qv::DrainMainThreadQueue();
  config.Activate();
  // The first two keys have defaults, a number and a text, so reading every key as every type also
  // covers conversions that do not match the stored type.
  for (const char* key : {"level", "name", "forceAds_LevelStart", ""}) {
    const qv::ConfigValue v = config.GetValue(key);
    v.AsDouble(), v.AsLong(), v.AsString(), v.Describe();
  }
  return 0;
}
