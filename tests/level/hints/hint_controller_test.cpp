/*
 * Checks the hint pulse that fades erasable layers out in a loop, and the fade back to opaque when
 * the player presses. SetTargets collects the sprite renderers and skeletons behind the masks and
 * remembers their colours, PlayAnimation starts the pulse, and StopAnimation restores the colours
 * and fades up from the alpha reached. Time moves only through Step, so expected alphas follow
 * from the elapsed seconds. A last test covers the separate animator-driven hint object.
 */
#include <gtest/gtest.h>

#include "erasing/renderer_mask.h"
#include "level/hint_controller.h"
#include "level/hint_object.h"
#include "platform/render/animation.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct HintTest : qv::test::ProcessFixture {
  Engine engine;
  // Uses engine, so it must stay declared after it: members are initialised in declaration order.
  HintController* hint = engine.CreateGameObject("hints")->AddComponent<HintController>();

  // An erasable layer: a sprite renderer of the given colour with its mask.
  RendererMask* SpriteLayer(const char* name, Color c) {
    GameObject* go = engine.CreateGameObject(name);
    go->AddComponent<SpriteRenderer>()->color = c;
    return go->AddComponent<SpriteRendererMask>();
  }
  static SkeletonDataPtr OneSlotSkeleton() {
    // One bone and one slot are enough for Initialize to yield a valid skeleton.
    auto data = std::make_shared<SkeletonData>();
    data->bones = {{"root"}};
    data->slots = {SlotData{}};
    return data;
  }
  void Step(double dt) { engine.Step(dt); }
};

void ExpectColor(const Color& got, const Color& want, float tol = 1e-5f) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(got[i], want[i], tol) << "channel " << i;
}

TEST_F(HintTest, PressAtAlphaPointTwoRestoresColoursThenFadesBackInPointSixSeconds) {
  const Color own(0.9f, 0.6f, 0.3f, 0.7f);
  RendererMask* layer = SpriteLayer("cloud", own);
  auto* sr = layer->GetComponent<SpriteRenderer>();
  hint->SetTargets({Ref<RendererMask>(layer)});
  hint->PlayAnimation();
  Step(0.6);
  ExpectColor(sr->color, {0.9f, 0.6f, 0.3f, 0.6f});  // linear: 1 - 0.6 / 1.5
  sr->color.r = 0.1f;  // something else touched the layer meanwhile
  Step(0.6);
  // 1.2 s into the 1.5 s pulse: 1 - 1.2 / 1.5 = 0.2.
  ASSERT_NEAR(hint->alpha, 0.2f, 1e-4f);

  hint->StopAnimation();
  ExpectColor(sr->color, own);  // the remembered colour, at once
  EXPECT_FALSE(hint->mainTween.IsActive());
  Step(0.3);  // half of (1 - 0.2) x 1.5 / 2, with the default out-quad easing: 0.2 + 0.8 x 0.75
  ExpectColor(sr->color, {0.9f, 0.6f, 0.3f, 0.8f}, 1e-4f);
  // 0.59 s in all, just short of the 0.6 s fade, so alpha must still be below 1.
  Step(0.29);
  EXPECT_LT(hint->alpha, 1.0f);
  Step(0.01);
  EXPECT_FLOAT_EQ(hint->alpha, 1.0f);
  ExpectColor(sr->color, {0.9f, 0.6f, 0.3f, 1.0f});
  EXPECT_FALSE(hint->stopTween.IsActive());
  Step(1.0);
  EXPECT_FLOAT_EQ(sr->color.a, 1.0f) << "nothing pulses after the fade back";
}

