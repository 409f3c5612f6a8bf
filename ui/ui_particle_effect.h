#pragma once
// Particles drawn in the UI pass, over the dialogs they celebrate (the world's particle systems
// draw under the whole UI). Each burst throws `count` sprites from a point of `area` around the
// effect's centre; they fly, fall, shrink and fade. A few dozen images, made on first use and
// reused.
#include <random>
#include <vector>

#include "platform/core/engine.h"
#include "platform/render/particles.h"
#include "platform/ui/ui.h"

namespace qv {

class UiParticleEffect : public Component {
  QV_COMPONENT(UiParticleEffect)
 public:
  // Authored.
  SpritePtr sprite;
  std::vector<Color> colors{Color(1)};
  int count = 24;              // particles per burst
  int bursts = 1;
  float burstInterval = 0.3f;  // seconds between bursts
  Vec2 area{0, 0};             // burst centres fall in this box (canvas units)
  FloatRange lifetime{0.6f, 1.0f};
  FloatRange speed{300, 600};  // canvas units per second
  FloatRange size{24, 48};
  float gravity = 600;         // canvas units per second squared, downwards
  float drag = 1.5f;           // fraction of speed lost per second
  std::uint32_t randomSeed = 1;

  void Reflect(FieldVisitor& v) override;
  void OnDisable() override;
  void Update() override;

  void Play();
  void Stop();
  bool isPlaying() const { return playing_; }
  int liveParticles() const;

 private:
  struct Particle {
    Ref<GameObject> object;
    Vec2 position{0}, velocity{0};
    float age = 0, lifetime = 1, size = 1;
    Color color{1};
    bool live = false;
  };
  void Burst();
  Particle& FreeParticle();
  float Random(float lo, float hi);

  std::vector<Particle> particles_;
  std::mt19937 rng_{1};
  bool playing_ = false;
  float clock_ = 0;
  int burstsDone_ = 0;
};

}  // namespace qv
