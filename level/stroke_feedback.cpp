/*
 * Turns the running stroke, its failure and a win into short-lived visuals. LateUpdate finds the
 * moment of the press, watches the check points while the pointer stays down, then calls Animate,
 * which ages the running effects whether or not a stroke is in progress. A failed stroke comes in
 * through the event hooked in Start, and its handler copies points and masks while they still hold
 * that stroke. Spots and crumbs come from pools whose members are free while t is negative; the
 * other effects keep the values they started from, so that each frame is computed from those and
 * the age.
 */
#include "level/stroke_feedback.h"

#include <algorithm>
#include <cmath>

#include "foundation/vibration.h"
#include "level/level_controller.h"
#include "platform/core/content.h"
#include "platform/core/random_seed.h"
#include "progress/user_data.h"

namespace qv {
namespace {

constexpr float kPi = 3.14159265f;
// Upper bounds of the two pools. Once every member of a full pool is in use, Emit drops further
// requests, so a 49th missed spot is not shown.
constexpr int kSpotCap = 48, kCrumbCap = 40;
constexpr float kCrumbLife = 0.45f, kSparkleLife = 0.5f, kPopSeconds = 0.4f;

// Eases 0..1 with a flat start and end: 0.25 gives 0.156, 0.5 gives 0.5. The clamp lets callers
// pass an age beyond the duration and still get exactly 1.
float Smooth(float x) {
  x = std::clamp(x, 0.0f, 1.0f);
  return x * x * (3 - 2 * x);
}

// Points of a static group are already in world space. The others are local to the group's
// transform, so they follow it when it moves.
Vec2 PointAt(const PointGroup& g, Vec2 p) {
  GameObject* go = g.transform.get();
  return !g.isStatic && go ? Vec2(go->transform().LocalToWorld() * Vec4(p, 0, 1)) : p;
}

// The layer coordinates (0..1, v up) of a world point on a sprite layer; false off the sprite.
bool SpriteUv(const SpriteRenderer& sr, Vec2 world, Vec2& uv) {
  if (!sr.sprite) return false;
  const Vec3 local = sr.transform().InverseTransformPoint(Vec3(world, 0));
  const Bounds& b = sr.sprite->bounds();
  const Vec3 lo = b.Min(), size = b.Size();
  // An empty sprite would divide by zero below.
  if (size.x <= 0 || size.y <= 0) return false;
  uv = Vec2((local.x - lo.x) / size.x, (local.y - lo.y) / size.y);
  // A flip mirrors the picture inside the same bounds. With bounds from -2 to 2, a local x of 1
  // gives 0.75, or 0.25 when flipped.
  if (sr.flipX) uv.x = 1 - uv.x;
  if (sr.flipY) uv.y = 1 - uv.y;
  return uv.x >= 0 && uv.x <= 1 && uv.y >= 0 && uv.y <= 1;
}

}  // namespace

QV_REGISTER_COMPONENT(StrokeFeedback)

void StrokeFeedback::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("erasingController", erasingController);
  v("spotSprite", spotSprite);
  v("crumbSprite", crumbSprite);
  v("sparkleSprite", sparkleSprite);
  v("coverFadeSeconds", coverFadeSeconds);
  v("spotPulseSeconds", spotPulseSeconds);
  v("shakeSeconds", shakeSeconds);
  v("shakeAmplitude", shakeAmplitude);
  v("flashSeconds", flashSeconds);
  v("flashColor", flashColor);
  v("spotColor", spotColor);
  v("crumbsPerUnit", crumbsPerUnit);
  v("winFadeSeconds", winFadeSeconds);
  v("sortingOrder", sortingOrder);
}

void StrokeFeedback::Start() {
  rng_.seed(NextRandomSeed());
  if (ErasingController* c = erasingController.get()) {
    // The handler holds a Ref instead of this, so an event raised after this component is gone
    // does nothing.
    Ref<StrokeFeedback> self(this);
    c->StrokeFailedEvent = [self] {
      if (StrokeFeedback* f = self.get()) f->OnStrokeFailed();
    };
  }
}

void StrokeFeedback::OnDestroy() {
  EndCoverFade();
  // Ageing every reaction to its end makes Animate(0) take the finishing branch, which puts back
  // positions, colours and mask flags. Without it a protected object could stay shifted and red.
  for (Reaction& r : reactions_) r.t = std::max(shakeSeconds, flashSeconds);
  Animate(0);
}

// With the default 0.3 seconds the share is 1 at the lift, about 0.84 after 0.075 and 0.5 after
// 0.15.
float StrokeFeedback::coverFadeAlpha() const { return ghosts_.empty() ? 0.0f : 1.0f - Smooth(ghostT_ / coverFadeSeconds); }