TEST_F(HintTest, PressWhileOpaqueEndsOpaqueAtOnceAndReleaseRestartsFromOpaque) {
  RendererMask* layer = SpriteLayer("sand", Color(1));
  auto* sr = layer->GetComponent<SpriteRenderer>();
  hint->SetTargets({Ref<RendererMask>(layer)});
  hint->PlayAnimation();
  // Alpha is still 1, so the fade back has no distance to cover and is over by the next frame.
  hint->StopAnimation();
  Step(1.0 / 60);
  EXPECT_FLOAT_EQ(sr->color.a, 1.0f);
  EXPECT_FALSE(hint->stopTween.IsActive());

  // Released half-way through a fade back: the pulse starts over from 1, the fade is dropped.
  hint->PlayAnimation();
  // Alpha is down to 1 - 0.9 / 1.5 = 0.4, which makes the fade back 0.6 x 1.5 / 2 = 0.45 s long;
  // 0.1 s later it is still running.
  Step(0.9);
  hint->StopAnimation();
  Step(0.1);
  hint->PlayAnimation();
  EXPECT_FALSE(hint->stopTween.IsActive());
  // Counted from the restart: 1 - 0.3 / 1.5 = 0.8.
  Step(0.3);
  EXPECT_NEAR(sr->color.a, 0.8f, 1e-4f);
  hint->PlayAnimation();  // again without a press: one pulse, not two fighting
  Step(0.75);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-4f);
}

TEST_F(HintTest, AuthoredCurveShapesEveryCycleAndEachLoopStartsOpaque) {
  hint->duration = 2.0f;
  hint->animationCurve = AnimationCurve::EaseInOut(0, 0, 1, 1);
  RendererMask* layer = SpriteLayer("frost", Color(1));
  hint->SetTargets({Ref<RendererMask>(layer)});
  hint->PlayAnimation();
  // 0.5 s of a 2 s cycle is a quarter of the way along the curve; a straight line would give 0.75.
  const float expected = 1.0f - hint->animationCurve.Evaluate(0.25f);
  ASSERT_GT(std::abs(expected - 0.75f), 0.05f) << "the curve must differ from a line for this test";
  Step(0.5);
  EXPECT_NEAR(hint->alpha, expected, 1e-4f);
  // Exactly one more cycle. The same alpha shows that the loop jumps back to opaque; one that ran
  // backwards would be at three quarters of the curve here.
  Step(2.0);
  EXPECT_NEAR(hint->alpha, expected, 1e-4f);
}

TEST_F(HintTest, LayerWithSpriteAndSkeletonPulsesThroughBoth) {
  GameObject* go = engine.CreateGameObject("dog");
  auto* sr = go->AddComponent<SpriteRenderer>();
  sr->color = Color(0.5f, 0.5f, 1.0f, 1.0f);
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = OneSlotSkeleton();
  anim->Initialize();
  ASSERT_TRUE(anim->valid());
  const Color tint(0.8f, 0.2f, 0.4f, 1.0f);
  anim->skeleton().color = tint;
  auto* mask = go->AddComponent<SkeletonAnimationMask>();

  hint->SetTargets({Ref<RendererMask>(mask)});
  ASSERT_EQ(hint->spriteRenderers.size(), 1u);
  ASSERT_EQ(hint->skeletonAnimations.size(), 1u);
  // One remembered colour for the sprite and one for the skeleton, although both belong to a
  // single layer.
  EXPECT_EQ(hint->colorDictionary.size(), 2u);
  hint->PlayAnimation();
  Step(0.75);
  EXPECT_NEAR(sr->color.a, 0.5f, 1e-4f);
  EXPECT_NEAR(anim->skeleton().color.a, 0.5f, 1e-4f);
  // Changes a channel that the pulse does not drive, to show that stopping restores the whole
  // colour and not just alpha.
  anim->skeleton().color.g = 0.9f;
  hint->StopAnimation();
  ExpectColor(anim->skeleton().color, tint);
  ExpectColor(sr->color, {0.5f, 0.5f, 1.0f, 1.0f});
  Step(1.0);
  ExpectColor(anim->skeleton().color, tint);
  ExpectColor(sr->color, {0.5f, 0.5f, 1.0f, 1.0f});
}

