// Rectangles, canvases and the layout pass shared by drawing and raycasts.
#include <algorithm>
#include <cmath>

#include "platform/render/render_scene.h"
#include "platform/ui/ui.h"

namespace qv {

// Places rectangles by anchors, maps them to screen pixels and walks canvas trees in drawing
// order. Walk starts from a root canvas with a scale taken from the screen size, and Visit passes
// the map, clip box and group state down to active children. The walk writes positions into the
// transforms, so a raycast updates the layout too. RectTransform's screen queries rebuild the same
// map from the parent chain without writing, so they need no earlier walk. Enabled canvases sit in
// a static registry, which gives the drawing and hit-test order.
QV_REGISTER_COMPONENT(RectTransform)
QV_REGISTER_COMPONENT(CanvasScaler)
QV_REGISTER_COMPONENT(Canvas)
QV_REGISTER_COMPONENT(CanvasGroup)
QV_REGISTER_COMPONENT(RectMask2D)

// ---- screen -----------------------------------------------------------------------------------

namespace {
std::optional<Rect>& SafeAreaOverride() {
  static std::optional<Rect> area;
  return area;
}
}  // namespace

namespace Screen {
int width() { return FrameRenderer::Get().width(); }
int height() { return FrameRenderer::Get().height(); }
Rect safeArea() {
  // A set area is returned as it was given, without clamping it to the screen.
  if (SafeAreaOverride()) return *SafeAreaOverride();
  return Rect{0, 0, static_cast<float>(width()), static_cast<float>(height())};
}
void SetSafeArea(const Rect& area) { SafeAreaOverride() = area; }
void ResetSafeArea() { SafeAreaOverride().reset(); }
}  // namespace Screen

// ---- affine maps ------------------------------------------------------------------------------

void UiAffine::Bounds(const Rect& r, Vec2& lo, Vec2& hi) const {
  // All four corners are mapped because a rotation or flip can make any of them the lowest or
  // highest.
  const Vec2 c[4] = {Apply({r.x, r.y}), Apply({r.x, r.yMax()}), Apply({r.xMax(), r.yMax()}), Apply({r.xMax(), r.y})};
  float x0 = c[0].x, x1 = c[0].x, y0 = c[0].y, y1 = c[0].y;
  for (int i = 1; i < 4; ++i) {
    x0 = std::min(x0, c[i].x);
    x1 = std::max(x1, c[i].x);
    y0 = std::min(y0, c[i].y);
    y1 = std::max(y1, c[i].y);
  }
  lo = {x0, y0};
  hi = {x1, y1};
}

// The right-hand map applies first: (m * l).Apply(p) equals m.Apply(l.Apply(p)), so a parent's map
// goes on the left.
UiAffine UiAffine::operator*(const UiAffine& o) const {
  UiAffine r;
  r.a = a * o.a + c * o.b;
  r.b = b * o.a + d * o.b;
  r.c = a * o.c + c * o.d;
  r.d = b * o.c + d * o.d;
  r.tx = a * o.tx + c * o.ty + tx;
  r.ty = b * o.tx + d * o.ty + ty;
  return r;
}

UiAffine UiAffine::Inverse() const {
  const float det = a * d - b * c;
  // A collapsed or non-finite map gives the all-zero map instead of dividing by zero; it sends
  // every point to (0, 0).
  if (det == 0 || !std::isfinite(det)) return UiAffine{0, 0, 0, 0, 0, 0};
  const float id = 1.0f / det;
  UiAffine r;
  r.a = d * id;
  r.b = -b * id;
  r.c = -c * id;
  r.d = a * id;
  // The translation is undone after the linear part, so it has to pass through the inverted matrix
  // as well.
  r.tx = -(r.a * tx + r.c * ty);
  r.ty = -(r.b * tx + r.d * ty);
  return r;
}

bool UiAffine::ScreenAxisAligned() const {
  return std::abs(b) < 1e-5f && std::abs(c) < 1e-5f && a > 0 && d < 0;
}

namespace {

// The transform's rotation and scale as a 2D map (translation left out).
UiAffine LocalLinear(const Transform& t) {
  UiAffine m;
  const Vec3& e = t.localEulerAngles;
  // Without rotation, b and c stay exactly zero, which keeps the element on the axis-aligned path.
  if (e.x == 0 && e.y == 0 && e.z == 0) {
    m.a = t.localScale.x;
    m.d = t.localScale.y;
    return m;
  }
  const Vec3 r = glm::radians(e);
  // A point is scaled first, then turned about z, x and y in that order. Only the x and y parts
  // are kept, so a 60 degree turn about y halves the width.
  Mat4 l = glm::rotate(Mat4(1.0f), r.y, Vec3(0, 1, 0));
  l = glm::rotate(l, r.x, Vec3(1, 0, 0));
  l = glm::rotate(l, r.z, Vec3(0, 0, 1));
  l = glm::scale(l, t.localScale);
  m.a = l[0][0];
  m.b = l[0][1];
  m.c = l[1][0];
  m.d = l[1][1];
  return m;
}

// Works in the parent's own space. For a parent {-100, -50, 200, 100}, anchors 0 and 1, sizeDelta
// -20 and pivot 0.5, the size is 180 x 80, the position equals `anchored`, and the result is {-90,
// -40, 180, 80}.
Rect LayoutRect(const RectTransform& rt, const Rect& parent, Vec2& localPosition, Vec2 anchored) {
  const Vec2 pmin{parent.x, parent.y}, psize{parent.width, parent.height};
  const Vec2 amin = pmin + psize * rt.anchorMin;
  const Vec2 amax = pmin + psize * rt.anchorMax;
  const Vec2 size = (amax - amin) + rt.sizeDelta;
  localPosition = amin + (amax - amin) * rt.pivot + anchored;
  return Rect{-rt.pivot.x * size.x, -rt.pivot.y * size.y, size.x, size.y};
}

Canvas* RootCanvasOf(const GameObject* go) {
  Canvas* found = nullptr;
  // Keeps overwriting the result on the way up, so the topmost canvas wins over nested ones.
  for (const Transform* t = &go->transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) found = c;
  return found;
}

}  // namespace

// ---- RectTransform ----------------------------------------------------------------------------

void RectTransform::Awake() {
  // Canvas::Awake sets the same two values, so it does not matter which of the two components
  // wakes first.
  if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
    sizeDelta = c->size();
    pivot = Vec2(0.5f);
  }
}