int StrokeFeedback::pulsingSpots() const {
  return static_cast<int>(std::count_if(spots_.begin(), spots_.end(), [](const Flake& f) { return f.t >= 0; }));
}

int StrokeFeedback::liveCrumbs() const {
  return static_cast<int>(std::count_if(crumbs_.begin(), crumbs_.end(), [](const Flake& f) { return f.t >= 0; }));
}

// ---- the stroke ------------------------------------------------------------------------------

void StrokeFeedback::LateUpdate() {
  const float dt = Time::deltaTime();
  ErasingController* c = erasingController.get();
  const bool down = c && c->pointerDownCount > 0;
  // The start must come before WatchStroke in the same frame: it moves lastEraser_ to the new
  // press, so the jump from the last lift does not count as travel and throw crumbs.
  if (down && !wasDown_) OnStrokeStart();
  wasDown_ = down;
  if (down && !c->isCompleted) WatchStroke(dt);
  Animate(dt);
}

void StrokeFeedback::OnStrokeStart() {
  // A stroke begun during the fade starts on the whole cover: the picture goes at once.
  EndCoverFade();
  touched_.clear();
  sparkled_ = false;
  crumbDebt_ = 0;
  if (ErasingController* c = erasingController.get()) lastEraser_ = c->eraserPositionCurrent;
}

void StrokeFeedback::WatchStroke(float) {
  ErasingController& c = *erasingController;
  PointDetectManager* det = PointDetectManager::Current();
  if (!det) return;
  // Valid groups are skipped, leaving the points that must not be erased. touched_ lets a point
  // react once per stroke, although it stays removed in the frames that follow.
  for (const PointGroup& g : det->pointGroups) {
    if (g.valid || !g.points || !g.transform) continue;
    for (size_t i = 0; i < g.removedData.size() && i < g.points->size(); ++i)
      if (g.removedData[i] && touched_.insert({g.points, i}).second) React(PointAt(g, (*g.points)[i]), g);
  }
  int remaining = 0, removed = 0;
  det->GetResults(remaining, removed);
  // Both counts are also zero when there are no points at all, hence the check for groups.
  // sparkled_ limits the sparkle to one per stroke, even if the counts change and return to zero.
  if (!sparkled_ && remaining == 0 && removed == 0 && !det->pointGroups.empty()) {
    sparkled_ = true;
    sparkle_.t = 0;
    sparkle_.pos = c.eraserPositionCurrent;
    if (!sparkle_.sr && sparkleSprite) {
      GameObject* go = Engine::Get().CreateGameObject("Sparkle", &transform());
      auto* sr = go->AddComponent<SpriteRenderer>();
      sr->sprite = sparkleSprite;
      // Above the crumbs, which use the base order, and the spots, which use one more.
      sr->sortingOrder = sortingOrder + 2;
      sparkle_.sr = Ref<SpriteRenderer>(sr);
    }
  }
  // Crumbs: so many per unit of travel, off the stamp's leading edge, where the cover still
  // shows just ahead of it (behind it the cover is already gone).
  const Vec2 now = c.eraserPositionCurrent;
  const Vec2 moved = now - lastEraser_;
  // The fraction is carried over: at 9 per unit, a move of 0.25 adds 2.25, so two crumbs are due
  // and 0.25 waits for the next frame.
  crumbDebt_ += glm::length(moved) * crumbsPerUnit;
  lastEraser_ = now;
  // A zero vector cannot be normalized. Debt and position are already updated, so very slow travel
  // still adds up.
  if (glm::length(moved) < 1e-5f) return;
  const Vec2 ahead = glm::normalize(moved);
  std::uniform_real_distribution<float> u(-1, 1);
  const float reach = c.brushController ? c.brushController->haflSize.x * 0.8f : 0.3f;
  // A crumb that finds no cover still pays its debt through the loop step, so travel over bare
  // ground does not save up a burst for later.
  for (; crumbDebt_ >= 1; crumbDebt_ -= 1) {
    const Vec2 side(-ahead.y, ahead.x);
    const Vec2 edge = now + ahead * reach + side * (u(rng_) * reach * 0.8f);
    Color colour;
    // The colour is read at 1.35 times reach, which is 1.08 brush half widths ahead of the centre
    // and so just outside the stamp.
    if (!CoverColourAt(edge + ahead * (reach * 0.35f), colour)) continue;
    const Vec2 fling = ahead * (0.6f + 0.4f * u(rng_)) + side * u(rng_) + Vec2(0, 1.2f);
    Emit(crumbs_, crumbSprite, edge, fling * 1.4f, kCrumbLife, 0.8f + 0.4f * u(rng_), colour);
  }
}

