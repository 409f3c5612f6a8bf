/*
 * Checks two pieces of shared machinery on an engine stepped by hand. The singleton tests follow
 * one component type through registration, creation on demand, duplicate removal and loss of its
 * scene. The delay test follows callbacks tied to a host component. Time moves only through Step,
 * so destruction, unloading and delays are checked after a known number of frames.
 */
#include <gtest/gtest.h>

#include "foundation/event_handle_utility.h"
#include "foundation/singleton.h"
#include "support/process_fixture.h"

namespace qv {

class Pool : public SingletonComponent<Pool> {
  QV_COMPONENT(Pool)
 public:
  Pool* seenDuringAwake = nullptr;
  void Awake() override {
    // Register returns false for a duplicate, which must then do no more set-up, since its object
    // is about to go.
    if (!Register()) return;
    seenDuringAwake = Instance();
  }
};
QV_REGISTER_COMPONENT(Pool)

struct SingletonTest : qv::test::ProcessFixture {
  Engine engine;
};

TEST_F(SingletonTest, FirstCreatedIsTheInstanceAndDuplicateRemovesItself) {
  auto* a = engine.CreateGameObject("a")->AddComponent<Pool>();
  auto* bObj = engine.CreateGameObject("b");
  // Holds the object through a Ref because bObj itself would dangle after the Step below, while a
  // Ref turns false.
  Ref<GameObject> b(bObj);
  bObj->AddComponent<Pool>();
  EXPECT_EQ(Pool::Instance(), a);
  EXPECT_EQ(a->seenDuringAwake, a) << "Instance from inside registration returns the one registering";
  engine.Step(1.0 / 60);
  EXPECT_FALSE(b) << "the duplicate's whole object is gone";
  // The duplicate's end leaves the living instance's flags alone.
  EXPECT_TRUE(Pool::IsInstanceExisting());
  EXPECT_FALSE(Pool::IsInstanceDestroyed());
  engine.DestroyImmediate(a->gameObject());
  EXPECT_TRUE(Pool::IsInstanceDestroyed());
  EXPECT_FALSE(Pool::IsInstanceExisting());
}

TEST_F(SingletonTest, InstanceCreatesOneNamedObject) {
  Pool* p = Pool::Instance();
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->gameObject()->name, "Pool");
  EXPECT_EQ(Pool::Instance(), p);
  EXPECT_EQ(engine.FindObjectsOfType<Pool>().size(), 1u);
  EXPECT_EQ(p->gameObject()->scene(), engine.DontDestroyScene());
}

TEST_F(SingletonTest, NonPersistentInstanceEndsWithItsScene) {
  Scene* s = engine.CreateScene("Level");
  engine.SetActiveScene(s);
  auto* go = engine.CreateGameObject("local");
  auto* p = go->AddComponent<Pool>();
  // Authored as not surviving: with the flag cleared before registration.
  engine.DestroyImmediate(go);
  go = engine.CreateGameObject("local2");
  // Registration runs in Awake, so the flag has to be changed while Awake is held back. After
  // ResumeAwake it would come too late.
  engine.SuspendAwake();
  p = go->AddComponent<Pool>();
  p->dontDestroyOnLoad = false;
  engine.ResumeAwake(go);
  EXPECT_EQ(Pool::Instance(), p);
  engine.UnloadSceneAsync("Level");
  for (int i = 0; i < 3; ++i) engine.Step(1.0 / 60);
  Pool* next = Pool::Instance();
  ASSERT_NE(next, nullptr);
  EXPECT_NE(next->gameObject()->name, "local2");
}

class Host : public Component {
  QV_COMPONENT(Host)
};
QV_REGISTER_COMPONENT(Host)

TEST(EventHandleUtilityTest, DelaysNextFrameAndCancellation) {
  Engine engine;
  auto* host = engine.CreateGameObject("h")->AddComponent<Host>();
  std::vector<int> calls;
  EventHandleUtility::ExecuteNextFrame(host, [&] { calls.push_back(1); });
  EventHandleUtility::ExecuteNextFrame(host, [&] { calls.push_back(2); });
  EventHandleUtility::ExecuteNextFrame(host, nullptr);  // accepted, nothing called
  EventHandleUtility::ExecuteWithDelay(host, [&] { calls.push_back(3); }, 0.5f);
  EXPECT_TRUE(calls.empty());
  engine.Step(1.0 / 60);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  // With the frame above this makes 29 frames, about 0.483 s, still short of the 0.5 s delay.
  for (int i = 0; i < 28; ++i) engine.Step(1.0 / 60);
  EXPECT_EQ(calls.size(), 2u);
  engine.Step(1.0 / 60);  // 30 frames = 0.5 s
  EXPECT_EQ(calls.back(), 3);

  auto* doomed = engine.CreateGameObject("d")->AddComponent<Host>();
  bool called = false;
  EventHandleUtility::ExecuteWithDelay(doomed, [&] { called = true; }, 0.1f);
  engine.Destroy(doomed->gameObject());
  // The 0.1 s delay would run out after about 6 frames, so 20 frames without a call show that
  // losing the host cancelled it.
  for (int i = 0; i < 20; ++i) engine.Step(1.0 / 60);
  EXPECT_FALSE(called);
}

}  // namespace qv
