#pragma once
// Asynchronous HTTP GET. The request runs elsewhere; its completion always runs on the main
// thread, through the main-thread queue the engine drains once per frame, never inside Get().
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/core/service_slot.h"

namespace qv {

struct HttpRequest {
  std::string url;
  double timeoutSeconds = 10.0;        // the whole request; a slower answer is a connection error
  double connectTimeoutSeconds = 0;    // reaching the server; 0 leaves it to the whole-request limit
  size_t maxBodyBytes = 4u << 20;      // a longer answer is a data-processing error, never kept whole
  std::vector<std::pair<std::string, std::string>> headers;
};

struct HttpResponse {
  enum class Result {
    Success,              // an answer with a status below 400
    ConnectionError,      // no answer: name lookup, connect, TLS, timeout, cancelled
    ProtocolError,        // an answer with status 400 or above (body still given)
    DataProcessingError,  // an answer that could not be received or decoded whole
  };
  Result result = Result::ConnectionError;
  int status = 0;  // HTTP status; 0 when no answer came
  std::string body;
  std::string error;  // why it failed; empty on success

  bool ok() const { return result == Result::Success; }
};

const char* ToString(HttpResponse::Result result);

using HttpCallback = std::function<void(const HttpResponse&)>;

class HttpClient {
 public:
  virtual ~HttpClient() = default;
  virtual void Get(const HttpRequest& request, HttpCallback done) = 0;
  void Get(const std::string& url, double timeoutSeconds, HttpCallback done) {
    HttpRequest r;
    r.url = url;
    r.timeoutSeconds = timeoutSeconds;
    Get(r, std::move(done));
  }
};

// Fails every request with a connection error (the default client, and offline builds).
class NullHttp : public HttpClient {
 public:
  void Get(const HttpRequest& request, HttpCallback done) override;
};

// Scripted answers per URL for tests. Unscripted URLs fail like NullHttp. Answers are posted
// to the main-thread queue, like a real client's.
class FakeHttp : public HttpClient {
 public:
  void SetAnswer(const std::string& url, HttpResponse response);
  void SetBody(const std::string& url, std::string body, int status = 200);
  void SetFailure(const std::string& url, HttpResponse::Result result, std::string error);
  // Holds answers back until Release() (a request still in flight).
  void SetHeld(bool held);
  void Release();

  void Get(const HttpRequest& request, HttpCallback done) override;

  const std::vector<HttpRequest>& requests() const { return requests_; }
  int RequestCount(const std::string& url) const;

 private:
  std::map<std::string, HttpResponse> answers_;
  std::vector<HttpRequest> requests_;
  std::vector<std::pair<HttpCallback, HttpResponse>> held_;
  bool hold_ = false;
};

// Answers every request a fixed number of engine frames after it was made, whatever the
// network's own timing, so automated play and replay see the same frames on every run. An
// answer that is late when due holds that frame (in real time) up to the request's timeout.
class FrameLockedHttp : public HttpClient {
 public:
  FrameLockedHttp(std::unique_ptr<HttpClient> inner, int delayFrames);
  ~FrameLockedHttp() override;
  using HttpClient::Get;
  void Get(const HttpRequest& request, HttpCallback done) override;

 private:
  struct State;
  std::unique_ptr<HttpClient> inner_;
  int delayFrames_;
  std::shared_ptr<State> state_;
};

ServiceSlot<HttpClient>& HttpSlot();
inline HttpClient& Http() { return HttpSlot().Get(); }

}  // namespace qv