// Starts a shake and flash on the object under the point, or on the group's own object when no
// picture is solid there. The search covers the whole tree from the topmost parent, since the
// picture need not be below the group.
void StrokeFeedback::React(Vec2 point, const PointGroup& group) {
  // The object is the topmost picture of the level under the point.
  Transform* root = &group.transform->transform();
  while (root->parent()) root = root->parent();
  SpriteRenderer* hit = nullptr;
  for (SpriteRenderer* sr : root->gameObject()->GetComponentsInChildren<SpriteRenderer>()) {
    Vec2 uv;
    if (!sr->enabled() || !sr->sprite || !sr->sprite->texture() || !SpriteUv(*sr, point, uv)) continue;
    // Bounds are larger than the drawn shape, so a mostly transparent pixel does not count as a
    // hit.
    if (sr->sprite->texture()->Sample(uv).a < 0.5f) continue;
    if (!hit || sr->sortingOrder > hit->sortingOrder) hit = sr;
  }
  GameObject* object = hit ? hit->gameObject() : group.transform.get();
  if (!object) return;
  // One reaction per object. A second one would record the shaken position and reddened colours as
  // the values to go back to. The return also keeps the phone from buzzing again for each further
  // point.
  for (Reaction& r : reactions_)
    if (r.object.get() == object) {
      r.t = 0;  // touched again: the shake starts over from where it stands
      return;
    }
  if (UserData::current && UserData::current->hasVibrate) Vibration::Vibrate(15);
  Reaction r;
  r.object = Ref<GameObject>(object);
  r.home = object->transform().localPosition;
  for (SpriteRenderer* sr : object->GetComponentsInChildren<SpriteRenderer>()) r.colours.emplace_back(Ref<SpriteRenderer>(sr), sr->color);
  for (RendererMask* m : object->GetComponentsInChildren<RendererMask>()) {
    r.masks.emplace_back(Ref<RendererMask>(m), m->transformChangedOvertime);
    m->transformChangedOvertime = true;  // erasing keeps landing where the layer is while it shakes
  }
  reactions_.push_back(std::move(r));
}

void StrokeFeedback::OnStrokeFailed() {
  ErasingController& c = *erasingController;
  // The spots the stroke missed, read before the points are reset.
  if (PointDetectManager* det = PointDetectManager::Current())
    for (const PointGroup& g : det->pointGroups) {
      // The opposite filter to WatchStroke: here valid groups count, and their points that were
      // not removed are the missed ones.
      if (!g.valid || !g.points || !g.transform) continue;
      for (size_t i = 0; i < g.removedData.size() && i < g.points->size(); ++i)
        if (!g.removedData[i]) Emit(spots_, spotSprite, PointAt(g, (*g.points)[i]), {}, spotPulseSeconds, 1, spotColor);
    }
  // A picture of the stroke stays on each layer and fades; the masks themselves are reset now.
  EndCoverFade();
  for (auto& ref : c.rendererMasks) {
    RendererMask* m = ref.get();
    RenderTexture* mask = m ? m->maskTexture() : nullptr;
    // The copy and the fade work on single bytes, which fits a one-channel 8-bit mask only.
    if (!mask || !mask->IsCreated() || mask->format() != TextureFormat::R8) continue;
    Ghost g;
    g.mask = ref;
    // The picture takes the mask's row layout, so the two are copied and faded as whole buffers.
    g.stroke.assign(mask->data(), mask->data() + static_cast<size_t>(mask->stride()) * mask->height());
    g.picture = RenderTexture::Create(mask->width(), mask->height(), 0, TextureFormat::R8, mask->stride());
    g.picture->name = "StrokePicture";
    std::copy(g.stroke.begin(), g.stroke.end(), g.picture->MutableData());
    // The layer shows the picture while its real mask is free to be reset underneath. EndCoverFade
    // switches it back.
    m->ShowInstead(g.picture);
    ghosts_.push_back(std::move(g));
  }
  ghostT_ = 0;
}

// Hands each layer back its own mask before the pictures are dropped. With no fade running it does
// nothing, so callers need not check.
void StrokeFeedback::EndCoverFade() {
  for (Ghost& g : ghosts_)
    if (RendererMask* m = g.mask.get()) m->ShowInstead(nullptr);
  ghosts_.clear();
}

