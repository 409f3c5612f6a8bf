// The tab-separated text table.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "foundation/localize.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/engine.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  qv::fuzz::Scratch();
  static qv::Engine engine;
  // Engine and manager are built once and reused, so each input's table is built over the one
  // before it. The lookup below needs at least one row, hence its check for empty data.
  static qv::LocalizeManager* manager = engine.CreateGameObject("loc")->AddComponent<qv::LocalizeManager>();
  manager->BuildLanguageData(std::string_view(reinterpret_cast<const char*>(data), size), "fuzz.tsv");
  manager->SetCurrentLanguage(qv::LanguageType::FRENCH);
  if (!manager->data().empty()) manager->GetText(manager->data().front().front());
  return 0;
}
