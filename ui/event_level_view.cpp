/*
 * Fills the level buttons from the player's event progress and starts the level chosen. Show must
 * run before a press can close the view, since it gives each button the reference back to its
 * controller. A press writes the chosen level to the record and hands the closing of the view to
 * the main screen's transition as a callback.
 */
#include "ui/event_level_view.h"

#include "foundation/audio_manager.h"
#include "monetisation/tracker_controller.h"
#include "platform/core/log.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"

namespace qv {

QV_REGISTER_COMPONENT(EventLevelViewButton)
QV_REGISTER_COMPONENT(EventLevelViewController)
QV_REGISTER_OPERATION(EventLevelViewButton, ButtonPressed)
QV_REGISTER_OPERATION(EventLevelViewController, Show)
QV_REGISTER_OPERATION(EventLevelViewController, Close)
QV_REGISTER_OPERATION(EventLevelViewController, O)

void EventLevelViewController::Show() {
  OpenDialog(kFadeTime);
  const auto& rec = UserData::current;
  maxLevel = rec ? rec->maxLevelEvent : 1;
  currentLevel = rec ? rec->levelEvent : 1;
  Ref<EventLevelViewController> self(this);
  // Indices count from 0 and levels from 1. With a maxLevel of 3, indices 0 to 2 pass the test
  // below, which are levels 1 to 3; index 3 is level 4 and gets the unknown look.
  for (size_t i = 0; i < levelViewButtons.size(); ++i) {
    EventLevelViewButton* button = levelViewButtons[i].get();
    if (!button) continue;
    const int n = static_cast<int>(i) + 1;
    button->levelViewController = self;
    button->SetLevel(n);
    button->SetColor(n == currentLevel ? selectedColor : Color(1, 1, 1, 1));
    if (static_cast<int>(i) < maxLevel) {
      if (i < iconSprites.size()) {
        button->SetImage(iconSprites[i]);
      } else {
        // The button keeps the picture it had but still gets the unlocked frame, as the level can
        // be chosen.
        log::Error("EventLevelViewController: no icon for reached event level {} ({} icons)", n, iconSprites.size());
      }
      button->SetBtnImage(spriteButtonLevelUnlocked);
    } else {
      button->SetImage(spriteLevelUnknown);
      button->SetBtnImage(spriteButtonLevelUnknown);
    }
  }
}

void EventLevelViewController::Close() {
  AudioManager::PlaySFX(SFXId::Button);
  CloseAtOnce(kFadeTime);
}

void EventLevelViewController::O() {
  iconSprites.clear();
  for (const Ref<EventLevelViewButton>& b : levelViewButtons) {
    EventLevelViewButton* button = b.get();
    Image* icon = button ? button->image.get() : nullptr;
    // A missing button or image adds an empty sprite, so that icon i still belongs to button i.
    iconSprites.push_back(icon ? icon->sprite : SpritePtr());
  }
}

void EventLevelViewButton::ButtonPressed() {
  const auto& rec = UserData::current;
  // The highest reached level itself passes: with a maximum of 4, level 4 loads and level 5 does
  // nothing.
  if (!rec || rec->maxLevelEvent < level) return;
  CanvasController* screen = CanvasController::current();
  // Checked before anything is written, so a second press during the transition cannot change the
  // level in the record.
  if (screen && screen->IsTransitionRunning()) return;  // a level is on its way already
  AppTempData::level_event_summer = true;
  rec->levelEvent = level;
  // Copied so that the callback depends on the view alone and not on this button.
  Ref<EventLevelViewController> view = levelViewController;
  if (screen) {
    screen->PlayLoadLevelAnimation(
        [view] {
          if (EventLevelViewController* v = view.get()) v->Close();
        },
        false);
  } else {
    log::Warning("EventLevelViewButton: no main screen; event level {} is set but not loaded", level);
  }
  if (TrackerController* tracker = TrackerController::Instance()) tracker->LogEvent("select_level");
}

void EventLevelViewButton::SetLevel(int value) {
  level = value;
  if (Text* t = text.get()) t->text = std::to_string(value);
}

void EventLevelViewButton::SetImage(SpritePtr sprite) {
  if (Image* i = image.get()) i->sprite = std::move(sprite);
}

void EventLevelViewButton::SetBtnImage(SpritePtr sprite) {
  if (Image* i = btnImage.get()) i->sprite = std::move(sprite);
}

void EventLevelViewButton::SetColor(Color color) {
  if (Image* i = btnImage.get()) i->color = color;
}

}  // namespace qv
