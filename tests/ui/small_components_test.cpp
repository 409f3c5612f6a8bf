// The small components authored content puts on its objects, each on the edge cases that
// decide it: the spin's start and unwrapped growth, the follower's spaces, re-parenting, the
// animation queue and phase, the delayed event and the frame-rate label.
#include <gtest/gtest.h>

#include "platform/render/animation.h"
#include "platform/render/skeletal.h"
#include "platform/ui/ui.h"
#include "ui/small_components.h"

namespace qv {
namespace {

// Steps each component on a bare engine and checks the transform, animation state, event or text
// it leaves behind. Most components get their fields after being added and before the first step,
// which is early enough for them. Those that act on waking are added between SuspendAwake and
// ResumeAwake, so that their references are set before they run. Vectors are compared axis by
// axis, within 0.001 unless a test gives its own tolerance.
void ExpectVec(Vec3 got, Vec3 want, float tol = 1e-3f) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(got[i], want[i], tol) << "component " << i;
}

struct SmallComponentsTest : ::testing::Test {
  Engine engine;
  // Runs whole steps of dt. The small margin absorbs rounding: ten additions of 0.1 come to just
  // under 1, and without it Run(1) would take an eleventh step.
  void Run(double seconds, double dt = 0.1) {
    for (double t = 0; t < seconds - 1e-9; t += dt) engine.Step(dt);
  }
};

TEST_F(SmallComponentsTest, RotateStartsFromTheWorldAnglesAndGrowsWithoutWrapping) {
  GameObject* go = engine.CreateGameObject("Spinner");
  go->transform().localEulerAngles = Vec3(10, 30, 5);
  auto* rotate = go->AddComponent<Rotate>();
  // Five seconds at 100 degrees a second add 500 to the starting 30. The 530 is kept as it is and
  // not reduced to 170, in the component and in the transform.
  Run(5);
  EXPECT_NEAR(rotate->angle.y, 30 + 500, 1e-2) << "100 degrees a second, past 360";
  ExpectVec(go->transform().localEulerAngles, Vec3(10, 530, 5), 1e-2f);
  engine.Step(0);
  EXPECT_NEAR(rotate->angle.y, 530, 1e-2) << "a frame of no time turns nothing";
}

// The spinner starts with world angles (0, 0, 90) taken from its parent, and half a second adds 50
// about y. Writing the result as local angles would apply the parent's turn a second time.
TEST_F(SmallComponentsTest, RotateUnderATurnedParentKeepsTheWorldAngle) {
  GameObject* parent = engine.CreateGameObject("Parent");
  parent->transform().localEulerAngles = Vec3(0, 0, 90);
  GameObject* go = engine.CreateGameObject("Spinner", &parent->transform());
  go->AddComponent<Rotate>();
  Run(0.5);
  const Vec3 world = go->transform().eulerAngles();
  ExpectVec(world, Vec3(0, 50, 90), 1e-2f);
}

TEST_F(SmallComponentsTest, FollowPositionReadsAndWritesInTheChosenSpaces) {
  GameObject* a = engine.CreateGameObject("A");
  a->transform().localPosition = Vec3(100, 0, 0);
  GameObject* b = engine.CreateGameObject("B");
  b->transform().localPosition = Vec3(-50, 20, 0);
  GameObject* target = engine.CreateGameObject("Target", &a->transform());
  target->transform().localPosition = Vec3(1, 2, 0);
  target->transform().localEulerAngles = Vec3(0, 0, 40);
  GameObject* follower = engine.CreateGameObject("Follower", &b->transform());
  auto* follow = follower->AddComponent<FollowPosition>();
  follow->target = Ref<GameObject>(target);

  engine.Step(0.1);
  // The target's world position is 100 + 1 and 0 + 2. The follower's parent stands at (-50, 20),
  // so copying into local values instead would put it at (51, 22).
  ExpectVec(follower->transform().position(), Vec3(101, 2, 0));
  {
    SCOPED_TRACE("rotation is off by default");
    ExpectVec(follower->transform().localEulerAngles, Vec3(0), 1e-5f);
  }

  // With both spaces local the numbers are copied as they are, so under its own parent the
  // follower now stands at world (-49, 22), away from the target.
  follow->targetSpace = follow->sourceSpace = Space::Self;
  follow->followRotation = true;
  engine.Step(0.1);
  {
    SCOPED_TRACE("local copied to local across parents");
    ExpectVec(follower->transform().localPosition, Vec3(1, 2, 0));
  }
  ExpectVec(follower->transform().localEulerAngles, Vec3(0, 0, 40));

  // Each part has its own switch: the target moves on, but the follower keeps the last position it
  // was given.
  follow->followPosition = false;
  target->transform().localPosition = Vec3(9, 9, 0);
  engine.Step(0.1);
  ExpectVec(follower->transform().localPosition, Vec3(1, 2, 0));
}

TEST_F(SmallComponentsTest, ParentAttachingKeepsWorldOrLocalValuesAtEveryEnabling) {
  GameObject* holder = engine.CreateGameObject("Holder");
  GameObject* newParent = engine.CreateGameObject("NewParent");
  newParent->transform().localPosition = Vec3(10, 0, 0);
  newParent->transform().localScale = Vec3(2, 2, 1);
  GameObject* child = engine.CreateGameObject("Child");
  child->transform().localPosition = Vec3(4, 4, 0);

  // Adding the component to an active object would enable it at once, before parent and child are
  // set.
  engine.SuspendAwake();
  auto* attach = holder->AddComponent<ParentAttaching>();
  attach->parent = Ref<GameObject>(newParent);
  attach->child = Ref<GameObject>(child);
  engine.ResumeAwake(holder);
  EXPECT_EQ(child->transform().parent(), &newParent->transform());
  {
    SCOPED_TRACE("world kept");
    // To stay at world (4, 4) under a parent at (10, 0) with scale 2, the child's local position
    // has to become (-3, 2).
    ExpectVec(child->transform().position(), Vec3(4, 4, 0));
  }

  // Detaching keeps the world position, so the child's local values are (4, 4, 0) again when the
  // next attachment starts.
  child->transform().SetParent(nullptr);
  attach->keepWorldTransformation = false;
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_EQ(child->transform().parent(), &newParent->transform()) << "again at the next enabling";
  {
    SCOPED_TRACE("local kept");
    ExpectVec(child->transform().localPosition, Vec3(4, 4, 0));
  }
  // The kept local values now pass through the new parent: 10 + 2 * 4 = 18 and 0 + 2 * 4 = 8.
  ExpectVec(child->transform().position(), Vec3(18, 8, 0));

  child->transform().SetParent(nullptr);
  // With the switch off, enabling does nothing and only a direct call to Execute attaches the
  // child.
  attach->executeOnEnable = false;
  holder->SetActive(false);
  holder->SetActive(true);
  EXPECT_EQ(child->transform().parent(), nullptr);
  attach->Execute();
  EXPECT_EQ(child->transform().parent(), &newParent->transform());
}

TEST_F(SmallComponentsTest, SkeletonQueueAddsBehindWhatEachTrackHolds) {
  auto data = std::make_shared<SkeletonData>();
  data->bones = {{"root"}};
  data->slots = {SlotData{}};
  for (const char* n : {"idle", "wave", "jump"}) data->animations.push_back({n, 1.0f, {}});
  GameObject* go = engine.CreateGameObject("Mascot");
  auto* anim = go->AddComponent<SkeletonAnimation>();
  anim->skeletonDataAsset = data;
  anim->Initialize();
  // Track 0 is busy for one second when the queue component starts, while track 1 is empty. This
  // covers both cases with one queue.
  anim->state().SetAnimation(0, "idle", false);
  auto* queue = go->AddComponent<SkeletonAnimationQueuing>();
  queue->skeletonAnimation = Ref<SkeletonAnimation>(anim);
  queue->queueData = {{0, "wave", false, 0}, {1, "jump", true, 0.5f}};
  engine.Step(0.01);
  ASSERT_NE(anim->state().GetCurrent(0), nullptr);
  EXPECT_EQ(anim->state().GetCurrent(0)->animation->name, "idle") << "queued behind, not replacing";
  // Brings the time to about 1.21 s: idle has ended after its one second, and wave, as long again,
  // is still running.
  Run(1.2, 0.05);
  ASSERT_NE(anim->state().GetCurrent(0), nullptr);
  EXPECT_EQ(anim->state().GetCurrent(0)->animation->name, "wave");
  ASSERT_NE(anim->state().GetCurrent(1), nullptr);
  EXPECT_EQ(anim->state().GetCurrent(1)->animation->name, "jump");
  EXPECT_TRUE(anim->state().GetCurrent(1)->loop);
}

// Builds a controller with one looping state and no transitions, so copies can differ only in
// where they stand within Sway. OnLoaded comes last, once the fields have been read.
std::shared_ptr<AnimatorController> OneStateController() {
  Json j = Json::parse(R"({"parameters": [], "layers": [{"name": "Base", "defaultState": "Sway",
    "states": [{"name": "Sway", "length": 2, "loop": true, "tracks": []}], "transitions": []}]})");
  auto c = std::make_shared<AnimatorController>();
  LoadContext ctx;
  ReadFields(*c, j, ctx);
  c->assetPath = "test";
  c->OnLoaded();
  return c;
}

