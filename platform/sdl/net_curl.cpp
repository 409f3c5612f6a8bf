// The libcurl HTTP client. Each request runs on its own worker thread with its own easy handle;
// the completion is posted to the main-thread queue.
#include <curl/curl.h>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

#include "build_info.h"
#include "platform/core/log.h"
#include "platform/core/main_thread.h"
#include "platform/sdl/desktop.h"
#include "platform/services/net.h"

namespace qv {
namespace {

// Ties libcurl's write callback to the response being filled. The body is borrowed from Perform;
// overflow lets Perform tell a body that is too long from other write errors.
struct BodySink {
  std::string* body;
  size_t limit;
  bool overflow = false;
};

// Returning less than was given makes libcurl stop with a write error.
size_t WriteBody(char* data, size_t size, size_t count, void* user) {
  auto* sink = static_cast<BodySink*>(user);
  const size_t n = size * count;
  // A body that exactly reaches the limit passes. With a limit of 10 and 8 bytes held, 2 more are
  // kept, but a chunk of 3 is dropped whole and ends the transfer.
  if (sink->body->size() + n > sink->limit) {
    sink->overflow = true;
    return 0;
  }
  sink->body->append(data, n);
  return n;
}

// A non-zero return makes libcurl abort with CURLE_ABORTED_BY_CALLBACK, which is how the client's
// destructor interrupts a transfer.
int Progress(void* user, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
  return static_cast<std::atomic<bool>*>(user)->load() ? 1 : 0;
}

// A query may carry a key; the log only needs to know which service it was.
std::string WithoutQuery(const std::string& url) { return url.substr(0, url.find_first_of("?#")); }

// Failures in the received data are kept apart from the rest. Timeouts and cancels fall to the
// default, so Perform clears their partial body.
HttpResponse::Result Classify(CURLcode code) {
  switch (code) {
    case CURLE_WRITE_ERROR:
    case CURLE_BAD_CONTENT_ENCODING:
    case CURLE_PARTIAL_FILE:
    case CURLE_FILESIZE_EXCEEDED:
      return HttpResponse::Result::DataProcessingError;
    default:
      return HttpResponse::Result::ConnectionError;
  }
}

// Blocks until the transfer ends, so it runs on a worker thread. The cancelled flag must outlive
// the call.
HttpResponse Perform(const HttpRequest& request, std::atomic<bool>* cancelled) {
  HttpResponse out;
  CURL* curl = curl_easy_init();
  if (!curl) {
    out.error = "cannot create a curl handle";
    return out;
  }
  char errbuf[CURL_ERROR_SIZE] = {0};
  curl_slist* headers = nullptr;
  for (auto& [name, value] : request.headers) headers = curl_slist_append(headers, (name + ": " + value).c_str());
  std::string agent = std::string("quorvel/") + QUORVEL_VERSION;

  curl_easy_setopt(curl, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
  // Keeps libcurl from using signals for timeouts, which is unsuitable in a program with several
  // threads.
  curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(curl, CURLOPT_ERRORBUFFER, errbuf);
  curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(curl, CURLOPT_MAXREDIRS, 5L);
  curl_easy_setopt(curl, CURLOPT_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(curl, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  // Peers are always verified; there is deliberately no switch to turn this off.
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(curl, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(curl, CURLOPT_USERAGENT, agent.c_str());
  curl_easy_setopt(curl, CURLOPT_ACCEPT_ENCODING, "");
  if (request.timeoutSeconds > 0) {
    // A timeout of 0.0004 s truncates to 0 ms, which libcurl reads as no limit at all, so a
    // positive value is raised to at least 1 ms.
    long ms = static_cast<long>(request.timeoutSeconds * 1000.0);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, ms < 1 ? 1L : ms);
  }
  if (request.connectTimeoutSeconds > 0) {
    long ms = static_cast<long>(request.connectTimeoutSeconds * 1000.0);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, ms < 1 ? 1L : ms);
  }
  curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, WriteBody);
  BodySink sink{&out.body, request.maxBodyBytes};
  curl_easy_setopt(curl, CURLOPT_WRITEDATA, &sink);
  // Without this libcurl never calls Progress, and a cancel would go unseen.
  curl_easy_setopt(curl, CURLOPT_NOPROGRESS, 0L);
  curl_easy_setopt(curl, CURLOPT_XFERINFOFUNCTION, Progress);
  curl_easy_setopt(curl, CURLOPT_XFERINFODATA, cancelled);
  if (headers) curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);

  CURLcode code = curl_easy_perform(curl);
  long status = 0;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
  out.status = static_cast<int>(status);
  if (code == CURLE_OK) {
    // libcurl reports CURLE_OK for a completed 404 or 500, so the status is checked here. The body
    // of such an answer is kept.
    if (status >= 400) {
      out.result = HttpResponse::Result::ProtocolError;
      out.error = "HTTP " + std::to_string(status);
    } else {
      out.result = HttpResponse::Result::Success;
    }
  } else {
    out.result = Classify(code);
    // The specific causes come first, since libcurl's own text would only speak of an aborted
    // callback or a failed write. The error buffer can be empty, hence the generic text as the
    // last choice.
    out.error = code == CURLE_ABORTED_BY_CALLBACK ? "cancelled"
                : sink.overflow ? "answer longer than " + std::to_string(request.maxBodyBytes) + " bytes"
                                : std::string(errbuf[0] ? errbuf : curl_easy_strerror(code));
    if (out.result == HttpResponse::Result::ConnectionError) out.body.clear();
  }
  // The handle refers to this list without copying it, so it is freed only after the transfer.
  curl_slist_free_all(headers);
  curl_easy_cleanup(curl);
  return out;
}

class CurlHttp : public HttpClient {
 public:
  CurlHttp() {
    static std::once_flag once;
    // libcurl's global start belongs to the process, so later clients skip it.
    std::call_once(once, [] {
      if (curl_global_init(CURL_GLOBAL_DEFAULT) != CURLE_OK) log::Error("libcurl failed to initialise");
    });
  }