RectTransform* RectTransform::parentRect() const {
  // Objects without a RectTransform are skipped. Visit agrees with this, as it hands their
  // parent's rectangle on to their children.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (auto* r = t->gameObject()->GetComponent<RectTransform>()) return r;
  return nullptr;
}

Canvas* RectTransform::canvas() const { return RootCanvasOf(gameObject()); }

// Any difference between the transform's position and the one the last layout wrote counts as a
// pending move. If layout wrote x 50 and the transform is now at 60, an anchored x of 10 reads as
// 20. Before the first layout the transform's position is ignored.
Vec2 RectTransform::EffectiveAnchoredPosition() const {
  if (!hasWritten_) return anchoredPosition;
  const Vec3& lp = transform().localPosition;
  return anchoredPosition + (Vec2(lp.x, lp.y) - written_);
}

// Subtracts the pending move so that the effective position comes out as p: with 10 pending and p
// at 30 it stores 20.
void RectTransform::SetAnchoredPosition(Vec2 p) { anchoredPosition = p - (EffectiveAnchoredPosition() - anchoredPosition); }

Rect RectTransform::rect() const {
  if (Canvas* c = GetComponent<Canvas>(); c && c->isRootCanvas()) {
    // A root canvas takes its rectangle from the screen, not from sizeDelta, and this ends the
    // recursion through the parents.
    const Vec2 s = c->size();
    return Rect{-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
  }
  const RectTransform* p = parentRect();
  // With no parent rectangle the anchor box is empty, so the size is sizeDelta itself.
  const Rect pr = p ? p->rect() : Rect{};
  Vec2 lp;
  return LayoutRect(*this, pr, lp, anchoredPosition);
}

Vec2 RectTransform::LayoutLocalPosition() const {
  const RectTransform* p = parentRect();
  const Rect pr = p ? p->rect() : Rect{};
  Vec2 lp;
  LayoutRect(*this, pr, lp, EffectiveAnchoredPosition());
  return lp;
}

Rect RectTransform::ApplyLayout(const Rect& parentRect) {
  // Must come before the transform is written, or the pending move would be overwritten and lost.
  anchoredPosition = EffectiveAnchoredPosition();
  Vec2 lp;
  const Rect r = LayoutRect(*this, parentRect, lp, anchoredPosition);
  Vec3& tp = transform().localPosition;
  tp.x = lp.x;
  tp.y = lp.y;
  // The next layout measures outside moves from this value, so it must match what was just put
  // into the transform. The z coordinate is left as it is.
  written_ = lp;
  hasWritten_ = true;
  return r;
}

void RectTransform::SetSizeWithCurrentAnchors(Axis axis, float size) {
  const int i = axis == Axis::Horizontal ? 0 : 1;
  const RectTransform* p = parentRect();
  const Rect pr = p ? p->rect() : Rect{};
  const float parentSize = i == 0 ? pr.width : pr.height;
  // With a parent 200 wide and anchors 0 and 1, a requested width of 150 stores -50. A later
  // change of the parent's size still stretches the element.
  sizeDelta[i] = size - parentSize * (anchorMax[i] - anchorMin[i]);
}

UiAffine RectTransform::LocalToScreen() const {
  // Built from the root down, as the layout pass does.
  std::vector<const Transform*> chain;
  Canvas* root = nullptr;
  for (const Transform* t = &transform(); t; t = t->parent()) {
    chain.push_back(t);
    if (Canvas* c = t->gameObject()->GetComponent<Canvas>()) root = c;
  }
  if (!root) return UiAffine{};
  const UiScreen s = root->ScreenFor(Screen::width(), Screen::height());
  // Puts the canvas origin at the screen centre and flips y. At scale 2 on an 800 x 600 screen,
  // (10, 10) lands on (420, 280).
  UiAffine m{s.scale, 0, 0, -s.scale, s.width * 0.5f, s.height * 0.5f};
  bool below = false;
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) {
    const Transform* t = *it;
    // Transforms down to and including the root canvas are skipped, because the map above already
    // stands in for them.
    if (!below) {
      below = t->gameObject() == root->gameObject();
      continue;
    }
    Vec2 lp{t->localPosition.x, t->localPosition.y};
    // The position is computed afresh rather than read from the transform, so it holds even when
    // no walk has run since the last change.
    if (auto* rt = t->gameObject()->GetComponent<RectTransform>()) lp = rt->LayoutLocalPosition();
    UiAffine l = LocalLinear(*t);
    l.tx = lp.x;
    l.ty = lp.y;
    m = m * l;
  }
  return m;
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
  const UiAffine m = LocalToScreen();
  const Rect r = rect();
  out[0] = m.Apply({r.x, r.y});
  out[1] = m.Apply({r.x, r.yMax()});
  out[2] = m.Apply({r.xMax(), r.yMax()});
  out[3] = m.Apply({r.xMax(), r.y});
}

