#pragma once
// The bar and line over the loading screens while a level's files are being fetched (in the
// browser): the bytes received of the total, or that the fetch failed and is being tried again.
// Hidden whenever the level load waits for nothing, so from disk it never shows.
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "ui/main_screen.h"

namespace qv {

class TextLocalize;

class DownloadProgress : public Component {
  QV_COMPONENT(DownloadProgress)
 public:
  static constexpr const char* kFetchingKey = "level_download";
  static constexpr const char* kFailedKey = "level_download_failed";

  Ref<MainScreen> mainScreen;  // its game state names the file the level load waits for
  Ref<GameObject> panel;       // shown while it waits
  Ref<Image> bar;              // filled to received / total
  Ref<TextLocalize> label;     // kFetchingKey and the percentage, or kFailedKey

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("mainScreen", mainScreen);
    v("panel", panel);
    v("bar", bar);
    v("label", label);
  }
  void Update() override;
};

}  // namespace qv
