/*
 * Checks how callbacks posted from any thread come to run on the main thread.
 * CallBackMainThreadBack::ExecuteInUpdate only queues them; a host object made by Initialize runs
 * them during engine.Step. The queue is static and fills even without a host, so a test must call
 * both Initialize and Step before it sees an effect. The last test also covers the engine's own
 * queue behind PostToMainThread.
 */
#include <gtest/gtest.h>

#include <stdexcept>
#include <thread>

#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/services/ad_main_thread.h"
#include "support/process_fixture.h"

namespace qv::test {
namespace {

// Empties both queues before and after each test, since they are shared by the process and the
// queued callbacks refer to locals of the test that posted them.
class MainThreadQueueTest : public qv::test::ProcessFixture {
 public:
  void SetUp() override {
    CallBackMainThreadBack::ClearQueue();
    ClearMainThreadQueue();
  }
  void TearDown() override { SetUp(); }
  Engine engine;
};

TEST_F(MainThreadQueueTest, CallbacksFromSeveralThreadsRunInLockOrderOnTheMainThread) {
  CallBackMainThreadBack::Initialize();
  std::mutex m;
  std::vector<int> posted, ran;
  std::vector<std::thread> threads;
  const auto main = std::this_thread::get_id();
  bool allOnMain = true;
  for (int t = 0; t < 4; ++t)
    threads.emplace_back([&, t] {
      for (int i = 0; i < 50; ++i) {
        // The order of posting is the order in which the queue's lock was taken.
        std::lock_guard lock(m);
        // Recorded under the same lock as the post; otherwise another thread could slip in between
        // and `posted` would differ from the queue's order.
        posted.push_back(t * 100 + i);
        // The number is captured by value because t and i are gone when the callback runs. Thread
        // 2's sixth post, for example, is 205.
        CallBackMainThreadBack::ExecuteInUpdate([&, v = t * 100 + i] {
          ran.push_back(v);
          allOnMain = allOnMain && std::this_thread::get_id() == main;
        });
      }
    });
  for (auto& t : threads) t.join();
  EXPECT_TRUE(ran.empty());
  engine.Step(1.0 / 60);
  EXPECT_EQ(ran, posted);
  EXPECT_TRUE(allOnMain);
}

TEST_F(MainThreadQueueTest, ACallbackPostedWhileDrainingRunsTheNextFrame) {
  CallBackMainThreadBack::Initialize();
  std::vector<std::string> ran;
  CallBackMainThreadBack::ExecuteInUpdate([&] {
    ran.push_back("first");
    CallBackMainThreadBack::ExecuteInUpdate([&] { ran.push_back("posted while draining"); });
  });
  engine.Step(1.0 / 60);
  // A step runs only what was queued when its drain began, so a callback that keeps posting itself
  // cannot hold up the frame.
  EXPECT_EQ(ran, (std::vector<std::string>{"first"}));
  engine.Step(1.0 / 60);
  EXPECT_EQ(ran, (std::vector<std::string>{"first", "posted while draining"}));
}

TEST_F(MainThreadQueueTest, WithoutAHostTheBacklogWaitsAndOneInitializeMakesOneHost) {
  int ran = 0;
  CallBackMainThreadBack::ExecuteInUpdate([&] { ++ran; });
  CallBackMainThreadBack::ExecuteInUpdate(nullptr);  // bound to nothing: skipped
  engine.Step(1.0 / 60);
  EXPECT_EQ(ran, 0);
  EXPECT_FALSE(CallBackMainThreadBack::IsActive());
  CallBackMainThreadBack::Initialize();
  CallBackMainThreadBack::Initialize();
  int hosts = 0;
  for (auto& go : engine.objects())
    if (go->IsAlive() && go->name == CallBackMainThreadBack::kHostName) {
      ++hosts;
      EXPECT_EQ(go->hideFlags, HideFlags::HideAndDontSave);
      EXPECT_EQ(go->scene(), engine.DontDestroyScene());
    }
  EXPECT_EQ(hosts, 1);
  engine.Step(1.0 / 60);
  // The callback posted before the host existed was kept and runs now.
  EXPECT_EQ(ran, 1);
  // A disabled host drains nothing; the queue keeps its contents.
  CallBackMainThreadBack::instance()->SetEnabled(false);
  EXPECT_FALSE(CallBackMainThreadBack::IsActive());
  CallBackMainThreadBack::ExecuteInUpdate([&] { ++ran; });
  engine.Step(1.0 / 60);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(CallBackMainThreadBack::QueuedCount(), 1u);
}

// Both queues: a throwing callback is logged and the rest of its batch still runs.
TEST_F(MainThreadQueueTest, AThrowingCallbackIsLoggedAndTheBatchGoesOn) {
  CallBackMainThreadBack::Initialize();
  // Lambdas without captures convert to plain function pointers, so one loop can drive both
  // queues.
  struct Queue {
    const char* name;
    void (*post)(std::function<void()>);
  } queues[] = {{"ads executor", [](std::function<void()> f) { CallBackMainThreadBack::ExecuteInUpdate(std::move(f)); }},
                {"engine queue", [](std::function<void()> f) { PostToMainThread(std::move(f)); }}};
  for (auto& q : queues) {
    // A new capture for each queue, so the first queue's error cannot satisfy the check on the
    // second.
    log::LogCapture logs;
    int after = 0;
    q.post([] { throw std::runtime_error("handler broke"); });
    q.post([&] { ++after; });
    EXPECT_NO_THROW(engine.Step(1.0 / 60)) << q.name;
    EXPECT_EQ(after, 1) << q.name;
    EXPECT_TRUE(logs.Contains(log::Level::Error, "handler broke")) << q.name;
  }
}

}  // namespace
}  // namespace qv::test
