#pragma once
// The desktop has no store app: a page the store would open shows for a few seconds as a small
// notice over the game (its address under a localised line), so a press of a store control is
// never silent.
#include <string>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"

namespace qv {

class StoreNotice : public Component {
  QV_COMPONENT(StoreNotice)
 public:
  Ref<CanvasGroup> canvasGroup;
  Ref<Text> urlText;
  float showTime = 3;

  static constexpr float kFadeTime = 0.2f;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("canvasGroup", canvasGroup);
    v("urlText", urlText);
    v("showTime", showTime);
  }
  void Awake() override;
  void OnDestroy() override;
  void Show(const std::string& url);

 private:
  Routine Hide(std::uint64_t shownAt);
  std::uint64_t shown_ = 0;
};

}  // namespace qv
