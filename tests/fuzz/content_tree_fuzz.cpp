// A content file's object tree: parsed, built into the scene, then removed.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz/fuzz_support.h"
#include "platform/core/content.h"
#include "platform/core/json_parse.h"

// The engine is kept between inputs, so the built roots are destroyed before the next one. The two
// caught exceptions are the expected ways to reject an input; another type would escape and end
// the run.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Scratch();
  static qv::Engine engine;
  try {
    const qv::Json tree = qv::ParseJson(std::string_view(reinterpret_cast<const char*>(data), size));
    for (qv::GameObject* root : qv::BuildFromJson(tree, "fuzz.json", engine.ActiveScene(), nullptr))
      engine.DestroyImmediate(root);
  } catch (const qv::JsonParseError&) {
  } catch (const qv::ContentError&) {
  }
  engine.Step(1.0 / 60);
  return 0;
}
