#pragma once
// Whether a content file can be read now, and bringing the ones that cannot. From disk every
// file is there; the browser page keeps each level subscene's files on its server until a level
// needs them (platform/web). A request brings the file together with the files that travel
// with it (a subscene's scene, pool, templates and art).
#include <cstdint>
#include <map>
#include <string>

#include "platform/core/service_slot.h"

namespace qv {

struct ContentFetch {
  // Away: not here and not asked for; Failed: the last request went wrong (ask again to retry).
  enum class State { Ready, Away, Fetching, Failed };
  State state = State::Ready;
  std::uint64_t received = 0;
  std::uint64_t total = 0;  // 0 while unknown
  std::string error;        // Failed: what went wrong

  // Received / total, 0 while the total is unknown, 1 when ready.
  float fraction() const;
};

class ContentSource {
 public:
  virtual ~ContentSource() = default;
  virtual ContentFetch Status(const std::string& relativePath) = 0;
  // Starts bringing the file; after a failure this is the retry. Nothing happens for a file
  // that is ready or already on its way.
  virtual void Request(const std::string& relativePath) = 0;
};

// The content folder on disk: everything is ready.
class DiskContentSource : public ContentSource {
 public:
  ContentFetch Status(const std::string&) override { return {}; }
  void Request(const std::string&) override {}
};

// Files that are away until requested, then arrive a set number of engine frames later, their
// bytes growing evenly frame by frame; a request can be scripted to fail. Unscripted files are
// ready.
class FakeContentSource : public ContentSource {
 public:
  void SetAway(const std::string& path, std::uint64_t bytes, int frames);
  // The next `count` requests of `path` fail with `error` when their frames are up.
  void FailNext(const std::string& path, int count, std::string error);
  int RequestCount(const std::string& path) const;

  ContentFetch Status(const std::string& relativePath) override;
  void Request(const std::string& relativePath) override;

 private:
  struct File {
    std::uint64_t bytes = 0;
    int frames = 0;
    int failures = 0;
    std::string failure;
    int requests = 0;
    bool arrived = false;
    bool inFlight = false;
    std::uint64_t requestFrame = 0;
    std::string error;  // the last request failed with this
  };
  std::map<std::string, File> files_;
};

// Starts as the disk.
ServiceSlot<ContentSource>& ContentSourceSlot();
inline ContentSource& Contents() { return ContentSourceSlot().Get(); }

}  // namespace qv
