#pragma once
// The level select: a full-screen, vertically scrolling grid of the main track's levels. A level
// up to the player's highest one becomes the current level and loads through the main screen's
// level transition (no rating offer); the screen closes while the cover is fully shown.
#include <memory>
#include <vector>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "ui/dialogs.h"

namespace qv {

class LevelViewController;

class LevelViewButton : public Component {
  QV_COMPONENT(LevelViewButton)
 public:
  Ref<Text> text;
  Ref<Image> btnImage;
  Ref<Image> image;
  Ref<RectTransform> rectTransform;
  Ref<Image> tick;  // shown on a level that has been won
  int level = 1;
  // The level's preview in content (levels/thumbs/<design id>.png), loaded while its row is
  // near the view; the image shows its authored colour until then.
  std::string thumbnail;
  Ref<LevelViewController> levelViewController;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("text", text);
    v("btnImage", btnImage);
    v("image", image);
    v("rectTransform", rectTransform);
    v("tick", tick);
    v("level", level);
    v("thumbnail", thumbnail);
  }
  void Awake() override;
  void ButtonPressed();
  void SetLevel(int value);
  void SetImage(SpritePtr sprite);
  void SetColor(Color color);
  // How the grid shows this level: won (a tick), the current one (larger), or not reached yet;
  // `tint` colours its preview.
  void ShowProgress(bool won, bool current, Color face, Color tint);
  // Loads the preview once (a missing one is logged and not asked for again); true when a
  // file was read.
  bool LoadThumbnail();
  void ReleaseThumbnail();
  bool thumbnailSettled() const;

 private:
  void ApplyTint();
  Color placeholder_{1, 1, 1, 1};
  Color tint_{1, 1, 1, 1};
  bool failed_ = false;
};

// Opens and closes as the dialogs do (without their dimming, having no background image).
class LevelViewController : public Dialog {
  QV_COMPONENT(LevelViewController)
 public:
  // The level table (a LevelIndexData, read here only for its number of levels).
  std::shared_ptr<DataAsset> levelMetaData;
  std::vector<Ref<LevelViewButton>> levelViewButtons;
  Ref<RectTransform> contentRectTransform;
  Vec2 contentSize{0, 0};
  float pad_h = 36;
  float pad_v = 60;
  float box_w = 192;
  float box_h = 208;
  int levelPerRow = 4;
  int levelPerCol = 9;
  float pad_h_edge = 0;
  float pad_v_edge = 0;
  int rowCount = 0;
  float contentHeight = 0;
  int levelCount = 0;
  // Faces of the buttons when shown: reached, the current one, not reached yet.
  Color unlockColor{1, 1, 1, 1};
  Color selectColor{1, 0.7490196f, 0.9137255f, 1};
  Color lockColor{0.72f, 0.7f, 0.78f, 1};
  Color aheadColor{1, 1, 1, 0.55f};  // not reached yet but open: dimmed
  Color lockTint{0.5f, 0.5f, 0.56f, 1};  // the preview of a level not open yet
  float currentScale = 1.12f;
  // Previews read in one frame at most, nearest rows first, so a fast scroll never stalls;
  // rows this far past the view give theirs back.
  int thumbnailsPerFrame = 4;
  int keepRows = 3;

  static constexpr float kFadeTime = 0.2f;

  void Reflect(FieldVisitor& v) override {
    Dialog::Reflect(v);
    v("levelMetaData", levelMetaData);
    v("levelViewButtons", levelViewButtons);
    v("contentRectTransform", contentRectTransform);
    v("pad_h", pad_h);
    v("pad_v", pad_v);
    v("box_w", box_w);
    v("box_h", box_h);
    v("levelPerRow", levelPerRow);
    v("levelPerCol", levelPerCol);
    v("unlockColor", unlockColor);
    v("selectColor", selectColor);
    v("lockColor", lockColor);
    v("aheadColor", aheadColor);
    v("lockTint", lockTint);
    v("currentScale", currentScale);
    v("thumbnailsPerFrame", thumbnailsPerFrame);
    v("keepRows", keepRows);
  }

  void Awake() override;
  void Update() override;
  void Show();
  void Close();
  // Brings the row of `level` near the top of the view (the player's level when shown).
  void ScrollToLevel(int level);

  // Rows (0-based, inclusive) the view shows now; false before the grid is laid out.
  bool RowsInView(int& first, int& last) const;
  // Loads up to `budget` previews of the rows in view and the one on each side, nearest the
  // view's middle first, and lets go of those more than keepRows rows away. Returns how many
  // files were read.
  int StreamThumbnails(int budget);

  // Rows for `count` levels, `perRow` a row.
  static int RowsFor(int count, int perRow);
  // The number of levels of a level table (its subIndices); 0, logged, when it has none.
  static int LevelCountOf(DataAsset& table);
};

}  // namespace qv
