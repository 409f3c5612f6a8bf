/*
 * Awake hides the group and registers Show as the store page listener, which OnDestroy clears;
 * Show fades the notice in and starts the routine that fades it out.
 */
#include "ui/store_notice.h"

#include "platform/services/store.h"

namespace qv {

QV_REGISTER_COMPONENT(StoreNotice)

void StoreNotice::Awake() {
  Ref<StoreNotice> self(this);
  SetStorePageListener([self](const std::string& url) {
    if (StoreNotice* n = self.get()) n->Show(url);
  });
  if (CanvasGroup* g = canvasGroup.get()) {
    g->alpha = 0;
    g->blocksRaycasts = false;
  }
}

void StoreNotice::OnDestroy() { SetStorePageListener({}); }

void StoreNotice::Show(const std::string& url) {
  if (Text* t = urlText.get()) t->text = url;
  CanvasGroup* g = canvasGroup.get();
  if (!g) return;
  Tweens().Kill(g);
  UiTweens::Fade(*g, 1, kFadeTime);
  // With showTime 3, pages at 0 s and 2 s leave the first Hide holding 1 against shown_ 2, so only
  // the second fades it out.
  StartRoutine(Hide(++shown_));
}

Routine StoreNotice::Hide(std::uint64_t shownAt) {
  co_await WaitForSecondsRealtime(showTime);
  if (shownAt != shown_) co_return;  // a later page keeps it up
  if (CanvasGroup* g = canvasGroup.get()) UiTweens::Fade(*g, 0, kFadeTime);
}

}  // namespace qv
