/*
 * Provides the HTTP clients that need no network. NullHttp fails each request, while FakeHttp
 * looks up a scripted answer by URL, records the request and can hold the answer back. Both finish
 * through Deliver, which posts the callback to the main-thread queue, so a callback does not run
 * inside Get.
 */
#include "platform/services/net.h"

#include <algorithm>

#include "platform/core/main_thread.h"

namespace qv {

const char* ToString(HttpResponse::Result result) {
  switch (result) {
    case HttpResponse::Result::Success: return "success";
    case HttpResponse::Result::ConnectionError: return "connection error";
    case HttpResponse::Result::ProtocolError: return "protocol error";
    case HttpResponse::Result::DataProcessingError: return "data processing error";
  }
  return "?";
}

namespace {
void Deliver(HttpCallback done, HttpResponse response) {
  if (!done) return;
  PostToMainThread([done = std::move(done), response = std::move(response)] { done(response); });
}
}  // namespace

void NullHttp::Get(const HttpRequest& request, HttpCallback done) {
  HttpResponse r;
  r.result = HttpResponse::Result::ConnectionError;
  r.error = "no network client";
  Deliver(std::move(done), std::move(r));
}

void FakeHttp::SetAnswer(const std::string& url, HttpResponse response) { answers_[url] = std::move(response); }

void FakeHttp::SetBody(const std::string& url, std::string body, int status) {
  HttpResponse r;
  r.status = status;
  r.body = std::move(body);
  // Status 404 gives a protocol error with "HTTP 404" as its text and the body kept; 200 gives
  // success with no error text.
  r.result = status >= 400 ? HttpResponse::Result::ProtocolError : HttpResponse::Result::Success;
  if (status >= 400) r.error = "HTTP " + std::to_string(status);
  SetAnswer(url, std::move(r));
}

void FakeHttp::SetFailure(const std::string& url, HttpResponse::Result result, std::string error) {
  HttpResponse r;
  r.result = result;
  r.error = std::move(error);
  SetAnswer(url, std::move(r));
}

void FakeHttp::SetHeld(bool held) {
  hold_ = held;
  if (!held) Release();
}

void FakeHttp::Release() {
  auto held = std::move(held_);
  // A moved-from vector has no guaranteed content, so it is emptied explicitly. hold_ is
  // untouched: after a bare Release(), new requests are still held.
  held_.clear();
  for (auto& [done, response] : held) Deliver(std::move(done), std::move(response));
}

void FakeHttp::Get(const HttpRequest& request, HttpCallback done) {
  requests_.push_back(request);
  HttpResponse r;
  // The answer is copied when the request is made, so changing the script later does not alter a
  // held one.
  if (auto it = answers_.find(request.url); it != answers_.end()) {
    r = it->second;
  } else {
    r.result = HttpResponse::Result::ConnectionError;
    r.error = "no scripted answer for " + request.url;
  }
  if (hold_)
    held_.emplace_back(std::move(done), std::move(r));
  else
    Deliver(std::move(done), std::move(r));
}

int FakeHttp::RequestCount(const std::string& url) const {
  // Counts exact URL matches, including held and unscripted requests.
  return static_cast<int>(std::count_if(requests_.begin(), requests_.end(), [&](const HttpRequest& r) { return r.url == url; }));
}

ServiceSlot<HttpClient>& HttpSlot() {
  static ServiceSlot<HttpClient> slot(MakeDefault<HttpClient, NullHttp>);
  return slot;
}

}  // namespace qv
