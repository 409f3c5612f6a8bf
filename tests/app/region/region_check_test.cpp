// The region check against a local HTTP server on 127.0.0.1, reached through the endpoint
// setting with the real libcurl client: each answer's effect on the region rule and the banner.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "monetisation/ads_manager_admob.h"
#include "monetisation/ads_settings.h"
#include "monetisation/internet_connection_manager.h"
#include "platform/sdl/desktop.h"
#include "platform/services/ad_main_thread.h"
#include "platform/services/ad_mobile.h"
#include "platform/services/device.h"
#include "platform/services/net.h"

namespace qv {
namespace {

// Answers every request with `body` (status 200), or holds the connection open without a word.
class LocalServer {
 public:
  // Port 0 lets the kernel pick a free port, so parallel runs don't collide; getsockname then
  // reads back the number that Url() needs. The thread starts last, since Serve uses the listening
  // socket at once.
  LocalServer(std::string body, bool silent) : body_(std::move(body)), silent_(silent) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    int one = 1;
    setsockopt(fd_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || listen(fd_, 4) != 0) throw std::runtime_error("bind");
    socklen_t len = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &len);
    port_ = ntohs(a.sin_port);
    thread_ = std::thread([this] { Serve(); });
  }
  // stop_ is set first, so that a connection held silent is let go and the accept loop ends. The
  // shutdown wakes an accept that is still blocked, and the join keeps the members alive until
  // Serve has finished reading them.
  ~LocalServer() {
    stop_ = true;
    shutdown(fd_, SHUT_RDWR);
    close(fd_);
    thread_.join();
  }
  std::string Url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/json"; }

 private:
  // Takes one connection at a time. A failed accept is the way out once the destructor has shut
  // the listening socket.
  void Serve() {
    while (!stop_) {
      int c = accept(fd_, nullptr, nullptr);
      if (c < 0) return;
      char buf[2048];
      (void)!recv(c, buf, sizeof buf, 0);
      // The request has been read but no byte goes back, so the client can end the wait only by
      // its own timeout. The short sleep lets this loop notice stop_ within a few milliseconds.
      if (silent_) {
        while (!stop_) std::this_thread::sleep_for(std::chrono::milliseconds(5));
      } else {
        // Content-Length is the body's exact size, so the row with the empty body gets a complete
        // answer of length 0, not a broken connection.
        const std::string reply = "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: " +
                                  std::to_string(body_.size()) + "\r\nConnection: close\r\n\r\n" + body_;
        (void)!send(c, reply.data(), reply.size(), 0);
      }
      close(c);
    }
  }
  std::string body_;
  bool silent_;
  int fd_ = -1, port_ = 0;
  std::atomic<bool> stop_{false};
  std::thread thread_;
};

