/*
 * Replaces files by writing a temporary sibling and renaming it over the target, reads files
 * whole, and renames damaged ones out of the way. A replacement runs in a fixed order: make the
 * folder, write and sync the data, rename, sync the folder. Syncing before the rename keeps the
 * final name from pointing at data that has not reached the disk.
 */
#include "platform/services/safe_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>
#include <fstream>
#include <atomic>
#include <sstream>

namespace qv {
namespace fs = std::filesystem;

namespace {

// Reads errno, so it has to run straight after the failed call, before close or another call can
// overwrite it.
std::string Errno(const char* what) { return std::string(what) + ": " + std::strerror(errno); }

// Makes the rename itself durable; a failure here is not worth failing the write for.
void SyncDirectory(const fs::path& dir) {
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

bool WriteAndSyncFile(const fs::path& path, std::string_view data, std::string* error) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    if (error) *error = Errno("open");
    return false;
  }
  size_t done = 0;
  while (done < data.size()) {
    // write may take fewer bytes than asked for, so `done` moves on by the count returned and the
    // loop sends the rest.
    ssize_t n = ::write(fd, data.data() + done, data.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      if (error) *error = Errno("write");
      ::close(fd);
      return false;
    }
    done += static_cast<size_t>(n);
  }
  if (::fsync(fd) != 0) {
    if (error) *error = Errno("fsync");
    ::close(fd);
    return false;
  }
  if (::close(fd) != 0) {
    if (error) *error = Errno("close");
    return false;
  }
  return true;
}

bool ReplaceFileAtomically(const fs::path& path, std::string_view data, std::string* error, const FileWriter& writer) {
  std::string why;
  std::error_code ec;
  fs::create_directories(path.parent_path(), ec);  // an existing folder is fine; a real failure shows below
  // Unique per process and call, so two writers of the same file never share a temporary.
  static std::atomic<unsigned> counter{0};
  fs::path tmp = path;
  // The name extends the target's own, which keeps both in one folder: rename is atomic only
  // within a filesystem.
  tmp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(counter++);
  bool ok = writer ? writer(tmp, data, &why) : WriteAndSyncFile(tmp, data, &why);
  if (ok && ::rename(tmp.c_str(), path.c_str()) != 0) {
    why = Errno("rename");
    ok = false;
  }
  if (!ok) {
    fs::remove(tmp, ec);
    if (error) *error = why.empty() ? "write failed" : why;
    return false;
  }
  SyncDirectory(path.parent_path());
  return true;
}

std::optional<std::string> ReadWholeFile(const fs::path& path, std::string* error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    if (error) *error = Errno("open");
    return std::nullopt;
  }
  std::ostringstream ss;
  // An empty file sets only the failbit of `ss`, so the result is an empty string and not nullopt.
  ss << in.rdbuf();
  if (in.bad()) {
    if (error) *error = "read failed";
    return std::nullopt;
  }
  return ss.str();
}

std::optional<fs::path> MoveAsideCorrupt(const fs::path& path) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  char stamp[32];
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  fs::path base = path;
  base += std::string(".corrupt-") + stamp;
  fs::path target = base;
  std::error_code ec;
  // rename replaces an existing target silently, so a free name is sought first: "-1" is tried,
  // then "-2".
  for (int i = 1; fs::exists(target, ec) && i < 1000; ++i) {
    target = base;
    target += "-" + std::to_string(i);
  }
  if (::rename(path.c_str(), target.c_str()) != 0) return std::nullopt;
  SyncDirectory(path.parent_path());
  return target;
}

}  // namespace qv