  ~CurlHttp() override {
    // Must be set before the joins: running transfers then abort instead of being waited out. The
    // joins also keep cancelled_ alive for as long as a worker can read it.
    cancelled_ = true;
    std::vector<Worker> workers;
    {
      std::lock_guard lock(mutex_);
      workers.swap(workers_);
    }
    for (auto& w : workers) w.thread.join();
  }

  void Get(const HttpRequest& request, HttpCallback done) override {
    // Shared by the worker and its list entry. The worker sets it as its last step, so a join
    // after seeing it true hardly waits.
    auto finished = std::make_shared<std::atomic<bool>>(false);
    std::lock_guard lock(mutex_);
    // Finished threads are collected only here and in the destructor, so the last ones stay in the
    // list until then.
    ReapLocked();
    // The request is copied because the worker can outlast the caller's reference.
    std::thread t([request, done = std::move(done), finished, cancelled = &cancelled_]() mutable {
      HttpResponse response = Perform(request, cancelled);
      // A cancel comes from shutdown, when the log may already be gone.
      if (!response.ok() && !cancelled->load())
        log::Info("HTTP GET {} failed ({}): {}", WithoutQuery(request.url), ToString(response.result), response.error);
      if (done) PostToMainThread([done = std::move(done), response = std::move(response)] { done(response); });
      finished->store(true);
    });
    workers_.push_back({std::move(t), finished});
  }

 private:
  struct Worker {
    std::thread thread;
    std::shared_ptr<std::atomic<bool>> finished;
  };

  void ReapLocked() {
    for (auto it = workers_.begin(); it != workers_.end();) {
      if (it->finished->load()) {
        it->thread.join();
        it = workers_.erase(it);
      } else {
        ++it;
      }
    }
  }

  std::atomic<bool> cancelled_{false};
  std::mutex mutex_;
  std::vector<Worker> workers_;
};

}  // namespace

std::unique_ptr<HttpClient> MakeCurlHttp() { return std::make_unique<CurlHttp>(); }

}  // namespace qv
