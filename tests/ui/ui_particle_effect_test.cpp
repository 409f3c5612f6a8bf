// The celebration particles drawn with the UI: bursts on their schedule, particles that fall and
// fade, and an effect that ends by itself and is reused.
#include <gtest/gtest.h>

#include "platform/core/engine.h"
#include "platform/ui/ui.h"
#include "ui/ui_particle_effect.h"

namespace qv {
namespace {

// Plays an effect under a canvas and counts its particles as the engine is stepped. By default
// three bursts of ten come at 0, 0.25 and 0.5 s, so the live count can be worked out by hand for
// each check. Tests change the fields before calling Play.
constexpr double kFrame = 1.0 / 60;

struct UiParticles : ::testing::Test {
  Engine engine;
  UiParticleEffect* fx = nullptr;
  void SetUp() override {
    GameObject* canvas = engine.CreateGameObject("Canvas");
    canvas->AddComponent<RectTransform>();
    canvas->AddComponent<Canvas>();
    GameObject* go = engine.CreateGameObject("Fx", &canvas->transform());
    go->AddComponent<RectTransform>();
    fx = go->AddComponent<UiParticleEffect>();
    fx->count = 10;
    fx->bursts = 3;
    fx->burstInterval = 0.25f;
    // Equal ends of the range give each particle the same life, which keeps the counts exact.
    fx->lifetime = {0.5f, 0.5f};
  }
  void Steps(double seconds) {
    for (double t = 0; t < seconds - 1e-9; t += kFrame) engine.Step(kFrame);
  }
};

TEST_F(UiParticles, BurstsOnScheduleFallAndEndByThemselves) {
  fx->Play();
  EXPECT_EQ(fx->liveParticles(), 10) << "the first burst at once";
  Steps(0.2);
  EXPECT_EQ(fx->liveParticles(), 10);
  Steps(0.1);
  EXPECT_EQ(fx->liveParticles(), 20) << "the second at 0.25 s";
  // At 0.6 s the first burst ended at 0.5, the second lasts until 0.75 and the third until 1.0,
  // leaving 20.
  Steps(0.3);
  EXPECT_EQ(fx->liveParticles(), 20) << "the first burst has died, the third has come";
  EXPECT_TRUE(fx->isPlaying());
  Steps(0.6);
  EXPECT_EQ(fx->liveParticles(), 0);
  EXPECT_FALSE(fx->isPlaying());
  const size_t made = fx->transform().children().size();
  fx->Play();
  Steps(0.6);
  EXPECT_EQ(fx->transform().children().size(), made) << "the images are reused";
}

TEST_F(UiParticles, AParticleFallsAndFades) {
  fx->bursts = 1;
  fx->count = 1;
  // With no starting speed only gravity moves the particle: half a second at 600 is a fall of
  // about 75, well past the 20 checked.
  fx->speed = {0, 0};
  fx->gravity = 600;
  fx->lifetime = {1, 1};
  fx->Play();
  Steps(0.5);
  GameObject* p = fx->transform().children().front()->gameObject();
  EXPECT_LT(p->GetComponent<RectTransform>()->anchoredPosition.y, -20);
  EXPECT_FLOAT_EQ(p->GetComponent<Image>()->color.a, 1);
  Steps(0.4);
  EXPECT_LT(p->GetComponent<Image>()->color.a, 0.5f) << "it fades over the last part of its life";
  // Stopped at 0.9 s of a one-second life, so Stop itself hides the image.
  fx->Stop();
  EXPECT_FALSE(p->activeSelf());
}

}  // namespace
}  // namespace qv
