/*
 * Runs the engine one frame at a time with Step and checks object lifecycle, coroutine waits, weak
 * references, scenes, and trees built from JSON. Probe is the component under observation: its
 * lifecycle methods write to one shared event list, and its routines record the frame they resume
 * in or count their steps. EngineTest owns the engine and that list and has helpers to make probes
 * and step frames; RoutineTest repeats the coroutine tests in both resume modes. A test that needs
 * something to happen over time must step frames itself, because nothing advances between calls to
 * Step.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/core/content.h"
#include "platform/core/engine.h"
#include "platform/core/tween.h"
#include "support/process_fixture.h"

namespace qv {

class Probe : public Component {
  QV_COMPONENT(Probe)
 public:
  // Shared by every Probe, in whichever engine it lives. It is null outside an EngineTest, and Log
  // then writes nothing.
  static inline std::vector<std::string>* events = nullptr;
  int updates = 0;
  // Stays -1 until a wait is over, so a negative value means the routine has not resumed.
  int resumedAtFrame = -1;
  float speed = 1;
  Ref<GameObject> target;
  Ref<Probe> buddy;
  // The names given here are the keys the JSON fixtures use: "speed" takes a number, while
  // "target" and "buddy" take the id of an object or component in the same tree.
  void Reflect(FieldVisitor& v) override {
    Component::Reflect(v);
    v("speed", speed);
    v("target", target);
    v("buddy", buddy);
  }
  void Log(const char* e) {
    if (events) events->push_back(name() + ":" + e);
  }
  void Awake() override { Log("Awake"); }
  void OnEnable() override { Log("OnEnable"); }
  void Start() override { Log("Start"); }
  void Update() override { ++updates; }
  void OnDisable() override { Log("OnDisable"); }
  void OnDestroy() override { Log("OnDestroy"); }

  // Records the frame in which the wait ended, counted by the engine and not from the routine's
  // start, so callers either start at frame 0 or subtract the starting frame.
  Routine WaitGame(double s) {
    co_await WaitForSeconds(s);
    resumedAtFrame = static_cast<int>(Time::frameCount());
  }
  Routine WaitReal(double s) {
    co_await WaitForSecondsRealtime(s);
    resumedAtFrame = static_cast<int>(Time::frameCount());
  }
  // Counts one step at once and a second after the next frame, so the caller can tell the part
  // before the wait from the part after it.
  Routine Inner(int* steps) {
    ++*steps;
    co_await NextFrame();
    ++*steps;
  }
  // Goes through four steps: Inner's two, one as soon as Inner hands back, and one when speed
  // rises above 5. Speed starts at 1, so the count stays at 3 until a test raises it.
  Routine Outer(int* steps) {
    co_await Inner(steps);
    ++*steps;
    co_await WaitUntil([this] { return speed > 5; });
    ++*steps;
  }
  Routine WaitTween(TweenHandle tween) {
    co_await WaitForTween(tween);
    resumedAtFrame = static_cast<int>(Time::frameCount());
  }
  // `depth` routines each awaiting the next; the innermost throws when asked. The outermost
  // catches it and counts one step; otherwise every level counts one on its way out.
  Routine Chain(int* steps, int depth, bool fail) {
    if (depth == 0) {
      if (fail) throw std::runtime_error("deep failure");
      ++*steps;
      co_return;
    }
    // The outermost level is taken to be depth 3, so a test that wants the failure caught must
    // start there. Without a failure, depths 0 to 3 each add one, which makes 4; with one, depths
    // 0 to 2 add nothing and the handler here adds 1.
    if (depth == 3) {
      try {
        co_await Chain(steps, depth - 1, fail);
      } catch (const std::runtime_error&) {
        ++*steps;
        // Leaves before the shared count at the end, which would otherwise make the failing run
        // count 2.
        co_return;
      }
    } else {
      co_await Chain(steps, depth - 1, fail);
    }
    ++*steps;
  }
  // A condition that owns what it captures, as the game's waits on other objects do.
  Routine WaitOwned(std::shared_ptr<int>* from) {
    std::shared_ptr<int> token = *from;
    // A named local, so the condition and its captured copy live in the coroutine's frame for the
    // whole wait. With the caller's pointer and the local token that makes three owners.
    WaitUntil positive([token] { return *token > 0; });
    co_await positive;
    resumedAtFrame = static_cast<int>(Time::frameCount());
  }
};
QV_REGISTER_COMPONENT(Probe)

struct EngineTest : qv::test::ProcessFixture {
  Engine engine;
  std::vector<std::string> events;
  EngineTest() { Probe::events = &events; }
  // Members are destroyed in reverse order, so the event list goes before the engine. Clearing the
  // pointer first keeps a lifecycle call during the engine's teardown from writing to a dead
  // vector.
  ~EngineTest() override { Probe::events = nullptr; }
  // The pointer returned belongs to the engine and dangles once the object is destroyed; tests
  // that look at it afterwards hold a Ref instead.
  Probe* Make(const std::string& n, Transform* parent = nullptr) {
    auto* go = engine.CreateGameObject(n, parent);
    return go->AddComponent<Probe>();
  }
  void Frames(int n, double dt = 1.0 / 60) {
    for (int i = 0; i < n; ++i) engine.Step(dt);
  }
};

TEST_F(EngineTest, LifecycleOrderAndDeferredDestroy) {
  Probe* p = Make("a");
  // AddComponent on an active object wakes it at once; Start waits for the frame.
  EXPECT_EQ(events, (std::vector<std::string>{"a:Awake", "a:OnEnable"}));
  // Two frames give two updates, so the first Update comes in the same frame as Start.
  Frames(2);
  EXPECT_EQ(events.back(), "a:Start");
  EXPECT_EQ(p->updates, 2);
  // Taken before the destroy, since p itself may not be used once the object is gone.
  Ref<Probe> ref(p);
  engine.Destroy(p->gameObject());
  EXPECT_TRUE(ref) << "Destroy takes effect at the end of the frame";
  Frames(1);
  EXPECT_FALSE(ref);
  EXPECT_EQ(events.back(), "a:OnDestroy");
}

// An object created under an inactive parent does not even get Awake. Activating the parent wakes
// it then, after the parent's own OnEnable; the parent was awake already and gets no second Awake.
TEST_F(EngineTest, InactiveParentDefersCreationUntilActivated) {
  Probe* parent = Make("p");
  parent->gameObject()->SetActive(false);
  events.clear();
  auto* child = engine.CreateGameObject("c", &parent->transform());
  child->AddComponent<Probe>();
  EXPECT_TRUE(events.empty());
  parent->gameObject()->SetActive(true);
  EXPECT_EQ(events, (std::vector<std::string>{"p:OnEnable", "c:Awake", "c:OnEnable"}));
  parent->gameObject()->SetActive(false);
  // The child is disabled after its parent, so its event is the last one.
  EXPECT_EQ(events.back(), "c:OnDisable");
}

// The routines run with control passed to and from awaited routines directly (tail calls) and
// through the engine's resume loop, the only way the web build has.
struct RoutineTest : EngineTest, ::testing::WithParamInterface<RoutineResume> {
  // Set in the constructor, so the mode is in force before the test body starts its first routine.
  RoutineTest() { SetRoutineResume(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(BothResumeModes, RoutineTest,
                         ::testing::Values(RoutineResume::Direct, RoutineResume::Trampoline),
                         [](const auto& info) { return info.param == RoutineResume::Direct ? "Direct" : "Trampoline"; });

TEST_P(RoutineTest, GameTimeWaitResumesOnTheRightFrame) {
  struct Case {
    float scale;
    int expectedFrame;
  };
  // 1.5 s at 1/60 s frames: 90 frames at scale 1, 180 at 0.5.
  for (Case c : {Case{1.0f, 90}, Case{0.5f, 180}}) {
    // A new engine for each case starts the frame count from zero again, so the expected values
    // can be plain frame numbers.
    Engine e;
    e.timeScale = c.scale;
    auto* p = e.CreateGameObject("w")->AddComponent<Probe>();
    p->StartRoutine(p->WaitGame(1.5));
    // The limit of 400 lets a routine that never resumes fail the check with -1 instead of looping
    // forever.
    for (int i = 0; i < 400 && p->resumedAtFrame < 0; ++i) e.Step(1.0 / 60);
    EXPECT_EQ(p->resumedAtFrame, c.expectedFrame) << "scale " << c.scale;
  }
}

TEST_P(RoutineTest, RealTimeWaitIgnoresTimeScale) {
  // With game time stopped, a wait on it would never end. Real time still passes at 1/60 s a
  // frame, so 0.5 s is over in frame 30, with ten frames to spare.
  engine.timeScale = 0;
  Probe* p = Make("r");
  p->StartRoutine(p->WaitReal(0.5));
  Frames(40);
  EXPECT_EQ(p->resumedAtFrame, 30);
}

TEST_P(RoutineTest, DisabledComponentRoutinesNeverResume) {
  Probe* p = Make("d");
  p->StartRoutine(p->WaitGame(0.1));
  p->SetEnabled(false);
  // Disabling drops the routine at once, and enabling again does not bring it back. The wait of
  // 0.1 s would have ended after about 6 frames, well inside the 30 stepped below.
  EXPECT_EQ(p->RunningRoutines(), 0);
  p->SetEnabled(true);
  Frames(30);
  EXPECT_EQ(p->resumedAtFrame, -1);
  // Starting on an inactive object is refused rather than left hanging.
  log::LogCapture logs;
  p->gameObject()->SetActive(false);
  // A refused start returns 0 in place of a routine's id.
  EXPECT_EQ(p->StartRoutine(p->WaitGame(0.1)), 0u);
  EXPECT_TRUE(logs.Contains(log::Level::Warning, "Routine couldn't be started"));
}

TEST_P(RoutineTest, AWaitedConditionReleasesItsCapturesExactlyOnce) {
  Probe* p = Make("n");
  auto token = std::make_shared<int>(0);
  std::weak_ptr<int> watch = token;
  p->StartRoutine(p->WaitOwned(&token));
  Frames(2);
  EXPECT_EQ(p->resumedAtFrame, -1);
  // The three owners are this test's pointer, the routine's local token and the copy captured by
  // the condition. One more would be a leaked copy, one fewer an early release.
  EXPECT_EQ(token.use_count(), 3) << "the routine's argument and its condition hold one each while it waits";
  *token = 1;
  Frames(1);
  EXPECT_GE(p->resumedAtFrame, 0);
  EXPECT_EQ(p->RunningRoutines(), 0);
  EXPECT_EQ(token.use_count(), 1) << "the finished routine released its capture once";
  // Dropping the test's own pointer must free the value, which shows that no other copy survived
  // the routine.
  token.reset();
  EXPECT_TRUE(watch.expired());
}

TEST_P(RoutineTest, NestedRoutinesAndConditions) {
  Probe* p = Make("n");
  int steps = 0;
  p->StartRoutine(p->Outer(&steps));
  EXPECT_EQ(steps, 1) << "runs synchronously up to the first wait";
  Frames(1);
  EXPECT_EQ(steps, 3) << "inner resumes next frame and hands back to outer";
  // The condition is still false in these frames, so the count must not move.
  Frames(5);
  EXPECT_EQ(steps, 3);
  p->speed = 10;
  Frames(1);
  EXPECT_EQ(steps, 4);
  EXPECT_EQ(p->RunningRoutines(), 0);
}

TEST_P(RoutineTest, ARoutineWaitingOnATweenGoesOnTheFrameAfterItIsOver) {
  // A 0.075 s tween stepped at 0.05 s ends in the second frame; routines run before tweens in a
  // frame. Frames are counted from the routine's start.
  struct Row {
    // Printed with a failure through SCOPED_TRACE, to tell which row it belongs to.
    const char* what;
    std::function<void(TweenHandle&)> beforeStart;
    std::function<void(TweenHandle&)> afterFrame1;
    // Frames from the routine's start to its resumption; 0 means it ran through inside
    // StartRoutine.
    int resumesAt;
  };
  // In the first row the tween has run 0.05 s after frame 1 and passes 0.075 s in frame 2, but the
  // routine has already had its turn there and sees the end in frame 3. Killed after frame 1, the
  // tween is already over when the routine looks in frame 2.
  const Row rows[] = {
      {"one that completes", nullptr, nullptr, 3},
      {"one killed in frame 1 (it never completes)", nullptr, [](TweenHandle& t) { t.Kill(); }, 2},
      {"one already complete: no wait", [](TweenHandle& t) { t.Complete(); }, nullptr, 0},
      {"an empty handle: no wait", [](TweenHandle& t) { t = TweenHandle(); }, nullptr, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    float value = 0;
    TweenHandle tween = Tweens().To<float>([&] { return value; }, [&](float v) { value = v; }, 1.0f, 0.075f);
    if (row.beforeStart) row.beforeStart(tween);
    Probe* p = Make("w");
    // All rows share one engine, whose frame count keeps growing, so the start is subtracted
    // below.
    const int start = static_cast<int>(Time::frameCount());
    p->StartRoutine(p->WaitTween(tween));
    Frames(1, 0.05);
    if (row.afterFrame1) row.afterFrame1(tween);
    Frames(3, 0.05);
    EXPECT_EQ(p->resumedAtFrame - start, row.resumesAt);
    EXPECT_EQ(p->RunningRoutines(), 0);
    // The tween's callbacks refer to this pass's local value, so no tween may live on into the
    // next pass.
    Tweens().KillAll();
  }
}

TEST_P(RoutineTest, AwaitedRoutinesThatNeverWaitHandBackInTheSameStep) {
  // Three levels deep, none waiting before its end: each returns to its parent at once, and
  // a failure deep down reaches the outermost co_await.
  Probe* p = Make("d");
  int steps = 0;
  p->StartRoutine(p->Chain(&steps, 3, false));
  EXPECT_EQ(steps, 4) << "every level ran and the outermost went on, before StartRoutine returned";
  EXPECT_EQ(p->RunningRoutines(), 0);
  steps = 0;
  p->StartRoutine(p->Chain(&steps, 3, true));
  EXPECT_EQ(steps, 1) << "the routine that caught the failure ran its handler";
  EXPECT_EQ(p->RunningRoutines(), 0);
}

TEST_P(RoutineTest, ManyRoutinesWaitingOnSubRoutinesEachResumeOnce) {
  // Awaited routines end in the same frame for many owners: each parent resumes exactly once
  // and only its own child's resume passes control to it.
  std::vector<Probe*> probes;
  // Sized before the routines start, because each keeps a pointer to its element and growing the
  // vector would move them.
  std::vector<int> steps(20, 0);
  for (int i = 0; i < 20; ++i) probes.push_back(Make("m" + std::to_string(i)));
  for (int i = 0; i < 20; ++i) probes[i]->StartRoutine(probes[i]->Outer(&steps[i]));
  Frames(1);
  // Exactly 3 rules out both a parent that was skipped and one resumed twice.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(steps[i], 3) << i;
  for (Probe* p : probes) p->speed = 10;
  Frames(1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(steps[i], 4) << i;
}

TEST_F(EngineTest, WeakHandleOfDestroyedComponentIsNone) {
  Probe* p = Make("x");
  // Held as the base type, to show that the handle notices the destruction whatever type it was
  // made from.
  Ref<Component> ref(p);
  engine.DestroyImmediate(p);
  EXPECT_FALSE(ref);
  EXPECT_TRUE(ref == nullptr);
}

TEST_F(EngineTest, SurvivorOutlivesUnloadOfItsScene) {
  Scene* level = engine.CreateScene("Level");
  // Make puts new objects in the active scene, so Level must be active before either probe is
  // made.
  engine.SetActiveScene(level);
  Probe* keep = Make("keep");
  Probe* gone = Make("gone");
  engine.DontDestroyOnLoad(keep->gameObject());
  Ref<Probe> k(keep), g(gone);
  auto op = engine.UnloadSceneAsync("Level");
  // The unload is queued, so frames have to pass before the operation reports that it is done.
  Frames(3);
  EXPECT_TRUE(op->isDone());
  EXPECT_TRUE(k);
  EXPECT_FALSE(g);
}

TEST_F(EngineTest, TransformHierarchyKeepsWorldPosition) {
  auto* a = engine.CreateGameObject("a");
  auto* b = engine.CreateGameObject("b");
  a->transform().localPosition = {2, 0, 0};
  a->transform().localEulerAngles = {0, 0, 90};
  b->transform().localPosition = {0, 3, 0};
  b->transform().SetParent(&a->transform(), true);
  Vec3 w = b->transform().position();
  EXPECT_NEAR(w.x, 0, 1e-5);
  EXPECT_NEAR(w.y, 3, 1e-5);
  // Seen from a, b lies at (-2, 3, 0). Undoing a's turn of 90 degrees about z makes that (3, 2,
  // 0), hence a local x of 3 while the world position stays (0, 3, 0).
  EXPECT_NEAR(b->transform().localPosition.x, 3, 1e-5);
}

TEST_F(EngineTest, InstantiatedReferencesPointIntoTheCopy) {
  // The references run both ways: the root names the child object and its component, and the child
  // names the root. Ids may therefore point to objects that come later in the tree.
  Json tree = Json::parse(R"({"name":"root","id":"r","components":[{"type":"Probe","id":"p","target":"kid","buddy":"p2","speed":2.5}],
    "children":[{"name":"kid","id":"kid","components":[{"type":"Probe","id":"p2","target":"r"}]}]})");
  auto roots = BuildFromJson(tree, "inline", engine.ActiveScene(), nullptr);
  GameObject* original = roots[0];
  GameObject* copy = Instantiate(original);
  auto* cp = copy->GetComponent<Probe>();
  ASSERT_NE(cp, nullptr);
  EXPECT_FLOAT_EQ(cp->speed, 2.5f);
  // The expected objects are found by walking down from the copy; a reference copied unchanged
  // would still lead into the original.
  EXPECT_EQ(cp->target.get(), copy->transform().GetChild(0)->gameObject());
  EXPECT_EQ(cp->buddy.get(), copy->transform().GetChild(0)->gameObject()->GetComponent<Probe>());
  EXPECT_EQ(cp->buddy->target.get(), copy);
  EXPECT_NE(copy, original);
}

TEST_F(EngineTest, BadContentNamesFileObjectAndField) {
  struct Case {
    const char* json;
    // Matched as a part of the message, so a row need spell out only what it is about.
    const char* expected;
  };
  const Case cases[] = {
      {R"({"name":"a","components":[{"type":"Nope"}]})", "fixture: object 'a' component 'Nope': unknown component type"},
      {R"({"name":"a","components":[{"type":"Probe","sped":1}]})", "component 'Probe': unknown field 'sped'"},
      {R"({"name":"a","children":[{"name":"b","components":[{"type":"Probe","speed":"fast"}]}]})",
       "object 'a/b' component 'Probe': field 'speed': expected number"},
      {R"({"name":"a","components":[{"type":"Probe","target":"ghost"}]})", "field 'target'"},
      // Used to escape as a JSON library type error.
      {R"({"name":"a","children":[{"name":5}]})", "object 'a': field 'name': expected string"},
      {R"({"name":"a","children":[{"template":7}]})", "field 'template': expected a path string"},
  };
  for (const Case& c : cases) {
    size_t before = engine.objects().size();
    try {
      BuildFromJson(Json::parse(c.json), "fixture", engine.ActiveScene(), nullptr);
      ADD_FAILURE() << "no error for " << c.json;
    } catch (const ContentError& e) {
      EXPECT_NE(std::string(e.what()).find(c.expected), std::string::npos) << e.what();
    }
    // Destruction waits for the end of a frame, so one must pass before the objects are counted.
    Frames(1);
    EXPECT_EQ(engine.objects().size(), before) << "nothing half-built is left";
  }
}

TEST_F(EngineTest, MissingAssetAndEscapingPathAreErrors) {
  EXPECT_THROW(Assets::Load<Prefab>("no/such/template.json"), ContentError);
  EXPECT_THROW(Assets::Load<Prefab>("../CMakeLists.txt"), ContentError);
  // A name the file system cannot look up used to escape as filesystem_error.
  EXPECT_THROW(Assets::Load<Prefab>(std::string(300, 'n') + ".json"), ContentError);
}

TEST_F(EngineTest, TreesBuiltInCodeAreBoundedInDepth) {
  Json tree = {{"name", "leaf"}};
  // Each pass wraps the tree so far as the only child of a new root, which gives 1001 levels. No
  // text is parsed, so the parser's own nesting limit plays no part and the builder has to stop
  // it.
  for (int i = 0; i < 1000; ++i) tree = Json{{"name", "n"}, {"children", Json::array({std::move(tree)})}};
  size_t before = engine.objects().size();
  try {
    BuildFromJson(tree, "deep", engine.ActiveScene(), nullptr);
    ADD_FAILURE() << "a 1000-deep tree was built";
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("objects nest deeper than 256"), std::string::npos) << std::string(e.what()).substr(0, 80);
  }
  Frames(1);
  EXPECT_EQ(engine.objects().size(), before);
}

TEST_F(EngineTest, AQueuedSceneThatFailsToLoadReportsOnItsOperation) {
  const auto root = std::filesystem::temp_directory_path() / ("qv_engine_scenes_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "scenes");
  std::ofstream(root / "scenes" / "Broken.json") << R"({"objects": [{"name": "x", "components": [{"type": "Nope"}]}]})";
  // The content root is shared by the whole process and must be put back for the tests that
  // follow.
  const std::string previous = Assets::Root();
  Assets::SetRoot(root.string());
  log::LogCapture logs;
  auto op = engine.LoadSceneAsync("Broken", true);
  // The scene file is read during the frame and not by LoadSceneAsync, so this is where the
  // failure shows up.
  EXPECT_NO_THROW(Frames(1)) << "a broken scene used to escape the frame and end the program";
  EXPECT_TRUE(op->isDone());
  EXPECT_NE(op->error().find("scenes/Broken.json: object 'x' component 'Nope'"), std::string::npos) << op->error();
  EXPECT_TRUE(logs.Contains(log::Level::Error, "Scene 'Broken' not loaded"));
  Assets::SetRoot(previous);
  std::filesystem::remove_all(root);
}

TEST_F(EngineTest, FindObjectsSkipsInactive) {
  Probe* a = Make("a");
  Make("b");
  a->gameObject()->SetActive(false);
  EXPECT_EQ(engine.FindObjectsOfType<Probe>().size(), 1u);
  // Object a was made first, so getting b shows that the inactive one was passed over.
  EXPECT_EQ(engine.FindObjectOfType<Probe>()->name(), "b");
}

}  // namespace qv
