#include "ui/level_view.h"

#include <algorithm>

#include "foundation/audio_manager.h"
#include "monetisation/tracker_controller.h"
#include "platform/core/log.h"
#include "progress/level_progress.h"
#include "progress/user_data.h"
#include "ui/canvas_controller.h"

namespace qv {

QV_REGISTER_COMPONENT(LevelViewButton)
QV_REGISTER_COMPONENT(LevelViewController)
QV_REGISTER_OPERATION(LevelViewButton, ButtonPressed)
QV_REGISTER_OPERATION(LevelViewController, Show)
QV_REGISTER_OPERATION(LevelViewController, Close)

// ---- the grid ------------------------------------------------------------------------------

int LevelViewController::RowsFor(int count, int perRow) {
  if (count <= 0 || perRow <= 0) return 0;
  return count / perRow + (count % perRow ? 1 : 0);
}

int LevelViewController::LevelCountOf(DataAsset& table) {
  // The table's type lives a floor above the screens; its fields are read the generic way.
  SaveContext ctx;
  const Json fields = WriteFields(table, ctx);
  auto it = fields.find("subIndices");
  if (it == fields.end() || !it->is_array()) {
    log::Error("LevelViewController: the level table {} has no subIndices; no level to show", table.assetPath);
    return 0;
  }
  return static_cast<int>(it->size());
}

void LevelViewController::Awake() {
  levelCount = levelMetaData ? LevelCountOf(*levelMetaData) : 0;
  if (!levelMetaData) log::Error("LevelViewController: no level table");
  RectTransform* content = contentRectTransform.get();
  if (!content) {
    log::Error("LevelViewController: no content rectangle; the grid is not sized");
    return;
  }
  contentSize = content->sizeDelta;
  rowCount = RowsFor(levelCount, levelPerRow);
  pad_h_edge = (contentSize.x - box_w * static_cast<float>(levelPerRow) - pad_h * static_cast<float>(levelPerRow - 1)) * 0.5f;
  pad_v_edge = pad_v;
  contentHeight = 2 * pad_v + box_h * static_cast<float>(rowCount) + pad_v * static_cast<float>(rowCount - 1) + 175;
  content->sizeDelta = Vec2(contentSize.x, contentHeight);
}

void LevelViewController::Show() {
  Ref<LevelViewController> self(this);
  const auto& rec = UserData::current;
  const int maxLevel = rec ? rec->maxLevel : 1;
  const int current = rec ? rec->level : 1;
  // Ticks up to the highest main-track level won; above it dimmed, still open as the record allows.
  const int won = LevelProgress::HighestWon();
  for (const Ref<LevelViewButton>& b : levelViewButtons)
    if (LevelViewButton* button = b.get()) {
      button->levelViewController = self;
      const int n = button->level;
      const Color face = n == current ? selectColor : n > maxLevel ? lockColor : n > won ? aheadColor : unlockColor;
      button->ShowProgress(n <= won, n == current, face);
      button->transform().localScale = Vec3(n == current ? currentScale : 1.0f, n == current ? currentScale : 1.0f, 1);
    }
  OpenDialog(kFadeTime);
  ScrollToLevel(current);
}

void LevelViewController::ScrollToLevel(int level) {
  RectTransform* content = contentRectTransform.get();
  Transform* parent = content ? content->transform().parent() : nullptr;
  ScrollRect* scroll = parent ? parent->gameObject()->GetComponent<ScrollRect>() : nullptr;
  auto* viewport = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  if (!scroll || !viewport || levelPerRow <= 0) return;
  // The row of the level second from the top, so that the rows above show there is more up
  // there; as far as the grid lets it go.
  const int row = std::max(0, std::max(0, level - 1) / levelPerRow - 1);
  const float scrollable = contentHeight - viewport->rect().height;
  scroll->StopMovement();
  if (scrollable <= 0) return;
  const float offset = std::clamp(static_cast<float>(row) * (box_h + pad_v), 0.0f, scrollable);
  scroll->SetVerticalNormalizedPosition(1.0f - offset / scrollable);
}

void LevelViewController::Close() {
  AudioManager::PlaySFX(SFXId::Button);
  CloseAtOnce(kFadeTime);
}

// ---- one button ----------------------------------------------------------------------------

void LevelViewButton::ButtonPressed() {
  const auto& rec = UserData::current;
  if (!rec || rec->maxLevel < level) return;
  CanvasController* screen = CanvasController::current();
  if (screen && screen->IsTransitionRunning()) return;  // a level is on its way already
  AppTempData::level_event_summer = false;
  rec->level = level;
  Ref<LevelViewController> view = levelViewController;
  if (screen) {
    screen->PlayLoadLevelAnimation(
        [view] {
          if (LevelViewController* v = view.get()) v->Close();
        },
        false);
  } else {
    log::Warning("LevelViewButton: no main screen; level {} is set but not loaded", level);
  }
  if (TrackerController* tracker = TrackerController::Instance()) tracker->LogEvent("select_level");
}

void LevelViewButton::SetLevel(int value) {
  level = value;
  if (Text* t = text.get()) t->text = std::to_string(value);
}

void LevelViewButton::SetImage(SpritePtr sprite) {
  if (Image* i = image.get()) i->sprite = std::move(sprite);
}

void LevelViewButton::SetColor(Color color) {
  if (Image* i = btnImage.get()) i->color = color;
}

void LevelViewButton::ShowProgress(bool won, bool current, Color face) {
  SetColor(face);
  if (Text* t = text.get()) t->color.a = face.a;
  if (Image* i = tick.get()) i->gameObject()->SetActive(won && !current);
}

}  // namespace qv
