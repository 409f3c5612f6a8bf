/*
 * Polls once a frame for the name of the content the level load awaits, and while there is one
 * keeps the panel shown with the fetch's fraction and text.
 */
#include "ui/download_progress.h"

#include <string>

#include "foundation/localize.h"
#include "platform/core/content_source.h"

namespace qv {

QV_REGISTER_COMPONENT(DownloadProgress)

void DownloadProgress::Update() {
  MainScreen* screen = mainScreen.get();
  const GameState* state = screen ? screen->gameState.get() : nullptr;
  const bool waiting = state && !state->awaitedContent.empty();
  GameObject* shown = panel.get();
  if (shown && shown->activeSelf() != waiting) shown->SetActive(waiting);
  if (!waiting) return;

  const ContentFetch fetch = Contents().Status(state->awaitedContent);
  if (Image* fill = bar.get()) fill->fillAmount = fetch.fraction();
  if (TextLocalize* line = label.get()) {
    const bool failed = fetch.state == ContentFetch::State::Failed;
    const char* key = failed ? kFailedKey : kFetchingKey;
    if (line->key != key) {
      line->key = key;
      line->UpdateTextAndFont();
    }
    // The cast truncates, so a fraction of 0.429 reads " 42%". A failed fetch clears the number,
    // leaving its line without a stale percentage.
    line->SetPostFix(failed ? "" : " " + std::to_string(static_cast<int>(fetch.fraction() * 100)) + "%");
  }
}

}  // namespace qv
