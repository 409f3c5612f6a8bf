// HTTP through the browser's fetch(). The answer comes back to the page's event loop and is
// handed to the game through the main-thread queue, as the desktop client's are.
#include <emscripten.h>

#include <map>

#include "platform/core/main_thread.h"
#include "platform/web/browser.h"

namespace qv {
namespace {

// kind: 0 success, 1 connection error, 2 status 400 or above, 3 body too long or unreadable.
EM_JS(void, qv_fetch_start, (int id, const char* url, double timeoutMs, double maxBytes, const char* headersJson), {
  const controller = new AbortController();
  const timer = setTimeout(() => controller.abort(), timeoutMs);
  const finish = (kind, status, bytes, error) => {
    clearTimeout(timer);
    const body = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, body);
    _qv_fetch_done(id, kind, status, body, bytes.length, error ? allocateUTF8(error) : 0);
  };
  let headers = {};
  try { headers = JSON.parse(UTF8ToString(headersJson)); } catch (e) {}
  fetch(UTF8ToString(url), {headers: headers, signal: controller.signal, credentials: 'omit'})
    .then((response) => response.arrayBuffer().then((buffer) => {
      const bytes = new Uint8Array(buffer);
      if (bytes.length > maxBytes) finish(3, response.status, new Uint8Array(0), 'the answer is longer than ' + maxBytes + ' bytes');
      else finish(response.status >= 400 ? 2 : 0, response.status, bytes, response.status >= 400 ? 'HTTP ' + response.status : "");
    }, (e) => finish(3, response.status, new Uint8Array(0), 'the answer could not be read: ' + e)))
    .catch((e) => finish(1, 0, new Uint8Array(0), controller.signal.aborted ? 'timed out' : String(e && e.message || e)));
});

// Requests in flight, keyed by the id that Get hands to JavaScript. Get adds an entry and
// qv_fetch_done takes it out.
std::map<int, HttpCallback>& Pending() {
  static std::map<int, HttpCallback> pending;
  return pending;
}

// Prepares text for a JSON string literal: a"b becomes a\"b, and control characters are dropped
// because JSON does not allow them raw. The unsigned cast matters: where char is signed, UTF-8
// bytes from 0x80 up would compare as negative and be dropped too.
std::string Escape(const std::string& s) {
  std::string out;
  for (char c : s) {
    if (c == '"' || c == '\\') out += '\\';
    if (static_cast<unsigned char>(c) < 0x20) continue;
    out += c;
  }
  return out;
}

class FetchHttp : public HttpClient {
 public:
  void Get(const HttpRequest& request, HttpCallback done) override {
    static int nextId = 1;
    const int id = nextId++;
    // Stored before the fetch starts, so the answer finds its callback under the id.
    Pending()[id] = std::move(done);
    std::string headers = "{";
    // A size above 1 means a pair already follows the brace, so a comma is due: {"A":"1","B":"2"}.
    for (const auto& [name, value] : request.headers)
      headers += (headers.size() > 1 ? ",\"" : "\"") + Escape(name) + "\":\"" + Escape(value) + "\"";
    headers += "}";
    // The JavaScript side turns both pointers into its own strings before this call returns, so
    // the local headers string may go out of scope while the request runs.
    qv_fetch_start(id, request.url.c_str(), request.timeoutSeconds * 1000.0, static_cast<double>(request.maxBodyBytes),
                   headers.c_str());
  }
};

}  // namespace

// Takes ownership of body and error, both allocated on the heap by the JavaScript side; error is
// null on success.
extern "C" EMSCRIPTEN_KEEPALIVE void qv_fetch_done(int id, int kind, int status, char* body, int length, char* error) {
  HttpResponse r;
  r.result = kind == 0   ? HttpResponse::Result::Success
             : kind == 2 ? HttpResponse::Result::ProtocolError
             : kind == 3 ? HttpResponse::Result::DataProcessingError
                         : HttpResponse::Result::ConnectionError;
  r.status = status;
  // The explicit length keeps zero bytes inside a binary body.
  r.body.assign(body, static_cast<size_t>(length));
  if (error) r.error = error;
  free(body);
  free(error);
  auto it = Pending().find(id);
  if (it == Pending().end()) return;
  // Moved out and erased before it is posted, so a callback runs at most once per request.
  HttpCallback done = std::move(it->second);
  Pending().erase(it);
  PostToMainThread([done = std::move(done), r = std::move(r)] { done(r); });
}

std::unique_ptr<HttpClient> MakeFetchHttp() { return std::make_unique<FetchHttp>(); }

}  // namespace qv