TEST(RegionCheck, AnswersOfALocalServerSetTheRegionAndReloadTheBannerAsDue) {
  struct Row {
    const char* what;
    std::string body;
    bool silent;
    // The flag's value before the lookup. Except in the empty-body row it is the opposite of what
    // is expected, so an answer that changed nothing would fail the row; the empty body starts at
    // true to show that it isn't reset.
    bool before;
    bool vietnam;
    // Whether the answer must bring a banner load. A "no" from the US answer leaves the banner
    // alone, while a "no" from a timeout or an oversized answer loads one.
    bool reload;
  } rows[] = {
      {"VN", R"({"country":"Vietnam","countryCode":"VN"})", false, false, true, true},
      {"vn", R"({"countryCode":"vn"})", false, false, true, true},
      {"US", R"({"country":"United States","countryCode":"US"})", false, true, false, false},
      {"an empty body leaves the value", "", false, true, true, false},
      {"bad JSON counts as no country", "{countryCode: VN", false, true, false, false},
      {"a timeout is an error", "", true, true, false, true},
      {"an oversized answer is an error", R"({"countryCode":"VN","pad":")" + std::string(200000, 'x') + "\"}", false, true,
       false, true},
  };
  HttpSlot().Set(MakeCurlHttp());
  for (const Row& row : rows) {
    LocalServer server(row.body, row.silent);
    // A copy, so the other settings stay as they are. From the second row on it copies the
    // previous row's settings, whose three changed fields are overwritten here.
    auto settings = std::make_shared<AdsBuildSettings>(AdsBuildSettings::Get());
    settings->regionEndpoint = server.Url();
    // Half a second keeps the silent row short and is still ample for an answer from this machine.
    settings->regionConnectTimeout = 0.5;
    settings->regionTimeout = 0.5;
    AdsBuildSettings::Set(settings);
    {
      // The engine lives in an inner scope, so its objects are gone before the fake ads are taken
      // out of their slot and before the server stops.
      Engine engine;
      // A language other than Vietnamese is needed here: with "vi" the region is settled without a
      // request, as the next test shows.
      DeviceSlot().Install<FakeDevice>().language = "en";
      auto& mobile = MobileAdsSlot().Install<FakeMobileAds>();
      AdsManagerAdmob::Instance();
      InternetConnectionManager::IsLocationVietNam = row.before;
      auto* icm = engine.CreateGameObject("InternetChecker")->AddComponent<InternetConnectionManager>();
      // The lookup has already begun when AddComponent returns, before any frame.
      ASSERT_EQ(icm->lookups(), 1) << row.what;
      // The answer comes from another thread; the frames go on until it has been handled.
      bool answered = false;
      // Step moves only game time, so the 1 ms sleep gives the network thread real time. 3000
      // rounds are at least three seconds, well past the half-second timeout, and a lost answer
      // ends the loop instead of hanging it.
      for (int i = 0; i < 3000 && !answered; ++i) {
        engine.Step(1.0 / 60);
        answered = icm->lookupsAnswered() == 1;
        if (!answered) std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
      ASSERT_TRUE(answered) << row.what;
      EXPECT_EQ(InternetConnectionManager::IsLocationVietNam, row.vietnam) << row.what;
      EXPECT_EQ(mobile.banners.size(), row.reload ? 1u : 0u) << row.what;
    }
    MobileAdsSlot().Set(nullptr);
  }
  // These slots and flags are process-wide, so they are put back for the tests that follow. The
  // callback queue is emptied as well, lest a leftover call run in another test.
  AdsBuildSettings::Set(nullptr);
  InternetConnectionManager::IsLocationVietNam = false;
  HttpSlot().Set(nullptr);
  DeviceSlot().Set(nullptr);
  CallBackMainThreadBack::ClearQueue();
}

TEST(RegionCheck, VietnameseDevicesAndRefusedEndpointsMakeNoRequest) {
  Engine engine;
  auto& http = HttpSlot().Install<FakeHttp>();
  auto& device = DeviceSlot().Install<FakeDevice>();
  auto& mobile = MobileAdsSlot().Install<FakeMobileAds>();
  AdsManagerAdmob::Instance();
  device.language = "vi";
  // No frame is stepped: the flag and the banner must follow from adding the component alone.
  engine.CreateGameObject("A")->AddComponent<InternetConnectionManager>();
  EXPECT_TRUE(InternetConnectionManager::IsLocationVietNam);
  EXPECT_EQ(mobile.banners.size(), 1u);
  EXPECT_TRUE(http.requests().empty());

  // Plain http goes only to this machine; the shipped endpoint is https.
  struct Url {
    const char* url;
    bool allowed;
  } urls[] = {{"https://geo.example.com/json", true}, {"http://127.0.0.1:8080/json", true},
              {"http://localhost/json", true},        {"http://[::1]:81/", true},
              {"http://geo.example.com/json", false}, {"http://127.0.0.1.evil.com/", false},
              {"http://user@127.0.0.1/", false},      {"ftp://127.0.0.1/", false},
              {"file:///etc/passwd", false}};
  // The host must match as a whole: 127.0.0.1.evil.com begins with the loopback address but is
  // another machine. A user part before the host is refused even when the host is this machine.
  for (auto& u : urls) EXPECT_EQ(InternetConnectionManager::IsAllowedEndpoint(u.url), u.allowed) << u.url;
  InternetConnectionManager::IsLocationVietNam = false;
  HttpSlot().Set(nullptr);
  DeviceSlot().Set(nullptr);
  MobileAdsSlot().Set(nullptr);
}

}  // namespace
}  // namespace qv
