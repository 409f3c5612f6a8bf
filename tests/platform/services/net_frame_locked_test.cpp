/*
 * Checks an HTTP wrapper that delivers an answer a fixed three frames after its request, so the
 * moment of a callback does not depend on network speed. A scripted fake sits inside the wrapper,
 * and stepping the engine advances the frame count. Callbacks tag the body with the frame they ran
 * in, and the tests compare those tags.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/core/engine.h"
#include "platform/core/main_thread.h"
#include "platform/services/net.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

struct FrameLockedHttpTest : qv::test::ProcessFixture {
  Engine engine;
  FakeHttp* fake = nullptr;
  std::unique_ptr<FrameLockedHttp> http;
  std::vector<std::string> got;  // "<body>@<frame>"

  FrameLockedHttpTest() {
    ClearMainThreadQueue();
    auto f = std::make_unique<FakeHttp>();
    // Taken before the move: the wrapper owns the fake afterwards, and the tests still script it
    // through this pointer.
    fake = f.get();
    http = std::make_unique<FrameLockedHttp>(std::move(f), 3);
  }
  ~FrameLockedHttpTest() override { ClearMainThreadQueue(); }
  HttpCallback Note() {
    return [this](const HttpResponse& r) { got.push_back(r.body + "@" + std::to_string(engine.frameCount())); };
  }
};

TEST_F(FrameLockedHttpTest, AnswersArriveAFixedNumberOfFramesAfterTheirRequestInOrder) {
  fake->SetBody("https://a", "A");
  fake->SetBody("https://b", "B");
  engine.Step(1.0 / 60);  // frame 1
  http->Get("https://a", 5, Note());
  engine.Step(1.0 / 60);  // frame 2: the fake has answered, but it is not yet due
  http->Get("https://b", 5, Note());
  engine.Step(1.0 / 60);
  EXPECT_TRUE(got.empty());
  for (int i = 0; i < 4; ++i) engine.Step(1.0 / 60);
  // A was asked for at count 1 and B at 2; adding 3 gives 4 and 5.
  EXPECT_EQ(got, (std::vector<std::string>{"A@4", "B@5"}));
}

TEST_F(FrameLockedHttpTest, AnAnswerStillOutWhenDueHoldsTheFrameUntilItComes) {
  fake->SetBody("https://slow", "S");
  fake->SetHeld(true);
  http->Get("https://slow", 5, Note());
  engine.Step(1.0 / 60);
  engine.Step(1.0 / 60);
  // The answer comes in from the network while the due frame waits for it.
  PostToMainThread([this] { fake->Release(); });
  // Third step from count 0, so the answer is due, and the posted release has to run inside this
  // very step.
  engine.Step(1.0 / 60);
  EXPECT_EQ(got, (std::vector<std::string>{"S@3"}));
}

}  // namespace
}  // namespace qv