// Finds the topmost layer that is both solid and not yet erased at the point. On false, out is
// left unchanged.
bool StrokeFeedback::CoverColourAt(Vec2 world, Color& out) const {
  const ErasingController* c = erasingController.get();
  if (!c) return false;
  const SpriteRenderer* best = nullptr;
  for (const auto& ref : c->rendererMasks) {
    const RendererMask* m = ref.get();
    auto* sr = m ? dynamic_cast<SpriteRenderer*>(m->maskRenderer()) : nullptr;
    Vec2 uv;
    if (!sr || !sr->enabled() || !sr->sprite || !sr->sprite->texture() || !SpriteUv(*sr, world, uv)) continue;
    const Color px = sr->sprite->texture()->Sample(uv);
    const RenderTexture* mask = m->maskTexture();
    // High red in the mask means erased. A layer without a mask texture counts as still covered.
    if (px.a < 0.5f || (mask && mask->Sample(uv).r > 0.5f)) continue;
    if (!best || sr->sortingOrder > best->sortingOrder) best = sr, out = px * sr->color;
  }
  if (best) out.a = 1;
  return best != nullptr;
}

// ---- wins ------------------------------------------------------------------------------------

void StrokeFeedback::ClearStageCover(LevelController& level, int stage) {
  std::set<const RendererMask*> later;
  for (int k = stage + 1; k < level.StageCount(); ++k)
    for (auto& m : level.GetStage(k).rendererMasks) later.insert(m.get());
  for (auto& ref : level.GetStage(stage).hintMasks) {
    RendererMask* m = ref.get();
    auto* sr = m ? dynamic_cast<SpriteRenderer*>(m->maskRenderer()) : nullptr;
    if (!sr || later.count(m)) continue;
    fades_.push_back({Ref<SpriteRenderer>(sr), sr->color.a, 0});
  }
}

void StrokeFeedback::PopSubject(LevelController& level) {
  if (GameObject* go = level.popObject.get()) pops_.push_back({Ref<GameObject>(go), go->transform().localScale, 0});
}

// ---- animation -------------------------------------------------------------------------------

void StrokeFeedback::Emit(std::vector<Flake>& pool, const SpritePtr& sprite, Vec2 at, Vec2 vel, float life, float size,
                          Color c) {
  if (!sprite) return;
  Flake* f = nullptr;
  // A resting flake is reused before a new object is made, so the pools stop growing at their cap.
  for (Flake& x : pool)
    if (x.t < 0) {
      f = &x;
      break;
    }
  // The pool's address tells spots from crumbs, so callers must pass one of those two members, not
  // a copy.
  const size_t cap = &pool == &spots_ ? kSpotCap : kCrumbCap;
  if (!f && pool.size() < cap) {
    GameObject* go = Engine::Get().CreateGameObject(&pool == &spots_ ? "MissedSpot" : "Crumb", &transform());
    auto* sr = go->AddComponent<SpriteRenderer>();
    sr->sortingOrder = sortingOrder + (&pool == &spots_ ? 1 : 0);
    pool.push_back({});
    f = &pool.back();
    f->sr = Ref<SpriteRenderer>(sr);
  }
  if (!f || !f->sr) return;
  std::uniform_real_distribution<float> spin(-540, 540);
  f->sr->sprite = sprite;
  f->sr->gameObject()->SetActive(true);
  f->pos = at, f->vel = vel, f->t = 0, f->life = life, f->size = size, f->colour = c, f->spin = spin(rng_);
}

