// The UI's draw pass: every root canvas walked in order, each enabled graphic and label drawn
// into the frame, overlays after their children.
#include "platform/core/log.h"
#include "platform/ui/ui.h"
#include "platform/ui/ui_pixels.h"

namespace qv {

namespace {
// Draws the UI into an RGBA32 frame. RenderAll takes the root canvases in turn, and Render hands
// Walk a visitor whose Enter draws an element's graphics and labels and whose Leave draws its
// overlays. Disabled components are passed over in both, and a fully transparent or fully clipped
// element draws nothing on entry.
struct DrawVisitor : ui_detail::Visitor {
  Texture& target;
  explicit DrawVisitor(Texture& t) : target(t) {}
  bool Enter(GameObject& go, const UiNode& n) override {
    if (n.alpha <= 0.0f || n.clip.Empty()) return false;
    for (auto& comp : go.components()) {
      Component* c = comp.get();
      if (!c->enabled()) continue;
      if (auto* g = dynamic_cast<Graphic*>(c)) g->Draw(target, n);
      else if (auto* t = dynamic_cast<Text*>(c)) ui_text::Draw(*t, target, n);
    }
    return true;
  }
  void Leave(GameObject& go, const UiNode& n) override {
    for (auto& comp : go.components())
      if (comp->enabled())
        if (auto* o = dynamic_cast<UiOverlay*>(comp.get())) o->DrawOverlay(target, n);
  }
};
}  // namespace

void ui_detail::FillScreenRect(Texture& target, const IntRect& area, const Color& color) {
  if (target.format() != TextureFormat::RGBA32) return;
  ui_pixels::FillRect(target, area.Intersect(ui_pixels::TargetBox(target)), color);
}

void Canvas::Render(Texture& target) {
  if (!isActiveAndEnabled() || !isRootCanvas() || !target.IsCreated()) return;
  if (target.format() != TextureFormat::RGBA32) {
    // Shared by all canvases, so only the first one given an unsuitable target is named in the
    // log.
    static bool warned = false;
    if (!warned) log::Warning("Canvas '{}': UI draws into RGBA targets only", name());
    warned = true;
    return;
  }
  const UiScreen s = ScreenFor(target.width(), target.height());
  DrawVisitor v(target);
  ui_detail::Walk(*this, s, v);
}

void Canvas::RenderAll(Texture& target) {
  for (Canvas* c : RootCanvases()) c->Render(target);
  // Trim also advances the frame count that ages cached label layouts, so a second RenderAll in
  // one frame would age them twice as fast.
  ui_text::Trim();
}

}  // namespace qv
