/*
 * Simulates 2D particles on the CPU and draws them one quad at a time. Awake seeds the generator
 * and builds the quad, and Play rewinds the cycle. Update then hands the frame time to Simulate,
 * which emits through Emit while playing, and moves, ages and removes particles whether playing or
 * not. Render and bounds read the same particle list. Positions are kept in world space, so moving
 * the object does not drag along particles already in flight.
 */
#include "platform/render/particles.h"

#include <algorithm>
#include <cmath>

namespace qv {
namespace {
const int kMainTex = Shader::PropertyToID("_MainTex");

TexturePtr WhiteTexture() {
  static TexturePtr t = [] {
    auto tex = std::make_shared<Texture>(2, 2, TextureFormat::RGBA32);
    tex->Fill(colors::White);
    return tex;
  }();
  return t;
}
}  // namespace

void ParticleSystem::Reflect(FieldVisitor& v) {
  Renderer::Reflect(v);
  v("sprite", sprite);
  v("duration", duration);
  v("looping", looping);
  v("playOnAwake", playOnAwake);
  v("maxParticles", maxParticles);
  v("randomSeed", randomSeed);
  v("startLifetime", startLifetime);
  v("startSpeed", startSpeed);
  v("startSize", startSize);
  v("startRotation", startRotation);
  v("angularVelocity", angularVelocity);
  v("startColors", startColors);
  v("gravity", gravity);
  v("drag", drag);
  v("emissionRate", emissionRate);
  v("bursts", bursts);
  v("coneDirection", coneDirection);
  v("coneAngle", coneAngle);
  v("shapeRadius", shapeRadius);
  v("shapeBox", shapeBox);
  v("sizeOverLifetime", sizeOverLifetime);
  v("alphaOverLifetime", alphaOverLifetime);
  v("flutter", flutter);
}

void ParticleSystem::Awake() {
  rng_.seed(randomSeed);
  // One unit wide and centred on the origin, so Render's scale is the size in world units and
  // rotation turns about the middle.
  quad_.vertices = {{-0.5f, -0.5f, 0}, {0.5f, -0.5f, 0}, {0.5f, 0.5f, 0}, {-0.5f, 0.5f, 0}};
  quad_.uv = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
  const uint16_t tris[] = {0, 1, 2, 0, 2, 3};
  quad_.SetTriangles(std::span<const uint16_t>(tris));
  // Starts this system alone: a child system goes by its own playOnAwake.
  if (playOnAwake) Play(false);
}

float ParticleSystem::Random(const FloatRange& r) {
  std::uniform_real_distribution<float> d(0.0f, 1.0f);
  return r.min + (r.max - r.min) * d(rng_);
}

std::vector<ParticleSystem*> ParticleSystem::Family(bool withChildren) {
  if (!withChildren) return {this};
  return gameObject()->GetComponentsInChildren<ParticleSystem>(true);
}

void ParticleSystem::Play(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) {
    p->playing_ = true;
    p->time_ = 0;
    p->emitCarry_ = 0;
    p->burstDone_.assign(p->bursts.size(), false);
  }
}

void ParticleSystem::Stop(bool withChildren) {
  // Only emission ends; particles already out live on until they expire or Clear removes them.
  for (ParticleSystem* p : Family(withChildren)) p->playing_ = false;
}

void ParticleSystem::Clear(bool withChildren) {
  for (ParticleSystem* p : Family(withChildren)) p->particles_.clear();
}