Rect RectTransform::ScreenRect() const {
  Vec2 c[4];
  GetScreenCorners(c);
  Vec2 lo = c[0], hi = c[0];
  for (int i = 1; i < 4; ++i) {
    lo = glm::min(lo, c[i]);
    hi = glm::max(hi, c[i]);
  }
  return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

std::optional<Vec2> RectTransform::ScreenToLocalPoint(Vec2 screen) const {
  const UiAffine m = LocalToScreen();
  // A zero determinant means the element is flattened on screen, so no single local point matches.
  if (m.a * m.d - m.b * m.c == 0) return std::nullopt;
  return m.Inverse().Apply(screen);
}

bool RectTransform::ContainsScreenPoint(Vec2 screen) const {
  auto p = ScreenToLocalPoint(screen);
  if (!p) return false;
  const Rect r = rect();
  // The upper edges are excluded, so two rectangles that share an edge do not both claim a point
  // on it.
  return p->x >= r.x && p->x < r.xMax() && p->y >= r.y && p->y < r.yMax();
}

// ---- CanvasScaler ------------------------------------------------------------------------------

float CanvasScaler::ScaleFactorFor(Vec2 screen, Vec2 reference, float match) {
  if (reference.x <= 0 || reference.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  // Interpolated in log space, so a screen twice as wide and half as tall at 0.5 stays at 1.
  const float lw = std::log2(screen.x / reference.x);
  const float lh = std::log2(screen.y / reference.y);
  // For a 1080 x 1920 reference and a 2160 x 1920 screen, lw is 1 and lh is 0, so a match of 0.5
  // gives about 1.41. Match values outside 0 to 1 are clamped.
  return std::exp2(lw + (lh - lw) * std::clamp(match, 0.0f, 1.0f));
}

float CanvasScaler::ScaleFactorFor(Vec2 screen) const {
  if (uiScaleMode == ScaleMode::ConstantPixelSize) return scaleFactor > 0 ? scaleFactor : 1.0f;
  return ScaleFactorFor(screen, referenceResolution, matchWidthOrHeight);
}

// ---- Canvas -------------------------------------------------------------------------------------

namespace {
// Holds plain pointers without owning them, so a canvas must take itself out before it goes away.
std::vector<Canvas*>& Registry() {
  static std::vector<Canvas*> all;
  return all;
}
}  // namespace

Canvas::~Canvas() {
  // Repeats the removal in OnDisable, so neither list keeps a pointer to a destroyed canvas even
  // if it was not disabled first.
  std::erase(Registry(), this);
  InputSystem::RemoveRaycaster(this);
}

void Canvas::Awake() {
  if (auto* rt = GetComponent<RectTransform>(); rt && isRootCanvas()) {
    rt->sizeDelta = size();
    rt->pivot = Vec2(0.5f);
  }
}

void Canvas::OnEnable() {
  // The search keeps a canvas from being listed twice, which would make RootCanvases return it
  // twice.
  if (std::find(Registry().begin(), Registry().end(), this) == Registry().end()) Registry().push_back(this);
  InputSystem::AddRaycaster(this);
  InstallRenderHook();
}

void Canvas::OnDisable() {
  std::erase(Registry(), this);
  InputSystem::RemoveRaycaster(this);
}

bool Canvas::isRootCanvas() const {
  // One canvas anywhere above is enough to make this one nested, however many objects lie between
  // them.
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject()->GetComponent<Canvas>()) return false;
  return true;
}

UiScreen Canvas::ScreenFor(int width, int height) const {
  UiScreen s;
  s.width = width;
  s.height = height;
  const auto* scaler = GetComponent<CanvasScaler>();
  s.scale = scaler ? scaler->ScaleFactorFor(Vec2(width, height)) : 1.0f;
  s.referencePixelsPerUnit = referencePixelsPerUnit();
  // Written as a negated test so that NaN is caught too. The scale is used as a divisor in size
  // and ScreenToCanvas, so it must be positive and finite.
  if (!(s.scale > 0) || !std::isfinite(s.scale)) s.scale = 1.0f;
  return s;
}

float Canvas::scaleFactor() const { return ScreenFor(Screen::width(), Screen::height()).scale; }

Vec2 Canvas::size() const {
  const UiScreen s = ScreenFor(Screen::width(), Screen::height());
  // A 2160 x 3840 screen at scale 2 is 1080 x 1920 canvas units.
  return Vec2(s.width, s.height) / s.scale;
}

Vec2 Canvas::CanvasToScreen(Vec2 p) const {
  const UiScreen s = ScreenFor(Screen::width(), Screen::height());
  return {p.x * s.scale + s.width * 0.5f, s.height * 0.5f - p.y * s.scale};
}

Vec2 Canvas::ScreenToCanvas(Vec2 p) const {
  const UiScreen s = ScreenFor(Screen::width(), Screen::height());
  // Exact inverse of CanvasToScreen; the two must change together.
  return {(p.x - s.width * 0.5f) / s.scale, (s.height * 0.5f - p.y) / s.scale};
}

float Canvas::referencePixelsPerUnit() const {
  const auto* scaler = GetComponent<CanvasScaler>();
  return scaler && scaler->referencePixelsPerUnit > 0 ? scaler->referencePixelsPerUnit : 100.0f;
}

std::vector<Canvas*> Canvas::RootCanvases() {
  std::vector<Canvas*> out;
  for (Canvas* c : Registry())
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  // The stable sort keeps canvases with equal sortingOrder in the order they were enabled.
  std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
  return out;
}

void Canvas::InstallRenderHook() {
  // One hook serves all canvases, so it is added once per process; a second would draw everything
  // twice.
  static bool installed = false;
  if (installed) return;
  installed = true;
  FrameRenderer::Get().AddAfterWorld([](RenderTexture& frame) { Canvas::RenderAll(frame); });
}

GameObject* UiRaycaster::Hit(Vec2 screen) {
  auto roots = Canvas::RootCanvases();
  // Goes backwards through the drawing order, so the canvas drawn last gets the first chance at
  // the press.
  for (auto it = roots.rbegin(); it != roots.rend(); ++it)
    if (GameObject* g = (*it)->Raycast(screen)) return g;
  return nullptr;
}

// ---- CanvasGroup ----------------------------------------------------------------------------------

namespace {
// Calls f for the enabled groups from this object upwards. A group with ignoreParentGroups ends
// the climb, but only after the other groups on the same object have been visited. A disabled
// group neither counts nor stops it.
template <class F>
void ForGroupsUp(const Component& from, F&& f) {
  for (const Transform* t = &from.transform(); t; t = t->parent()) {
    bool stop = false;
    for (CanvasGroup* g : t->gameObject()->GetComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      f(*g);
      if (g->ignoreParentGroups) stop = true;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::EffectiveAlpha() const {
  float a = 1;
  // Two nested groups at 0.5 give 0.25.
  ForGroupsUp(*this, [&](const CanvasGroup& g) { a *= g.alpha; });
  return a;
}

bool CanvasGroup::EffectiveInteractable() const {
  bool on = true;
  ForGroupsUp(*this, [&](const CanvasGroup& g) { on = on && g.interactable; });
  return on;
}

bool CanvasGroup::EffectiveBlocksRaycasts() const {
  bool on = true;
  ForGroupsUp(*this, [&](const CanvasGroup& g) { on = on && g.blocksRaycasts; });
  return on;
}

TweenHandle CanvasGroup::Open(float duration, std::function<void()> opened) {
  gameObject()->SetActive(true);
  // Controls stay dead until the fade completes, so a press during the opening does nothing.
  interactable = false;
  alpha = 0;
  Ref<CanvasGroup> self(this);
  // The callback holds a Ref and tests it when the fade ends; `opened` runs whether or not the
  // group is still there.
  return UiTweens::Fade(*this, 1.0f, duration).OnComplete([self, opened = std::move(opened)] {
    if (self) self->interactable = true;
    if (opened) opened();
  });
}

TweenHandle CanvasGroup::Close(float duration, std::function<void()> closed) {
  interactable = false;
  Ref<CanvasGroup> self(this);
  return UiTweens::Fade(*this, 0.0f, duration).OnComplete([self, closed = std::move(closed)] {
    // The object is deactivated before `closed` runs, so the callback already sees the dialog
    // switched off.
    if (self) self->gameObject()->SetActive(false);
    if (closed) closed();
  });
}

// ---- the layout pass -----------------------------------------------------------------------------

namespace ui_detail {
namespace {

IntRect ScreenBox(const UiAffine& m, const Rect& r) {
  Vec2 lo, hi;
  m.Bounds(r, lo, hi);
  const float x0 = lo.x, y0 = lo.y, x1 = hi.x, y1 = hi.y;
  // Each edge is rounded by itself, not the size, so boxes that share an edge meet without a gap:
  // 10.4 to 20.6 becomes 10 to 21.
  return IntRect{static_cast<int>(std::lround(x0)), static_cast<int>(std::lround(y0)),
                 static_cast<int>(std::lround(x1)), static_cast<int>(std::lround(y1))};
}

// Needs toScreen and rect already set for this element, because a mask turns them into its clip
// box.
void ApplyGroupsAndMasks(GameObject& go, UiNode& n) {
  for (auto& comp : go.components()) {
    Component* c = comp.get();
    if (!c->enabled()) continue;
    if (auto* g = dynamic_cast<CanvasGroup*>(c)) {
      if (g->ignoreParentGroups) {
        // Replaces what came from above instead of combining with it, so a group can be opaque and
        // live inside a faded, dead parent.
        n.alpha = g->alpha;
        n.interactable = g->interactable;
        n.blocksRaycasts = g->blocksRaycasts;
      } else {
        n.alpha *= g->alpha;
        n.interactable = n.interactable && g->interactable;
        n.blocksRaycasts = n.blocksRaycasts && g->blocksRaycasts;
      }
    } else if (dynamic_cast<RectMask2D*>(c)) {
      // Intersecting means nested masks can only narrow the clip. A rotated mask clips to the
      // upright box around it.
      n.clip = n.clip.Intersect(ScreenBox(n.toScreen, n.rect));
    }
  }
  n.alpha = std::clamp(n.alpha, 0.0f, 1.0f);
}

void Visit(GameObject& go, const UiNode& parent, Visitor& v) {
  UiNode n = parent;
  Transform& t = go.transform();
  UiAffine local = LocalLinear(t);
  if (auto* rt = go.GetComponent<RectTransform>()) {
    // Runs before the local position is read below, since it writes the new position into the
    // transform. An object without a RectTransform keeps its parent's rectangle.
    n.rect = rt->ApplyLayout(parent.rect);
  }
  local.tx = t.localPosition.x;
  local.ty = t.localPosition.y;
  n.toScreen = parent.toScreen * local;
  // The geometric mean of the two axis scales: 2 and 8 give 4. The absolute value is needed
  // because the y flip makes the determinant negative.
  n.pixelScale = std::sqrt(std::abs(n.toScreen.a * n.toScreen.d - n.toScreen.b * n.toScreen.c));
  ApplyGroupsAndMasks(go, n);
  // A refusal skips the Leave call as well as the children, so a visitor must not count on a Leave
  // for an element it refused.
  if (!v.Enter(go, n)) return;
  // Children may be added or removed by what a visitor calls; walk a stable copy.
  const auto& kids = t.children();
  // Up to 16 children are copied to the stack, which spares a heap allocation per element in every
  // pass.
  if (kids.size() <= 16) {
    Transform* local16[16];
    const size_t count = kids.size();
    std::copy(kids.begin(), kids.end(), local16);
    // Activity is tested just before each visit, so a child switched off by an earlier sibling's
    // visit is skipped.
    for (size_t i = 0; i < count; ++i)
      if (local16[i]->gameObject()->activeInHierarchy()) Visit(*local16[i]->gameObject(), n, v);
  } else {
    std::vector<Transform*> copy(kids.begin(), kids.end());
    for (Transform* c : copy)
      if (c->gameObject()->activeInHierarchy()) Visit(*c->gameObject(), n, v);
  }
  v.Leave(go, n);
}

}  // namespace

void Walk(Canvas& canvas, const UiScreen& screen, Visitor& v) {
  GameObject& go = *canvas.gameObject();
  if (!go.activeInHierarchy() || screen.width <= 0 || screen.height <= 0) return;
  UiNode root;
  root.screen = &screen;
  const float k = screen.scale;
  const Vec2 size = Vec2(screen.width, screen.height) / k;
  root.toScreen = UiAffine{k, 0, 0, -k, screen.width * 0.5f, screen.height * 0.5f};
  root.rect = Rect{-size.x * 0.5f, -size.y * 0.5f, size.x, size.y};
  root.clip = IntRect{0, 0, screen.width, screen.height};
  root.pixelScale = k;
  // The root is sized from the screen on every walk rather than laid out by anchors, so a change
  // of screen size takes effect at once.
  if (auto* rt = go.GetComponent<RectTransform>()) {
    rt->sizeDelta = size;
    rt->pivot = Vec2(0.5f);
  }
  // Comes after the root's map and rectangle are set, so a mask or group on the canvas object
  // itself also counts.
  ApplyGroupsAndMasks(go, root);
  if (!v.Enter(go, root)) return;
  std::vector<Transform*> kids(go.transform().children().begin(), go.transform().children().end());
  for (Transform* c : kids)
    if (c->gameObject()->activeInHierarchy()) Visit(*c->gameObject(), root, v);
  v.Leave(go, root);
}

}  // namespace ui_detail

// ---- raycasts ---------------------------------------------------------------------------------------

namespace {
struct RaycastVisitor : ui_detail::Visitor {
  Vec2 point;
  GameObject* hit = nullptr;
  bool Enter(GameObject& go, const UiNode& n) override {
    if (!n.blocksRaycasts) return true;  // a nested group may turn presses on again
    // Floor, not a plain cast, so that -0.5 becomes pixel -1 and falls outside a clip starting at
    // 0.
    const int px = static_cast<int>(std::floor(point.x)), py = static_cast<int>(std::floor(point.y));
    if (px < n.clip.x0 || px >= n.clip.x1 || py < n.clip.y0 || py >= n.clip.y1) return true;
    for (auto& comp : go.components()) {
      auto* g = dynamic_cast<Graphic*>(comp.get());
      if (!g || !g->enabled() || !g->raycastTarget) continue;
      // The point is taken into the element's own space, so a rotated element is hit by its real
      // shape and not by its bounding box.
      const Vec2 l = n.toScreen.Inverse().Apply(point);
      const Rect& r = n.rect;
      if (l.x >= r.x && l.x < r.xMax() && l.y >= r.y && l.y < r.yMax()) {
        hit = &go;  // later in drawing order is on top
        break;
      }
    }
    return true;
  }
};
}  // namespace

GameObject* Canvas::Raycast(Vec2 screenPosition) {
  // A nested canvas answers nothing itself, because its root's walk already covers its elements.
  if (!isActiveAndEnabled() || !isRootCanvas()) return nullptr;
  const UiScreen s = ScreenFor(Screen::width(), Screen::height());
  RaycastVisitor v;
  v.point = screenPosition;
  ui_detail::Walk(*this, s, v);
  // The walk does not stop at the first match; each later match replaces the earlier one, so the
  // topmost target remains.
  return v.hit;
}

}  // namespace qv
