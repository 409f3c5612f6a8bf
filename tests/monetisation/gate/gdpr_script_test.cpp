/*
 * Checks that waking the consent script switches its connection checker on or off by the stored
 * CMP key, and that its gate opens one frame later with the ad stack started. The checker begins
 * in the opposite state, so a script that did nothing would fail.
 */
#include <gtest/gtest.h>

#include "monetisation/ads_manager_admob.h"
#include "monetisation/gdpr_script.h"
#include "platform/services/prefs.h"

namespace qv {
namespace {

GDPRScript* Build(Engine& engine, GameObject* checker) {
  GameObject* go = engine.CreateGameObject("GDPR");
  // Waking waits until internetChecker is set, because the script already uses it then.
  engine.SuspendAwake();
  auto* g = go->AddComponent<GDPRScript>();
  g->internetChecker = checker;
  engine.ResumeAwake(go);
  return g;
}

TEST(GDPRScriptTest, CheckerFollowsTheStoredKeyAndTheGateOpensWithTheAdStack) {
  for (bool stored : {false, true}) {
    Engine engine;
    PrefsSlot().Install<MemoryPrefs>();
    if (stored) Prefs().SetInt("CMP", 1);
    GameObject* checker = engine.CreateGameObject("InternetChecker");
    checker->SetActive(!stored);
    GDPRScript* g = Build(engine, checker);
    EXPECT_EQ(checker->activeSelf(), stored);
    EXPECT_EQ(g->loadCMP, !stored);
    EXPECT_FALSE(g->IsLoadDone());
    engine.Step(1.0 / 60);
    EXPECT_TRUE(g->IsLoadDone());
    ASSERT_NE(AdsManagerAdmob::Existing(), nullptr);
    EXPECT_TRUE(AdsManagerAdmob::Existing()->started) << "the stack starts in the frame the gate opens";
  }
  PrefsSlot().Set(nullptr);
}

}  // namespace
}  // namespace qv
