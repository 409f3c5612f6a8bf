/*
 * Simulates bursts of UI images on the CPU. Play reseeds the generator and throws the first burst;
 * Update throws the later ones, moves the live particles and writes their position, size and
 * colour to the images. A finished particle is only deactivated, and FreeParticle hands its object
 * to a later burst.
 */
#include "ui/ui_particle_effect.h"

#include <algorithm>
#include <cmath>

namespace qv {

void UiParticleEffect::Reflect(FieldVisitor& v) {
  Component::Reflect(v);
  v("sprite", sprite);
  v("colors", colors);
  v("count", count);
  v("bursts", bursts);
  v("burstInterval", burstInterval);
  v("area", area);
  v("lifetime", lifetime);
  v("speed", speed);
  v("size", size);
  v("gravity", gravity);
  v("drag", drag);
  v("randomSeed", randomSeed);
}

float UiParticleEffect::Random(float lo, float hi) {
  // An empty range, such as the default area of zero, gives lo without drawing from the generator.
  if (hi <= lo) return lo;
  return std::uniform_real_distribution<float>(lo, hi)(rng_);
}

void UiParticleEffect::Play() {
  rng_.seed(randomSeed);
  playing_ = true;
  clock_ = 0;
  burstsDone_ = 0;
  Burst();
}

void UiParticleEffect::Stop() {
  playing_ = false;
  for (Particle& p : particles_) {
    p.live = false;
    if (GameObject* g = p.object.get()) g->SetActive(false);
  }
}

void UiParticleEffect::OnDisable() { Stop(); }

int UiParticleEffect::liveParticles() const {
  return static_cast<int>(std::count_if(particles_.begin(), particles_.end(), [](const Particle& p) { return p.live; }));
}

// Adding to particles_ can move its elements, so the returned reference holds only until the next
// call.
UiParticleEffect::Particle& UiParticleEffect::FreeParticle() {
  for (Particle& p : particles_)
    if (!p.live && p.object) return p;
  Particle& p = particles_.emplace_back();
  GameObject* go = Engine::Get().CreateGameObject("Particle", &transform());
  auto* rt = go->AddComponent<RectTransform>();
  rt->anchorMin = rt->anchorMax = Vec2(0.5f, 0.5f);
  auto* img = go->AddComponent<Image>();
  img->sprite = sprite;
  img->raycastTarget = false;
  p.object = Ref<GameObject>(go);
  return p;
}

void UiParticleEffect::Burst() {
  ++burstsDone_;
  const Vec2 centre{Random(-area.x / 2, area.x / 2), Random(-area.y / 2, area.y / 2)};
  // The 0.001 keeps the index in range: three colours draw from 0 to 2.999, which truncates to 0,
  // 1 or 2.
  const Color tone = colors.empty() ? Color(1) : colors[static_cast<size_t>(Random(0, static_cast<float>(colors.size()) - 0.001f))];
  for (int i = 0; i < count; ++i) {
    Particle& p = FreeParticle();
    // Evenly round the ring with a little jitter, so every burst reads as a burst.
    const float angle = (static_cast<float>(i) + Random(-0.3f, 0.3f)) * 6.2831853f / static_cast<float>(std::max(count, 1));
    const float s = Random(speed.min, speed.max);
    p.position = centre;
    p.velocity = Vec2(std::cos(angle), std::sin(angle)) * s;
    p.age = 0;
    p.lifetime = Random(lifetime.min, lifetime.max);
    p.size = Random(size.min, size.max);
    // Several bursts take one colour each; a single burst cycles through the list, so with three
    // colours particle 3 gets colour 0 again.
    p.color = bursts > 1 ? tone : (colors.empty() ? Color(1) : colors[static_cast<size_t>(i) % colors.size()]);
    p.live = true;
    if (GameObject* g = p.object.get()) g->SetActive(true);
  }
}

void UiParticleEffect::Update() {
  const float dt = Time::deltaTime();
  if (playing_) {
    // Play has already thrown the burst due at 0. With an interval of 0.3 and three bursts the
    // others fall due at 0.3 and 0.6, and a single 0.7 s frame throws both.
    clock_ += dt;
    while (burstsDone_ < bursts && clock_ >= burstInterval * static_cast<float>(burstsDone_)) Burst();
  }
  bool any = false;
  for (Particle& p : particles_) {
    if (!p.live) continue;
    p.age += dt;
    GameObject* g = p.object.get();
    // Passing this test means age is below lifetime, so the division for life further down has a
    // positive divisor and stays under 1.
    if (p.age >= p.lifetime || !g) {
      p.live = false;
      if (g) g->SetActive(false);
      continue;
    }
    any = true;
    // The clamp stops a long frame from reversing the motion; at drag 1.5 a 0.1 s step keeps 0.85
    // of the velocity.
    p.velocity *= std::max(0.0f, 1.0f - drag * dt);
    p.velocity.y -= gravity * dt;
    p.position += p.velocity * dt;
    const float life = p.age / p.lifetime;
    auto* rt = g->GetComponent<RectTransform>();
    auto* img = g->GetComponent<Image>();
    if (rt) {
      rt->anchoredPosition = p.position;
      // Shrinks towards half size: 40 units at birth, 30 at mid-life.
      const float k = p.size * (1.0f - 0.5f * life);
      rt->sizeDelta = Vec2(k, k);
    }
    if (img) {
      img->color = p.color;
      // Full alpha until 0.7 of the life, then a linear fade: at 0.85 half is left.
      img->color.a = p.color.a * (life < 0.7f ? 1.0f : (1.0f - life) / 0.3f);
    }
  }
  if (playing_ && burstsDone_ >= bursts && !any) playing_ = false;
}

QV_REGISTER_COMPONENT(UiParticleEffect)

}  // namespace qv
