/*
 * Exercises the fake HTTP client through the process-wide slot that Http() reads, so requests are
 * made the way any caller makes them. The tests expect no callback from within Get: the answer is
 * queued, and the callback runs when the main-thread queue is drained. Held answers stay out of
 * that queue until they are released, and an empty slot still answers, with a connection error.
 */
#include "platform/services/net.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "platform/core/main_thread.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

class MainQueue : public qv::test::ProcessFixture {
 protected:
  // The queue belongs to the process, so callbacks left by another test would otherwise run here
  // and upset the drain counts.
  void SetUp() override { ClearMainThreadQueue(); }
  void TearDown() override {
    ClearMainThreadQueue();
    // A fake left in the slot would go on answering in later tests.
    HttpSlot().Set(nullptr);
  }
};

using FakeHttpTest = MainQueue;

TEST_F(FakeHttpTest, AnswersArriveOnlyWhenTheMainThreadQueueIsDrained) {
  FakeHttp& http = HttpSlot().Install<FakeHttp>();
  http.SetBody("https://geo.example/json", R"({"countryCode":"VN"})");
  http.SetBody("https://geo.example/missing", "not here", 404);

  std::vector<HttpResponse> got;
  Http().Get("https://geo.example/json", 5, [&](const HttpResponse& r) { got.push_back(r); });
  Http().Get("https://geo.example/missing", 5, [&](const HttpResponse& r) { got.push_back(r); });
  // Nothing was scripted for this address, so it comes back as a connection error with a message,
  // not as silence.
  Http().Get("https://unscripted.example/", 5, [&](const HttpResponse& r) { got.push_back(r); });
  EXPECT_TRUE(got.empty());

  EXPECT_EQ(DrainMainThreadQueue(), 3);
  ASSERT_EQ(got.size(), 3u);
  EXPECT_EQ(got[0].result, HttpResponse::Result::Success);
  EXPECT_EQ(got[0].status, 200);
  EXPECT_EQ(got[0].body, R"({"countryCode":"VN"})");
  EXPECT_EQ(got[1].result, HttpResponse::Result::ProtocolError);
  EXPECT_EQ(got[1].status, 404);
  EXPECT_EQ(got[1].body, "not here");
  EXPECT_EQ(got[2].result, HttpResponse::Result::ConnectionError);
  EXPECT_FALSE(got[2].error.empty());
  EXPECT_EQ(http.RequestCount("https://geo.example/json"), 1);
  EXPECT_EQ(http.requests()[0].timeoutSeconds, 5);
}

TEST_F(FakeHttpTest, HeldAnswersWaitForRelease) {
  FakeHttp& http = HttpSlot().Install<FakeHttp>();
  http.SetFailure("https://geo.example/json", HttpResponse::Result::DataProcessingError, "truncated");
  http.SetHeld(true);
  int calls = 0;
  HttpResponse last;
  Http().Get("https://geo.example/json", 5, [&](const HttpResponse& r) {
    ++calls;
    last = r;
  });
  // Zero shows that a held answer has not been queued at all.
  EXPECT_EQ(DrainMainThreadQueue(), 0);
  http.Release();
  EXPECT_EQ(calls, 0);  // released answers still go through the queue
  DrainMainThreadQueue();
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(last.result, HttpResponse::Result::DataProcessingError);
  EXPECT_EQ(last.error, "truncated");
}

TEST_F(FakeHttpTest, NullClientFailsEveryRequestThroughTheQueue) {
  HttpSlot().Set(nullptr);
  int calls = 0;
  Http().Get("https://geo.example/json", 5, [&](const HttpResponse& r) {
    ++calls;
    EXPECT_EQ(r.result, HttpResponse::Result::ConnectionError);
  });
  EXPECT_EQ(calls, 0);
  DrainMainThreadQueue();
  EXPECT_EQ(calls, 1);
}

}  // namespace
}  // namespace qv