void ParticleSystem::Emit(int n) {
  const Vec3 origin = transform().position();
  std::uniform_real_distribution<float> unit(0.0f, 1.0f);
  // Requests beyond the cap are dropped: with 290 alive and a cap of 300, Emit(50) adds 10.
  for (int i = 0; i < n && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    Particle p{};
    Vec2 offset(0);
    if (shapeBox.x > 0 || shapeBox.y > 0) {
      offset = {(unit(rng_) - 0.5f) * shapeBox.x, (unit(rng_) - 0.5f) * shapeBox.y};
    } else if (shapeRadius > 0) {
      // The square root spreads points evenly over the disc's area; a plain random radius would
      // crowd them at the centre.
      float a = unit(rng_) * 6.2831853f, r = shapeRadius * std::sqrt(unit(rng_));
      offset = {std::cos(a) * r, std::sin(a) * r};
    }
    p.position = Vec2(origin) + offset;
    // The random factor runs from -1 to 1, so direction 90 with angle 30 gives 60 to 120 degrees.
    float dir = glm::radians(coneDirection + (unit(rng_) * 2 - 1) * coneAngle);
    p.velocity = Vec2(std::cos(dir), std::sin(dir)) * Random(startSpeed);
    p.rotation = Random(startRotation);
    p.spin = Random(angularVelocity);
    p.size = Random(startSize);
    // The floor keeps Render's age / lifetime from dividing by zero.
    p.lifetime = std::max(0.01f, Random(startLifetime));
    p.phase = unit(rng_) * 6.2831853f;
    p.color = startColors.empty() ? colors::White
                                  : startColors[std::min(startColors.size() - 1, static_cast<size_t>(unit(rng_) * startColors.size()))];
    particles_.push_back(p);
  }
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

void ParticleSystem::Simulate(float dt) {
  if (dt <= 0) return;
  if (playing_) {
    float before = time_;
    time_ += dt;
    if (burstDone_.size() != bursts.size()) burstDone_.assign(bursts.size(), false);
    // A burst fires on the first step at or past its time, so a long frame cannot jump over it.
    for (size_t i = 0; i < bursts.size(); ++i)
      if (!burstDone_[i] && time_ >= bursts[i].time) {
        burstDone_[i] = true;
        Emit(bursts[i].count);
      }
    if (emissionRate > 0) {
      // The fraction is carried between steps: 10 per second at 60 steps per second adds about
      // 0.167 a step, so one particle appears roughly every sixth step.
      emitCarry_ += emissionRate * dt;
      int n = static_cast<int>(emitCarry_);
      emitCarry_ -= static_cast<float>(n);
      Emit(n);
    }
    if (time_ >= duration) {
      if (looping) {
        // Keeps the overshoot so loops do not drift: 2.03 s into a 2 s cycle becomes 0.03.
        time_ = std::fmod(time_, duration);
        burstDone_.assign(bursts.size(), false);
      } else {
        playing_ = false;
      }
    }
    (void)before;
  }
  // Clamped at zero, since a large drag * dt would otherwise reverse the velocity.
  const float keep = std::max(0.0f, 1.0f - drag * dt);
  for (auto& p : particles_) {
    p.age += dt;
    p.velocity.y -= gravity * dt;
    p.velocity *= keep;
    p.position += p.velocity * dt;
    p.rotation += p.spin * dt;
  }
  particles_.erase(std::remove_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.age >= p.lifetime; }),
                   particles_.end());
}

Bounds ParticleSystem::bounds() const {
  if (particles_.empty()) return Bounds{transform().position(), Vec3(0)};
  Vec2 lo = particles_[0].position, hi = lo;
  float s = 0;
  for (auto& p : particles_) {
    lo = glm::min(lo, p.position);
    hi = glm::max(hi, p.position);
    s = std::max(s, p.size);
  }
  // A turned quad's corner lies about 0.71 of its size from the centre, so padding by the largest
  // start size covers it unless sizeOverLifetime goes above about 1.4.
  return Bounds{Vec3((lo + hi) * 0.5f, 0), Vec3((hi - lo) * 0.5f + Vec2(s), 0)};
}

void ParticleSystem::Render(RenderTexture& target) {
  if (particles_.empty()) return;
  const Material& mat = material ? *material : *SpriteRenderer::DefaultMaterial();
  // Works on a copy so that setting the sprite's texture leaves the renderer's own block
  // unchanged.
  drawBlock_ = block_;
  drawBlock_.SetTexture(kMainTex, sprite ? sprite->texture() : WhiteTexture());
  const float z = transform().position().z;
  for (auto& p : particles_) {
    float t = p.age / p.lifetime;
    float size = p.size * (sizeOverLifetime.Empty() ? 1.0f : sizeOverLifetime.Evaluate(t));
    Color c = p.color;
    c.a *= alphaOverLifetime.Empty() ? 1.0f : alphaOverLifetime.Evaluate(t);
    if (size <= 0 || c.a <= 0) continue;
    // Height swings between 0.35 and 1 of the size; the random phase keeps particles from turning
    // in step.
    float squash = flutter ? 0.35f + 0.65f * std::abs(std::cos(p.phase + p.age * 7.0f)) : 1.0f;
    // glm multiplies on the right, so vertices are scaled first, then rotated, then moved, and the
    // squash follows the quad's own axis.
    Mat4 m = glm::translate(Mat4(1), Vec3(p.position, z));
    m = glm::rotate(m, glm::radians(p.rotation), Vec3(0, 0, 1));
    m = glm::scale(m, Vec3(size, size * squash, 1));
    Graphics::DrawMesh(target, quad_, m, mat, 0, &drawBlock_, c);
  }
}

QV_REGISTER_COMPONENT(ParticleSystem)

}  // namespace qv
