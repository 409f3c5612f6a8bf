#pragma once
// What the UI pass draws: images (simple, sliced, tiled, filled) and text labels.
#include <memory>
#include <string>

#include "platform/render/render.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_layout.h"

namespace qv {

// ---- drawing ----------------------------------------------------------------------------------

// Something drawn in the UI pass.
class Graphic : public Component {
 public:
  Color color{1};
  bool raycastTarget = true;

  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("color", color);
    v("raycastTarget", raycastTarget);
  }
  // Laid over `color` at draw time (buttons show pressed and disabled looks with it).
  Color tint{1};

  RectTransform* rectTransform() const { return GetComponent<RectTransform>(); }
  virtual void Draw(Texture& target, const UiNode& node) = 0;
};

// Drawn after the element's children (the input field's caret).
class UiOverlay {
 public:
  virtual ~UiOverlay() = default;
  virtual void DrawOverlay(Texture& target, const UiNode& node) = 0;
};

// A sprite (or a plain colour without one) stretched, nine-sliced or partly filled in its
// rectangle. Authored sprites are stretched with good filtering once per size and cached.
class Image : public Graphic {
  QV_COMPONENT(Image)
 public:
  enum class Type : int32_t { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod : int32_t { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
  enum FillOrigin : int32_t { Left = 0, Right = 1, Bottom = 0, Top = 1 };

  SpritePtr sprite;
  Type type = Type::Simple;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  float fillAmount = 1;
  bool fillClockwise = true;
  bool preserveAspect = false;
  // Nine-slice borders in sprite pixels: left, bottom, right, top (Sliced).
  Vec4 border{0};

  void Reflect(FieldVisitor& v) override {
    Graphic::Reflect(v);
    v("sprite", sprite);
    v("imageType", type);  // "type" names the component in content
    v("fillMethod", fillMethod);
    v("fillOrigin", fillOrigin);
    v("fillAmount", fillAmount);
    v("fillClockwise", fillClockwise);
    v("preserveAspect", preserveAspect);
    v("border", border);
  }
  Image();
  ~Image() override;

  // The rectangle takes the sprite's size (pixels at the canvas's pixels-per-unit).
  void SetNativeSize();
  void Draw(Texture& target, const UiNode& node) override;

  struct Cache;  // the stretched sprite, kept while the size stays

 private:
  std::unique_ptr<Cache> cache_;
};
QV_ENUM_NAMES(Image::Type, "Simple", "Sliced", "Tiled", "Filled")
QV_ENUM_NAMES(Image::FillMethod, "Horizontal", "Vertical", "Radial90", "Radial180", "Radial360")

// Draws Text components (platform/text.h) that sit on UI elements: the label fills its
// element's rectangle, its font size is in canvas units, its alpha is taken with the groups'.
namespace ui_text {
void Draw(Text& text, Texture& target, const UiNode& node);
// Drops cached layouts of labels not drawn for a while.
void Trim();
}  // namespace ui_text

namespace ui_detail {
// A colour over a pixel rectangle of an RGBA target.
void FillScreenRect(Texture& target, const IntRect& area, const Color& color);
}  // namespace ui_detail

}  // namespace qv
