#pragma once
// What a stroke looks like beyond the erasing itself, so the rules read on screen: a protected
// object the brush touches shakes and flashes red at once (and the phone buzzes briefly); a
// failed lift lets a picture of the stroke fade back under the restored cover while the missed
// check points pulse; crumbs in the cover's colour come off the eraser; a sparkle shows once
// lifting would solve the stage; and a won stage's leftover cover fades away. It never blocks
// input and never changes a result: the rules stay with the stroke controller.
#include <map>
#include <random>
#include <set>
#include <vector>

#include "erasing/erasing_controller.h"
#include "platform/core/engine.h"
#include "platform/render/render_scene.h"

namespace qv {

class LevelController;

class StrokeFeedback : public Component {
  QV_COMPONENT(StrokeFeedback)
 public:
  // Authored.
  Ref<ErasingController> erasingController;
  SpritePtr spotSprite;     // pulses over a missed check point
  SpritePtr crumbSprite;    // tinted with the cover's colour
  SpritePtr sparkleSprite;  // lifting is safe
  float coverFadeSeconds = 0.3f;
  float spotPulseSeconds = 0.5f;
  float shakeSeconds = 0.25f;
  float shakeAmplitude = 0.08f;  // world units
  float flashSeconds = 0.3f;
  Color flashColor{1, 0.2f, 0.2f, 1};
  Color spotColor{1, 0.35f, 0.25f, 1};
  float crumbsPerUnit = 9;  // crumbs per world unit the eraser travels over cover
  float winFadeSeconds = 0.35f;
  int sortingOrder = 880;   // over the level, under the eraser

  void Reflect(FieldVisitor& v) override;
  void Start() override;
  void LateUpdate() override;
  void OnDestroy() override;

  // At a stage win: what is left of the stage's hint layers fades out (layers a later stage
  // erases again, and protected layers, stay).
  void ClearStageCover(LevelController& level, int stage);
  // At the level win: the level's pop object, if it names one, bounces.
  void PopSubject(LevelController& level);

  // What is showing now (for tests and the level tools).
  bool coverFading() const { return !ghosts_.empty(); }
  float coverFadeAlpha() const;  // the stroke picture's remaining share, 1 at the lift
  int pulsingSpots() const;
  int reactingObjects() const { return static_cast<int>(reactions_.size()); }
  int liveCrumbs() const;
  bool sparkling() const { return sparkle_.t >= 0; }

 private:
  struct Ghost {
    Ref<RendererMask> mask;
    RenderTexturePtr picture;
    std::vector<uint8_t> stroke;  // the mask at the lift
  };
  struct Reaction {
    Ref<GameObject> object;
    Vec3 home{0};
    float t = 0;
    std::vector<std::pair<Ref<SpriteRenderer>, Color>> colours;
    std::vector<std::pair<Ref<RendererMask>, bool>> masks;  // followed while it moves
  };
  struct Flake {  // a spot, crumb or sparkle
    Ref<SpriteRenderer> sr;
    Vec2 pos{0}, vel{0};
    float t = -1, life = 0, spin = 0, size = 1;
    Color colour{1};
  };

  void OnStrokeFailed();
  void OnStrokeStart();
  void WatchStroke(float dt);
  void React(Vec2 point, const PointGroup& group);
  void EndCoverFade();
  void Animate(float dt);
  void Emit(std::vector<Flake>& pool, const SpritePtr& sprite, Vec2 at, Vec2 vel, float life, float size, Color c);
  // The cover's colour at a world point of the stroke's layers, when cover still shows there.
  bool CoverColourAt(Vec2 world, Color& out) const;

  std::vector<Ghost> ghosts_;
  float ghostT_ = 0;
  std::vector<Reaction> reactions_;
  std::set<std::pair<const void*, size_t>> touched_;  // invalid points reacted to this stroke
  std::vector<Flake> spots_, crumbs_;
  Flake sparkle_;
  bool sparkled_ = false, wasDown_ = false;
  Vec2 lastEraser_{0};
  float crumbDebt_ = 0;
  std::mt19937 rng_;
  struct Fade {
    Ref<SpriteRenderer> sr;
    float from = 1, t = 0;
  };
  std::vector<Fade> fades_;
  struct Pop {
    Ref<GameObject> object;
    Vec3 base{1};
    float t = 0;
  };
  std::vector<Pop> pops_;
};

}  // namespace qv
