#pragma once
// Particle systems: what celebrations need. Particles are emitted over time and in bursts from
// a cone, fly with gravity and drag, spin, and change size and colour over their life. Drawn by
// the frame renderer in its sorting order, each particle a quad of the system's sprite.
#include <cstdint>
#include <random>
#include <vector>

#include "platform/core/animation_curve.h"
#include "platform/render/render_scene.h"

namespace qv {

struct ParticleBurst {
  float time = 0;  // seconds into the cycle
  int count = 10;
  void Reflect(FieldVisitor& v) {
    v("time", time);
    v("count", count);
  }
};

struct FloatRange {
  float min = 0, max = 0;
  void Reflect(FieldVisitor& v) {
    v("min", min);
    v("max", max);
  }
};

class ParticleSystem : public Renderer {
  QV_COMPONENT(ParticleSystem)
 public:
  SpritePtr sprite;  // none draws plain squares
  float duration = 2;
  bool looping = false;
  bool playOnAwake = false;
  int maxParticles = 300;
  std::uint32_t randomSeed = 1;
  FloatRange startLifetime{1.5f, 2.5f};
  FloatRange startSpeed{4, 8};
  FloatRange startSize{0.15f, 0.3f};  // world units
  FloatRange startRotation{0, 360};   // degrees
  FloatRange angularVelocity{-360, 360};
  std::vector<Color> startColors{colors::White};
  float gravity = 9.8f;  // world units per second squared, downwards
  float drag = 0.5f;     // fraction of speed lost per second
  float emissionRate = 0;  // particles per second
  std::vector<ParticleBurst> bursts;
  float coneDirection = 90;  // degrees, 90 is up
  float coneAngle = 30;      // half spread in degrees
  float shapeRadius = 0;     // emitted from a disc of this radius
  Vec2 shapeBox{0, 0};       // or from a box of this size (when not zero)
  AnimationCurve sizeOverLifetime;   // factor over normalised age; empty = 1
  AnimationCurve alphaOverLifetime;  // factor over normalised age; empty = 1
  bool flutter = true;  // confetti: squash the quad as it spins, like paper turning

  void Reflect(FieldVisitor& v) override;

  void Play(bool withChildren = true);
  void Stop(bool withChildren = true);
  void Clear(bool withChildren = true);
  bool isPlaying() const { return playing_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  // Emits n particles now.
  void Emit(int n);

  void Awake() override;
  void Update() override;
  Bounds bounds() const override;
  void Render(RenderTexture& target) override;

  // Advances the simulation (Update does this with the frame's game time).
  void Simulate(float dt);

 private:
  struct Particle {
    Vec2 position;
    Vec2 velocity;
    float rotation, spin, size, age, lifetime, phase;
    Color color;
  };
  float Random(const FloatRange& r);
  std::vector<ParticleSystem*> Family(bool withChildren);

  std::vector<Particle> particles_;
  std::mt19937 rng_{1};
  bool playing_ = false;
  float time_ = 0;
  float emitCarry_ = 0;
  std::vector<bool> burstDone_;
  Mesh quad_;
};

}  // namespace qv