void StrokeFeedback::Animate(float dt) {
  // Cover picture: the stroke's share goes from all to nothing.
  if (!ghosts_.empty()) {
    ghostT_ += dt;
    if (ghostT_ >= coverFadeSeconds) {
      EndCoverFade();
    } else {
      // Fixed-point share where 256 is the whole stroke. At half, keep is 128 and a mask byte of
      // 255 becomes 127.
      const int keep = static_cast<int>(std::lround(coverFadeAlpha() * 256));
      for (Ghost& g : ghosts_) {
        uint8_t* px = g.picture->MutableData();
        // Scaled from the saved stroke each time; fading the picture's own bytes would compound
        // the loss from frame to frame.
        for (size_t i = 0; i < g.stroke.size(); ++i) px[i] = static_cast<uint8_t>((g.stroke[i] * keep) >> 8);
      }
    }
  }
  // Protected objects: a decaying shake and a red flash, then exactly as before.
  for (auto it = reactions_.begin(); it != reactions_.end();) {
    Reaction& r = *it;
    r.t += dt;
    GameObject* go = r.object.get();
    // The longer of the two effects decides. By default the shake has died down at 0.25 seconds
    // and the flash runs on to 0.3.
    const bool done = r.t >= std::max(shakeSeconds, flashSeconds);
    if (go) {
      // The swing shrinks linearly: halfway through the shake, an amplitude of 0.08 reaches at
      // most 0.04.
      const float k = std::max(0.0f, 1 - r.t / shakeSeconds);
      go->transform().localPosition = r.home + Vec3(done ? 0 : shakeAmplitude * k * std::sin(r.t * 2 * kPi * 16), 0, 0);
    }
    const float flash = done ? 0 : 0.65f * std::max(0.0f, 1 - r.t / flashSeconds);
    for (auto& [sr, colour] : r.colours)
      if (SpriteRenderer* s = sr.get()) {
        // Taking the sprite's own alpha keeps the blend from changing its transparency. The blend
        // starts at 65 percent of the way to the flash colour.
        const Color red(flashColor.r, flashColor.g, flashColor.b, colour.a);
        s->color = colour + (red - colour) * flash;
      }
    if (done) {
      for (auto& [m, flag] : r.masks)
        if (RendererMask* mask = m.get()) {
          mask->transformChangedOvertime = flag;
          // Runs after the object is home again, so a mask that no longer follows its layer is
          // left with the matrix of the resting place.
          mask->UpdateMatrix();
        }
      it = reactions_.erase(it);
    } else {
      ++it;
    }
  }
  auto place = [](Flake& f, float scale, float alpha, float degrees) {
    SpriteRenderer* sr = f.sr.get();
    if (!sr) return;
    Transform& t = sr->transform();
    t.localPosition = Vec3(f.pos, 0);
    t.localScale = Vec3(scale, scale, 1);
    t.localEulerAngles = Vec3(0, 0, degrees);
    sr->color = Color(f.colour.r, f.colour.g, f.colour.b, f.colour.a * alpha);
  };
  // The object is switched off, not destroyed, and the negative age offers the flake to Emit
  // again.
  auto retire = [](Flake& f) {
    f.t = -1;
    if (SpriteRenderer* sr = f.sr.get()) sr->gameObject()->SetActive(false);
  };
  for (Flake& f : spots_) {  // two beats, fading out
    if (f.t < 0) continue;
    f.t += dt;
    const float p = f.t / f.life;
    if (p >= 1) {
      retire(f);
      continue;
    }
    // The sine peaks at a quarter and three quarters of the life, swelling the spot from 0.75 to
    // 1.15. Opacity is still 0.75 at half time.
    place(f, 0.75f + 0.4f * std::abs(std::sin(p * 2 * kPi)), 1 - p * p, 0);
  }
  for (Flake& f : crumbs_) {  // fall and fade
    if (f.t < 0) continue;
    f.t += dt;
    f.vel.y -= 9.0f * dt;
    f.pos += f.vel * dt;
    if (f.t >= f.life) {
      retire(f);
      continue;
    }
    place(f, f.size, 1 - f.t / f.life, f.spin * f.t);
  }
  if (sparkle_.t >= 0) {
    sparkle_.t += dt;
    if (sparkle_.t >= kSparkleLife) {
      retire(sparkle_);
    } else {
      // WatchStroke only resets the age, so a sparkle retired earlier is switched on again here.
      if (sparkle_.sr) sparkle_.sr->gameObject()->SetActive(true);
      sparkle_.colour = Color(1, 0.95f, 0.55f, 1);
      const float p = sparkle_.t / kSparkleLife;
      place(sparkle_, 1.2f * std::sin(p * kPi), 1, 90 * p);
    }
  }
  // Won stage: the leftover cover goes; the subject pops.
  for (auto it = fades_.begin(); it != fades_.end();) {
    it->t += dt;
    SpriteRenderer* sr = it->sr.get();
    // Only alpha is written, so other colour changes survive. The clamp in Smooth makes the last
    // value exactly 0.
    if (sr) sr->color.a = it->from * (1 - Smooth(it->t / winFadeSeconds));
    it = (!sr || it->t >= winFadeSeconds) ? fades_.erase(it) : it + 1;
  }
  for (auto it = pops_.begin(); it != pops_.end();) {
    it->t += dt;
    GameObject* go = it->object.get();
    const float p = std::min(1.0f, it->t / kPopSeconds);
    // Swells and settles back to the recorded scale: at half time the factor is 1 + 0.14 * 0.8 =
    // 1.112.
    if (go) go->transform().localScale = it->base * (1 + 0.14f * std::sin(p * kPi) * (1 - 0.4f * p));
    it = (!go || p >= 1) ? pops_.erase(it) : it + 1;
  }
}

}  // namespace qv
