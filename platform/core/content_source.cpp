/*
 * Works out how much of a fetch is done, and plays a source whose files arrive by the engine's
 * frame count. Nothing runs in the background: Request stamps the current frame, and a later
 * Status call compares that with the present frame and settles the outcome. A request therefore
 * stays in flight until somebody asks for its status.
 */
#include "platform/core/content_source.h"

#include <algorithm>
#include <utility>

#include "platform/core/engine.h"

namespace qv {

float ContentFetch::fraction() const {
  if (state == State::Ready) return 1;
  if (total == 0) return 0;
  return static_cast<float>(std::min(received, total)) / static_cast<float>(total);
}

void FakeContentSource::SetAway(const std::string& path, std::uint64_t bytes, int frames) {
  File& f = files_[path];
  f.bytes = bytes;
  // At least one frame, so a Status call in the frame of the request still sees Fetching.
  f.frames = std::max(1, frames);
  f.arrived = false;
  f.inFlight = false;
}

void FakeContentSource::FailNext(const std::string& path, int count, std::string error) {
  File& f = files_[path];
  f.failures = count;
  f.failure = std::move(error);
}

int FakeContentSource::RequestCount(const std::string& path) const {
  auto it = files_.find(path);
  return it == files_.end() ? 0 : it->second.requests;
}

ContentFetch FakeContentSource::Status(const std::string& relativePath) {
  auto it = files_.find(relativePath);
  ContentFetch out;
  if (it == files_.end() || it->second.arrived) return out;
  File& f = it->second;
  out.total = f.bytes;
  if (!f.inFlight) {
    out.state = f.error.empty() ? ContentFetch::State::Away : ContentFetch::State::Failed;
    out.error = f.error;
    return out;
  }
  const std::uint64_t elapsed = Time::frameCount() - f.requestFrame;
  if (elapsed < static_cast<std::uint64_t>(f.frames)) {
    out.state = ContentFetch::State::Fetching;
    // Multiplied before dividing, rounding down: 1000 bytes over 4 frames give 250, 500, 750.
    out.received = f.bytes * elapsed / static_cast<std::uint64_t>(f.frames);
    return out;
  }
  f.inFlight = false;
  if (f.failures > 0) {
    --f.failures;
    f.error = f.failure;
    // inFlight is now false, so this second call returns from the branch above.
    return Status(relativePath);
  }
  f.arrived = true;
  return ContentFetch{};
}

void FakeContentSource::Request(const std::string& relativePath) {
  auto it = files_.find(relativePath);
  if (it == files_.end() || it->second.arrived || it->second.inFlight) return;
  File& f = it->second;
  ++f.requests;
  f.inFlight = true;
  f.error.clear();
  f.requestFrame = Time::frameCount();
}

ServiceSlot<ContentSource>& ContentSourceSlot() {
  static ServiceSlot<ContentSource> slot(MakeDefault<ContentSource, DiskContentSource>);
  return slot;
}

}  // namespace qv
