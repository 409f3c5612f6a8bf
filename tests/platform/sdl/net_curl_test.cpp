// The libcurl client against a one-connection server on the loopback interface.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "platform/core/main_thread.h"
#include "platform/sdl/desktop.h"
#include "support/process_fixture.h"

namespace qv {
namespace {

// Clears the main thread's queue on both sides of a test. The callbacks capture locals of the test
// body by reference, so one left queued would later write to variables that are gone.
class CurlHttpTest : public qv::test::ProcessFixture {
 protected:
  void SetUp() override { ClearMainThreadQueue(); }
  void TearDown() override {
    ClearMainThreadQueue();
    HttpSlot().Set(nullptr);
  }
};

// A one-connection HTTP server on the loopback interface. It answers with `response`, or with
// nothing when `response` is empty, then waits for the client to hang up. Every wait is bounded.
class LoopbackServer {
 public:
  // Port 0 lets the system pick a free port, which getsockname then reads back. The socket already
  // listens when the thread starts, so a client may connect as soon as the constructor returns,
  // even before Serve accepts. port_ is set before the thread starts and not changed after, so it
  // needs no lock.
  explicit LoopbackServer(std::string response) : response_(std::move(response)) {
    fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = 0;
    if (::bind(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || ::listen(fd_, 1) != 0)
      throw std::runtime_error("cannot listen on loopback");
    socklen_t len = sizeof addr;
    ::getsockname(fd_, reinterpret_cast<sockaddr*>(&addr), &len);
    port_ = ntohs(addr.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // The thread is joined before fd_ is closed because Serve may still be polling it. A wait under
  // way sees stop_ after its current 100 ms slice instead of running out its 10 s.
  ~LoopbackServer() {
    stop_ = true;
    thread_.join();
    ::close(fd_);
  }
  std::string url(const std::string& path = "/") const { return "http://127.0.0.1:" + std::to_string(port_) + path; }
  int port() const { return port_; }
  // Copied under the lock because the server thread writes it; empty until Serve has finished
  // reading.
  std::string request() const {
    std::lock_guard lock(mutex_);
    return request_;
  }

 private:
  bool WaitReadable(int fd) {
    // Polls in 100 slices of 100 ms so that stop_ is looked at between them. A hang-up also counts
    // as readable; the recv that follows then reports it.
    for (int i = 0; i < 100 && !stop_; ++i) {  // at most 10 s in all
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 100) > 0) return true;
    }
    return false;
  }
  void Serve() {
    if (!WaitReadable(fd_)) return;
    int c = ::accept4(fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (c < 0) return;
    std::string req;
    char buf[4096];
    // A request may arrive in pieces, so reading goes on until the blank line that ends the
    // headers.
    while (req.find("\r\n\r\n") == std::string::npos && WaitReadable(c)) {
      ssize_t n = ::recv(c, buf, sizeof buf, 0);
      if (n <= 0) break;
      req.append(buf, static_cast<size_t>(n));
    }
    {
      // Stored before the answer is sent, so a test that has its response can already read the
      // request.
      std::lock_guard lock(mutex_);
      request_ = req;
    }
    if (!response_.empty()) {
      ::send(c, response_.data(), response_.size(), MSG_NOSIGNAL);
      ::shutdown(c, SHUT_WR);
    }
    // Holds the connection open until the client closes it. With an empty response this is what
    // leaves the client waiting until its own timeout or cancellation.
    while (WaitReadable(c) && ::recv(c, buf, sizeof buf, 0) > 0) {
    }
    ::close(c);
  }

  std::string response_;
  int fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stop_{false};
  mutable std::mutex mutex_;
  std::string request_;
  std::thread thread_;
};

// Drains the queue until `done`, giving the worker thread the processor in between.
bool DrainUntil(const std::function<bool()>& done) {
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!done()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    // Responses are delivered through this queue, so the callback that makes `done` true runs
    // inside this call, on the calling thread.
    DrainMainThreadQueue();
    std::this_thread::yield();
  }
  return true;
}


TEST_F(CurlHttpTest, AnswersComeBackOnTheMainThread) {
  struct Case {
    std::string response;
    HttpResponse::Result result;
    int status;
    std::string body;
  };
  // The last case promises 50 bytes and sends 5 before closing. The status line did arrive, so the
  // status is still 200, but the result is an error.
  const Case cases[] = {
      {"HTTP/1.1 200 OK\r\nContent-Length: 20\r\nConnection: close\r\n\r\n{\"countryCode\":\"VN\"}",
       HttpResponse::Result::Success, 200, "{\"countryCode\":\"VN\"}"},
      {"HTTP/1.1 404 Not Found\r\nContent-Length: 4\r\nConnection: close\r\n\r\nnope", HttpResponse::Result::ProtocolError,
       404, "nope"},
      {"HTTP/1.1 200 OK\r\nContent-Length: 50\r\nConnection: close\r\n\r\nshort", HttpResponse::Result::DataProcessingError,
       200, ""},
  };
  auto client = MakeCurlHttp();
  for (auto& c : cases) {
    SCOPED_TRACE(c.response.substr(0, 24));
    LoopbackServer server(c.response);
    std::optional<HttpResponse> got;
    std::thread::id ranOn;
    client->Get(server.url("/json?fields=countryCode"), 10, [&](const HttpResponse& r) {
      got = r;
      ranOn = std::this_thread::get_id();
    });
    ASSERT_TRUE(DrainUntil([&] { return got.has_value(); }));
    EXPECT_EQ(ranOn, std::this_thread::get_id());
    EXPECT_EQ(got->result, c.result) << got->error;
    EXPECT_EQ(got->status, c.status);
    // For a transfer cut short, what the body holds is left open.
    if (c.result != HttpResponse::Result::DataProcessingError) {
      EXPECT_EQ(got->body, c.body);
    }
    EXPECT_EQ(got->ok(), c.result == HttpResponse::Result::Success);
    EXPECT_EQ(got->error.empty(), c.result == HttpResponse::Result::Success);
    EXPECT_EQ(server.request().rfind("GET /json?fields=countryCode HTTP/1.1\r\n", 0), 0u) << server.request();
  }
}

TEST_F(CurlHttpTest, NoAnswerIsAConnectionError) {
  auto client = MakeCurlHttp();
  // Refused: a port that was just free.
  int port;
  {
    // The probe lives only for this block. Once its socket is closed nothing listens on the port,
    // so a connection there is refused.
    LoopbackServer probe("x");
    port = probe.port();
  }
  std::optional<HttpResponse> refused, silent;
  client->Get("http://127.0.0.1:" + std::to_string(port) + "/", 10, [&](const HttpResponse& r) { refused = r; });
  // Timed out: a server that never answers.
  LoopbackServer mute("");
  // Both requests are in flight on one client at once; this one gives up after 0.2 s, well inside
  // the 20 s that DrainUntil allows.
  client->Get(mute.url(), 0.2, [&](const HttpResponse& r) { silent = r; });
  ASSERT_TRUE(DrainUntil([&] { return refused && silent; }));
  EXPECT_EQ(refused->result, HttpResponse::Result::ConnectionError);
  EXPECT_EQ(refused->status, 0);
  EXPECT_FALSE(refused->error.empty());
  EXPECT_EQ(silent->result, HttpResponse::Result::ConnectionError);
  // The first letter is left out so that "Timed out" and "timed out" both match.
  EXPECT_NE(silent->error.find("imed out"), std::string::npos) << silent->error;
}

TEST_F(CurlHttpTest, DestroyingTheClientCancelsWhatIsInFlight) {
  LoopbackServer mute("");
  std::optional<HttpResponse> got;
  {
    auto client = MakeCurlHttp();
    client->Get(mute.url(), 60, [&](const HttpResponse& r) { got = r; });
  }  // returns without waiting for the minute
  // Destroying the client does not run the callback itself. The cancelled response waits in the
  // queue, which is why `got` is declared outside the block and filled only by the drain below.
  EXPECT_FALSE(got);
  DrainMainThreadQueue();
  ASSERT_TRUE(got);
  EXPECT_EQ(got->result, HttpResponse::Result::ConnectionError);
  EXPECT_EQ(got->error, "cancelled");
}

TEST_F(CurlHttpTest, OnlyWebSchemesAreFetched) {
  auto client = MakeCurlHttp();
  std::optional<HttpResponse> got;
  // libcurl can read file URLs itself, so the refusal has to be made by the client; it still
  // arrives through the callback, as a connection error.
  client->Get("file:///etc/hostname", 5, [&](const HttpResponse& r) { got = r; });
  ASSERT_TRUE(DrainUntil([&] { return got.has_value(); }));
  EXPECT_EQ(got->result, HttpResponse::Result::ConnectionError);
  EXPECT_TRUE(got->body.empty());
}

}  // namespace
}  // namespace qv
