/*
 * Keeps the row of skins in step with the player's record, and turns presses into changes of the
 * record, the brush and the frame colours. OnVisible rebuilds the highlight and the unlocked state
 * from the record. After that a press on a skin goes through Choose, and a press on an unlock
 * button reaches the same Choose once the advertisement's callback runs. The pointer to the
 * selected view carries the highlight between calls.
 */
#include "ui/eraser_popup.h"

#include "erasing/eraser_brush.h"
#include "foundation/audio_manager.h"
#include "platform/core/log.h"
#include "progress/eraser_catalogue.h"
#include "progress/user_data.h"
#include "ui/rewarded_ad.h"

namespace qv {

void EraserSelectionView::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("eraserProperty", eraserProperty);
  v("buttonUnlock", buttonUnlock);
  v("layoutImage", layoutImage);
}

Button* EraserSelectionView::selectButton() const {
  Image* frame = layoutImage.get();
  return frame ? frame->GetComponent<Button>() : nullptr;
}

// Works one way: nothing here brings the unlock button back, so a skin still locked keeps the
// state it already had.
void EraserSelectionView::Unlock() {
  if (Button* unlock = buttonUnlock.get()) unlock->gameObject()->SetActive(false);
  if (Button* select = selectButton()) select->interactable = true;
}

void EraserSelectionView::Select(const Color& color) {
  if (Image* frame = layoutImage.get()) frame->color = color;
}

void EraserSelectionView::Deselect() {
  if (Image* frame = layoutImage.get()) frame->color = Color(1, 1, 1, 1);
}

void EraserPopup::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("canvasGroup", canvasGroup);
  v("selections", selections);
  v("selectedColor", selectedColor);
  v("brushController", brushController);
}

// An index outside the row is logged, while an empty slot gives null without a log line. Callers
// treat both as nothing to do.
EraserSelectionView* EraserPopup::At(int index) const {
  if (index < 0 || static_cast<size_t>(index) >= selections.size()) {
    log::Warning("EraserPopup: no skin at index {}", index);
    return nullptr;
  }
  return selections[static_cast<size_t>(index)].get();
}

void EraserPopup::OnVisible() {
  const auto& record = UserData::current;
  if (!record) return;
  selected = nullptr;
  for (const Ref<EraserSelectionView>& ref : selections) {
    EraserSelectionView* view = ref.get();
    if (!view || !view->eraserProperty) continue;
    // The first match wins, and a second view with the same id is deselected. If the recorded id
    // is not in the row, nothing is highlighted.
    if (!selected && view->eraserProperty->id == record->eraserId) selected = view;
    else view->Deselect();
  }
  if (selected) selected->Select(selectedColor);
  for (const Ref<EraserSelectionView>& ref : selections)
    if (EraserSelectionView* view = ref.get(); view && view->eraserProperty && record->EraserIsUnlocked(view->eraserProperty->id))
      view->Unlock();
}

// Deselecting comes first so that pressing the skin already selected still ends with it
// highlighted. A view without a skin takes the highlight but changes neither brush nor record.
void EraserPopup::Choose(EraserSelectionView& view) {
  if (selected) selected->Deselect();
  selected = &view;
  view.Select(selectedColor);
  if (!view.eraserProperty) return;
  if (EraseBrushController* brush = brushController.get()) brush->SetProperty(view.eraserProperty);
  if (UserData::current) UserData::current->eraserId = view.eraserProperty->id;
  UserData::Save();  // a skin chosen is kept even if the game is killed
}

void EraserPopup::SelectButtonPressed(int index) {
  AudioManager::PlaySFX(SFXId::Button);
  if (EraserSelectionView* view = At(index)) Choose(*view);
}

void EraserPopup::UnlockButtonPressed(int index) {
  AudioManager::PlaySFX(SFXId::Button);
  EraserSelectionView* view = At(index);
  if (!view) return;
  // The popup or the view may be gone when the callback runs, so it holds Refs and looks both up
  // again.
  Ref<EraserPopup> self(this);
  Ref<EraserSelectionView> target(view);
  RewardedAd::Show(
      [self, target] {
        EraserPopup* popup = self.get();
        EraserSelectionView* v = target.get();
        if (!popup || !v) return;
        RewardedAd::Count(kAdPosition);
        v->Unlock();
        popup->Choose(*v);
        auto& record = UserData::current;
        // The check keeps an id from being listed twice. Choose has saved before the id is added,
        // so the save below is what stores the unlock.
        if (record && v->eraserProperty && !record->EraserIsUnlocked(v->eraserProperty->id))
          record->unlockedEraserIds.push_back(v->eraserProperty->id);
        UserData::Save();
      },
      kAdPosition);
}

QV_REGISTER_COMPONENT(EraserSelectionView)
QV_REGISTER_COMPONENT(EraserPopup)
QV_REGISTER_OPERATION(EraserPopup, SelectButtonPressed)
QV_REGISTER_OPERATION(EraserPopup, UnlockButtonPressed)

}  // namespace qv