TEST_F(SmallComponentsTest, RandomRangeStartsCopiesOfOneStateAtDifferentPoints) {
  // A fixed seed makes the draws repeat from run to run; otherwise the comparisons of neighbouring
  // phases could fail by chance.
  AnimationClipRandomRange::Seed(7);
  std::vector<float> phases;
  for (int i = 0; i < 4; ++i) {
    GameObject* go = engine.CreateGameObject("Flower");
    engine.SuspendAwake();
    auto* animator = go->AddComponent<Animator>();
    animator->controller = OneStateController();
    go->AddComponent<AnimationClipRandomRange>()->animator = Ref<Animator>(animator);
    engine.ResumeAwake(go);
    // A step of no time lets the components start without moving the animation on, so the phase
    // read below is the starting point itself.
    engine.Step(0);
    EXPECT_EQ(animator->CurrentState(), "Sway") << "the same state, played again";
    phases.push_back(animator->NormalizedTime());
  }
  for (float p : phases) {
    EXPECT_GE(p, 0);
    EXPECT_LE(p, 1);
  }
  EXPECT_NE(phases[0], phases[1]);
  EXPECT_NE(phases[1], phases[2]);
}

TEST_F(SmallComponentsTest, TriggerFiresOnceAfterItsDelay) {
  GameObject* go = engine.CreateGameObject("Trigger");
  auto* trigger = go->AddComponent<Trigger>();
  trigger->delay = 0.5f;
  int fired = 0;
  trigger->TriggerEvent.AddListener([&] { ++fired; });
  Run(0.4);
  EXPECT_EQ(fired, 0);
  Run(0.2);
  EXPECT_EQ(fired, 1);
  // Switching the object off and on and waiting twice the delay would fire the event again if each
  // activation restarted it.
  go->SetActive(false);
  go->SetActive(true);
  Run(1);
  EXPECT_EQ(fired, 1) << "only the first activation";

  GameObject* empty = engine.CreateGameObject("Unset");
  empty->AddComponent<Trigger>();
  Run(0.2);  // an event nobody set is simply not raised
}

TEST_F(SmallComponentsTest, FpsLabelShowsTheWholeRateAndNothingForAFrameOfNoTime) {
  struct Case {
    float frameTime;
    // The label is one divided by the frame time without its fraction: 1/0.03 gives 33 and 1/2
    // gives 0. Zero and negative times give an empty label, which also avoids a division by zero.
    const char* label;
  } cases[] = {{0.03f, "33"}, {0.0625f, "16"}, {2.0f, "0"}, {0, ""}, {-0.1f, ""}};
  for (const Case& c : cases) EXPECT_EQ(FPSDispalyer::Label(c.frameTime), c.label) << c.frameTime;

  GameObject* go = engine.CreateGameObject("Fps");
  go->AddComponent<RectTransform>();
  auto* text = go->AddComponent<Text>();
  go->AddComponent<FPSDispalyer>()->text = Ref<Text>(text);
  engine.Step(0.025);
  EXPECT_EQ(text->text, "40");
  // The label is cleared and does not keep the 40 from the frame before.
  engine.Step(0);
  EXPECT_EQ(text->text, "");
}

}  // namespace
}  // namespace qv
