#pragma once
// The quick eraser picker over the play screen: a row of skins, each selectable or covered by
// an unlock button that buys it with one rewarded advertisement, whatever its unlock rule.
#include <memory>
#include <vector>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "ui/main_screen.h"

namespace qv {

class EraserProperty;
class EraseBrushController;

class EraserSelectionView : public Component {
  QV_COMPONENT(EraserSelectionView)
 public:
  std::shared_ptr<EraserProperty> eraserProperty;
  Ref<Button> buttonUnlock;
  Ref<Image> layoutImage;  // the frame; a Button on its object selects the skin

  void Reflect(FieldVisitor& v) override;
  void Unlock();
  void Select(const Color& color);
  void Deselect();
  Button* selectButton() const;
};

class EraserPopup : public Component, public QuickEraserPopup {
  QV_COMPONENT(EraserPopup)
 public:
  Ref<CanvasGroup> canvasGroup;
  std::vector<Ref<EraserSelectionView>> selections;
  Color selectedColor{1, 0.75f, 0.3f, 1};
  Ref<EraseBrushController> brushController;

  EraserSelectionView* selected = nullptr;

  static constexpr const char* kAdPosition = "unlock_eraser_popup";

  void Reflect(FieldVisitor& v) override;

  void OnVisible() override;
  void SelectButtonPressed(int index);
  void UnlockButtonPressed(int index);

 private:
  EraserSelectionView* At(int index) const;
  void Choose(EraserSelectionView& view);
};

}  // namespace qv