TEST_F(HintTest, RepeatedLayerIsSkippedWithAWarningAndTheRestStillPulse) {
  RendererMask* a = SpriteLayer("a", Color(1, 0, 0, 1));
  RendererMask* b = SpriteLayer("b", Color(0, 1, 0, 1));
  GameObject* bare = engine.CreateGameObject("bare");  // neither renderer nor skeleton
  RendererMask* none = bare->AddComponent<SpriteRendererMask>();
  log::LogCapture logs;
  // Mixes two good layers with one that has nothing to fade, a repeat and an empty reference. Only
  // a and b may be collected, and b comes after the repeat, so processing must go on past it.
  hint->SetTargets({Ref<RendererMask>(a), Ref<RendererMask>(none), Ref<RendererMask>(a), Ref<RendererMask>(b),
                    Ref<RendererMask>()});
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "listed twice"));
  ASSERT_EQ(hint->spriteRenderers.size(), 2u);
  EXPECT_EQ(hint->spriteRenderers[1].get(), b->GetComponent<SpriteRenderer>());
  EXPECT_TRUE(hint->skeletonAnimations.empty());
  hint->PlayAnimation();
  Step(0.75);
  EXPECT_NEAR(b->GetComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4f) << "the layer after the repeat pulses";
  hint->StopAnimation();
  ExpectColor(a->GetComponent<SpriteRenderer>()->color, {1, 0, 0, 1});
}

TEST_F(HintTest, ClearTargetsLeavesLayersAloneAndANewHintReplacesTheOld) {
  RendererMask* first = SpriteLayer("first", Color(1));
  RendererMask* second = SpriteLayer("second", Color(1));
  hint->SetTargets({Ref<RendererMask>(first)});
  hint->PlayAnimation();
  Step(0.3);
  // Stops the pulse without restoring anything: the layer keeps the alpha it had reached, about 1
  // - 0.3 / 1.5 = 0.8.
  hint->ClearTargets();
  const float left = first->GetComponent<SpriteRenderer>()->color.a;
  Step(0.3);
  EXPECT_FLOAT_EQ(first->GetComponent<SpriteRenderer>()->color.a, left);
  EXPECT_EQ(hint->colorDictionary.size(), 1u) << "the colours stay until the next hint";

  hint->SetTargets({Ref<RendererMask>(second)});
  // Still one entry, because the new layer's colour replaces the old one instead of joining it.
  EXPECT_EQ(hint->colorDictionary.size(), 1u);
  hint->PlayAnimation();
  Step(0.75);
  EXPECT_NEAR(second->GetComponent<SpriteRenderer>()->color.a, 0.5f, 1e-4f);
  EXPECT_FLOAT_EQ(first->GetComponent<SpriteRenderer>()->color.a, left);
}

TEST_F(HintTest, DestroyedLayerIsPassedOver) {
  RendererMask* a = SpriteLayer("a", Color(1));
  RendererMask* b = SpriteLayer("b", Color(1));
  hint->SetTargets({Ref<RendererMask>(a), Ref<RendererMask>(b)});
  hint->PlayAnimation();
  // Destroyed in mid-pulse, so the pulse, the colour restore and the fade back must all pass over
  // the dead entry and still reach b.
  engine.DestroyImmediate(a->gameObject());
  Step(0.75);
  hint->StopAnimation();
  Step(1.0);
  EXPECT_FLOAT_EQ(b->GetComponent<SpriteRenderer>()->color.a, 1.0f);
}

TEST(HintObjectTest, CancelMakesTheImageOpaqueWhiteAndStopsTheAnimator) {
  Engine engine;
  GameObject* go = engine.CreateGameObject("arrow");
  auto* sr = go->AddComponent<SpriteRenderer>();
  auto* anim = go->AddComponent<Animator>();
  auto* h = go->AddComponent<HintObject>();
  engine.Step(1.0 / 60);  // first frame: looks up its parts
  sr->color = Color(0.2f, 0.3f, 0.4f, 0.5f);
  // CancelHint acts only while the animator is enabled, so the odd colour set above must survive
  // the first call.
  anim->SetEnabled(false);
  h->CancelHint();  // animator off: nothing to cancel
  ExpectColor(sr->color, {0.2f, 0.3f, 0.4f, 0.5f});
  h->CallHint();
  EXPECT_TRUE(anim->enabled());
  h->CancelHint();
  // Cancelling sets plain white rather than the colour the image had before the hint.
  ExpectColor(sr->color, Color(1));
  EXPECT_FALSE(anim->enabled());
}

}  // namespace
}  // namespace qv
