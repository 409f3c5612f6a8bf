/*
 * Runs the level select grid: sizes the scrolling content from the level table, colours each
 * button by the player's progress, and streams preview pictures in and out as rows near the view.
 * Awake has to compute the row count first; until then RowsInView reports false and nothing is
 * loaded. Show gives the buttons their colours and a reference back to the controller, scrolls to
 * the current level and loads the first previews, and Update carries on frame by frame. A pressed
 * button writes its level into the user record and lets the main screen's transition close the
 * view.
 */
#include "ui/level_view.h"

#include <algorithm>
#include <cmath>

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
  // The division is rounded up so that a part-filled last row counts: 9 levels at 4 a row give 2 +
  // 1 = 3. Zero or negative input gives 0, which also rules out a zero divisor.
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
  // Centres the columns by halving the width left over after the boxes and the gaps between them.
  // At a width of 1080 with the default sizes that is (1080 - 768 - 108) / 2 = 102.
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
      // The first match wins, so the current level keeps its colour even above maxLevel. With
      // current 5, won 9 and maxLevel 12, level 5 gets selectColor, 7 unlockColor, 11 aheadColor
      // and 13 lockColor.
      const Color face = n == current ? selectColor : n > maxLevel ? lockColor : n > won ? aheadColor : unlockColor;
      const Color tint = n > maxLevel ? lockTint : n > won && n != current ? aheadColor : Color(1, 1, 1, 1);
      button->ShowProgress(n <= won, n == current, face, tint);
      button->transform().localScale = Vec3(n == current ? currentScale : 1.0f, n == current ? currentScale : 1.0f, 1);
    }
  OpenDialog(kFadeTime);
  // Scrolling comes before streaming because StreamThumbnails picks its rows from the content's
  // position.
  ScrollToLevel(current);
  StreamThumbnails(thumbnailsPerFrame);
}

void LevelViewController::Update() { StreamThumbnails(thumbnailsPerFrame); }

bool LevelViewController::RowsInView(int& first, int& last) const {
  RectTransform* content = contentRectTransform.get();
  Transform* parent = content ? content->transform().parent() : nullptr;
  auto* viewport = parent ? parent->gameObject()->GetComponent<RectTransform>() : nullptr;
  const float pitch = box_h + pad_v;
  if (!viewport || rowCount <= 0 || pitch <= 0) return false;
  // The content hangs from the view's top edge; its anchored Y is how far it has moved up.
  const float top = content->EffectiveAnchoredPosition().y - pad_v_edge;
  const float bottom = top + viewport->rect().height;
  // Rows repeat every 208 + 60 = 268 at the default sizes. With top 540 and a view 1000 high,
  // first is floor(2.01) = 2 and last is floor(5.75) = 5. At the very top of the grid top is
  // negative, and the clamp brings it back to row 0.
  first = std::clamp(static_cast<int>(std::floor(top / pitch)), 0, rowCount - 1);
  last = std::clamp(static_cast<int>(std::floor(bottom / pitch)), 0, rowCount - 1);
  return true;
}

int LevelViewController::StreamThumbnails(int budget) {
  int first = 0, last = 0;
  if (levelPerRow <= 0 || !RowsInView(first, last)) return 0;
  const float middle = 0.5f * static_cast<float>(first + last);
  std::vector<std::pair<float, LevelViewButton*>> wanted;
  for (const Ref<LevelViewButton>& b : levelViewButtons) {
    LevelViewButton* button = b.get();
    if (!button) continue;
    const int row = std::max(0, button->level - 1) / levelPerRow;
    // Loading reaches one row past the view, but release waits until a row is more than keepRows
    // away, so small scrolls back and forth do not reload. With rows 2 to 5 in view, rows 1 to 6
    // load and row 9 lets go.
    if (row < first - keepRows || row > last + keepRows) button->ReleaseThumbnail();
    else if (row >= first - 1 && row <= last + 1 && !button->thumbnailSettled())
      wanted.emplace_back(std::abs(static_cast<float>(row) - middle), button);
  }
  std::stable_sort(wanted.begin(), wanted.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  int read = 0;
  for (const auto& [distance, button] : wanted) {
    if (read >= budget) break;
    // A failed read also returns true and so uses up budget.
    if (button->LoadThumbnail()) ++read;
  }
  return read;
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
  // The normalised position is 1 at the top and 0 at the bottom. Level 14 at 4 a row gives row 2
  // and offset 536; with 2000 scrollable the position is 1 - 0.268 = 0.732.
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
  // The transition's callback holds its own Ref to the view, so it does not depend on this button
  // still existing.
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

// The tick is hidden on the current level even when it is won, and the number takes only the alpha
// of the face. The tint is stored because ApplyTint needs it again whenever the sprite comes or
// goes.
void LevelViewButton::ShowProgress(bool won, bool current, Color face, Color tint) {
  SetColor(face);
  if (Text* t = text.get()) t->color.a = face.a;
  if (Image* i = tick.get()) i->gameObject()->SetActive(won && !current);
  tint_ = tint;
  ApplyTint();
}

void LevelViewButton::Awake() {
  // ApplyTint overwrites the image's colour, so the authored one has to be taken before its first
  // call.
  if (Image* i = image.get()) placeholder_ = i->color;
}

bool LevelViewButton::thumbnailSettled() const {
  const Image* i = image.get();
  return !i || i->sprite || failed_ || thumbnail.empty();
}

bool LevelViewButton::LoadThumbnail() {
  if (thumbnailSettled()) return false;
  try {
    SetImage(Assets::Load<Sprite>(thumbnail));
  } catch (const ContentError& e) {
    failed_ = true;  // the number alone shows the level
    log::Warning("Level select: no preview for level {}: {}", level, e.what());
    return true;
  }
  ApplyTint();
  return true;
}

void LevelViewButton::ReleaseThumbnail() {
  Image* i = image.get();
  if (!i || !i->sprite) return;
  // Without its sprite a button that has a path counts as unsettled again, so StreamThumbnails
  // reloads it when its row returns.
  i->sprite.reset();
  ApplyTint();
}

void LevelViewButton::ApplyTint() {
  // The placeholder takes only the tint's alpha: aheadColor's 0.55 dims it, while lockTint's alpha
  // of 1 leaves the authored colour as it is.
  if (Image* i = image.get()) i->color = i->sprite ? tint_ : placeholder_ * Color(1, 1, 1, tint_.a);
}

}  // namespace qv
