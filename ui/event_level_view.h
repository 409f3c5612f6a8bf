#pragma once
// The event track's level select: one button per event level, numbered in array order; reached
// levels show their icon on the unlocked frame, the others a question mark on a grey frame, and
// the level being played has the selected colour. Choosing a reached level switches play to the
// event track at that level and loads it through the main screen's level transition.
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"
#include "ui/dialogs.h"
#include "ui/main_screen.h"

namespace qv {

class EventLevelViewController;

class EventLevelViewButton : public Component {
  QV_COMPONENT(EventLevelViewButton)
 public:
  Ref<Text> text;
  Ref<Image> btnImage;
  Ref<Image> image;
  Ref<RectTransform> rectTransform;
  int level = 1;
  Ref<EventLevelViewController> levelViewController;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("text", text);
    v("btnImage", btnImage);
    v("image", image);
    v("rectTransform", rectTransform);
    v("level", level);
  }
  void ButtonPressed();
  void SetLevel(int value);
  void SetImage(SpritePtr sprite);
  void SetBtnImage(SpritePtr sprite);
  void SetColor(Color color);
};

// Opens and closes as the dialogs do (no dimming image: it covers the screen).
class EventLevelViewController : public Dialog, public EventLevelSelect {
  QV_COMPONENT(EventLevelViewController)
 public:
  Color selectedColor{1, 0.7490196f, 0.9137255f, 1};
  std::vector<Ref<EventLevelViewButton>> levelViewButtons;
  std::vector<SpritePtr> iconSprites;
  SpritePtr spriteLevelUnknown;
  SpritePtr spriteButtonLevelUnknown;
  SpritePtr spriteButtonLevelUnlocked;
  int maxLevel = 1;
  int currentLevel = 1;

  static constexpr float kFadeTime = 0.2f;

  void Reflect(FieldVisitor& v) override {
    Dialog::Reflect(v);
    v("selectedColor", selectedColor);
    v("levelViewButtons", levelViewButtons);
    v("iconSprites", iconSprites);
    v("spriteLevelUnknown", spriteLevelUnknown);
    v("spriteButtonLevelUnknown", spriteButtonLevelUnknown);
    v("spriteButtonLevelUnlocked", spriteButtonLevelUnlocked);
  }

  void Show() override;
  void Close();
  // Authoring: takes the icons the buttons show now as iconSprites, before Show replaces those
  // of levels not reached.
  void O();
};

}  // namespace qv
