/*
 * Holds preferences in a mutex-guarded map and saves them as one JSON file. Setters raise a dirty
 * flag on a real change; a flush takes the flag, copies the map and replaces the file, raising the
 * flag again if the write fails. Loading runs once, from the constructor, and a file it cannot
 * fully use is moved aside before anything may be written in its place. The process-wide data
 * folder is kept separately, under its own mutex.
 */
#include "platform/services/prefs.h"

#include <pwd.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>
#include <cstdint>
#include <optional>
#include <vector>
#include <cstdlib>
#include <nlohmann/json.hpp>

#include "platform/core/json_parse.h"
#include "platform/core/log.h"

namespace qv {
namespace fs = std::filesystem;

// ---- MemoryPrefs

int MemoryPrefs::GetInt(const std::string& key, int defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  // A key of the other kind gives a null pointer here, so the caller gets the default and the
  // stored value stays.
  if (const int* v = std::get_if<int>(&it->second)) return *v;
  return defaultValue;
}

void MemoryPrefs::SetInt(const std::string& key, int value) {
  std::lock_guard lock(mutex_);
  // try_emplace leaves an existing entry alone, which lets the old value be compared first.
  // Setting 5 over 5 returns without raising the dirty flag, so the next flush can skip the write;
  // setting 5 over the string "5" changes the kind and counts as a change.
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (const int* v = std::get_if<int>(&it->second); v && *v == value) return;
    it->second = value;
  }
  dirty_ = true;
}

std::string MemoryPrefs::GetString(const std::string& key, const std::string& defaultValue) const {
  std::lock_guard lock(mutex_);
  auto it = values_.find(key);
  if (it == values_.end()) return defaultValue;
  if (const std::string* v = std::get_if<std::string>(&it->second)) return *v;
  return defaultValue;
}

void MemoryPrefs::SetString(const std::string& key, const std::string& value) {
  std::lock_guard lock(mutex_);
  auto [it, inserted] = values_.try_emplace(key, value);
  if (!inserted) {
    if (const std::string* v = std::get_if<std::string>(&it->second); v && *v == value) return;
    it->second = value;
  }
  dirty_ = true;
}

bool MemoryPrefs::HasKey(const std::string& key) const {
  std::lock_guard lock(mutex_);
  return values_.count(key) != 0;
}

void MemoryPrefs::DeleteKey(const std::string& key) {
  std::lock_guard lock(mutex_);
  // Deleting a key that is not there erases nothing and so causes no write.
  if (values_.erase(key)) dirty_ = true;
}

void MemoryPrefs::DeleteAll() {
  std::lock_guard lock(mutex_);
  // Has to be tested before the map is cleared; clearing an empty store is not a change.
  if (!values_.empty()) dirty_ = true;
  values_.clear();
}

std::map<std::string, MemoryPrefs::Value> MemoryPrefs::Snapshot() const {
  std::lock_guard lock(mutex_);
  return values_;
}

// Leaves the dirty flag alone: values just loaded from the file count as saved unless the caller
// marks them otherwise.
void MemoryPrefs::Replace(std::map<std::string, Value> values) {
  std::lock_guard lock(mutex_);
  values_ = std::move(values);
}

// Reads and clears the flag under one lock, so a change made by another thread afterwards raises
// it again and is not lost.
bool MemoryPrefs::TakeDirty() {
  std::lock_guard lock(mutex_);
  bool d = dirty_;
  dirty_ = false;
  return d;
}

void MemoryPrefs::MarkDirty() {
  std::lock_guard lock(mutex_);
  dirty_ = true;
}

// ---- FilePrefs

namespace {
// Accepts whole numbers in int range only. The library also reports unsigned numbers as integers,
// so the unsigned test comes first and large values are never read as signed. 2147483647 is
// returned, 2147483648 gives nullopt, and so does 3.0, which is a float.
std::optional<int> AsInt(const nlohmann::json& v) {
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    if (u <= static_cast<std::uint64_t>(INT_MAX)) return static_cast<int>(u);
  } else if (v.is_number_integer()) {
    auto i = v.get<std::int64_t>();
    if (i >= INT_MIN && i <= INT_MAX) return static_cast<int>(i);
  }
  return std::nullopt;
}
}  // namespace

FilePrefs::FilePrefs(fs::path folder, FileWriter writer) : path_(std::move(folder) / kFileName), writer_(std::move(writer)) {
  Load();
}

// An interrupted save leaves "<file>.tmp-<pid>-<n>" behind; once its process is gone nothing
// will ever finish or remove it.
static void RemoveStaleTemporaries(const fs::path& file) {
  std::error_code ec;
  const std::string prefix = file.filename().string() + ".tmp-";
  for (const auto& entry : fs::directory_iterator(file.parent_path(), ec)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(prefix, 0) != 0) continue;
    const std::string rest = name.substr(prefix.size());
    const auto dash = rest.find('-');
    long pid = 0;
    // For "prefs.json.tmp-4211-0" the rest is "4211-0" and the pid 4211. Without a dash the range
    // is empty and from_chars fails, so the test below stops before it adds npos to a pointer.
    const auto [end, err] = std::from_chars(rest.data(), rest.data() + (dash == std::string::npos ? 0 : dash), pid);
    // Zero and negative values must not reach kill(), where they address process groups.
    if (err != std::errc() || end != rest.data() + dash || pid <= 0 || pid > INT_MAX) continue;
    // Signal 0 delivers nothing and only asks whether the process exists. Only ESRCH proves it
    // gone; EPERM, for example, means it runs under another user. A file with our own pid may
    // belong to a save in progress.
    if (pid == ::getpid() || ::kill(static_cast<pid_t>(pid), 0) == 0 || errno != ESRCH) continue;
    std::error_code removeError;
    if (fs::remove(entry.path(), removeError))
      log::Info("Preferences: removed {}, left by an interrupted save", entry.path().string());
  }
}

void FilePrefs::Load() {
  RemoveStaleTemporaries(path_);
  std::error_code ec;
  const auto status = fs::status(path_, ec);
  if (!fs::exists(status)) {
    // A missing file is a normal first run. After another error the file may well exist, so
    // writing is turned off to avoid replacing values that were never read.
    if (ec && ec != std::errc::no_such_file_or_directory) {
      log::Error("Preferences: cannot look for {}: {}; keeping them in memory only", path_.string(), ec.message());
      writable_ = false;
    }
    return;
  }

  std::string problem;
  std::vector<std::string> unusableKeys;
  std::map<std::string, Value> values;
  std::string readError;
  std::optional<std::string> text;
  // A FIFO would block the start for ever and a folder cannot be read as text.
  if (!fs::is_regular_file(status)) problem = "not a regular file";
  else if (!(text = ReadWholeFile(path_, &readError))) problem = "unreadable (" + readError + ")";
  if (text) {
    nlohmann::json json;
    try {
      json = ParseJson<nlohmann::json>(*text);
    } catch (const JsonParseError& e) {
      problem = std::string("not valid JSON: ") + e.what();
    }
    if (!problem.empty()) {
    } else if (!json.is_object()) {
      problem = "not a JSON object";
    } else {
      // One unusable key costs that key only: the others (the player record among them) still load.
      for (auto& [key, v] : json.items()) {
        if (v.is_string()) {
          values.emplace(key, v.get<std::string>());
        } else if (auto i = AsInt(v)) {
          values.emplace(key, *i);
        } else {
          log::Warning("Preferences file {}: key \"{}\" holds {}, not an int or a string; left out", path_.string(), key,
                       v.is_number_integer() ? std::string("an integer out of range")
                                             : std::string("a value of type ") + v.type_name());
          unusableKeys.push_back(key);
        }
      }
    }
  }

  if (problem.empty() && unusableKeys.empty()) {
    Replace(std::move(values));
    return;
  }
  if (problem.empty()) problem = std::to_string(unusableKeys.size()) + " unusable key(s)";
  // Stored before the warning below, which counts the kept keys through Snapshot(). After a parse
  // failure the map is empty; with only some bad keys the good ones survive.
  Replace(std::move(values));
  if (auto aside = MoveAsideCorrupt(path_)) {
    log::Warning("Preferences file {} is not fully usable ({}); moved it to {} and kept {} readable key(s)", path_.string(),
                 problem, aside->string(), Snapshot().size());
    // Unsaved, so the next flush writes the readable keys back in place of the moved file.
    MarkDirty();
  } else {
    // Cannot keep the bad file safe, so never write over it either.
    writable_ = false;
    log::Error("Preferences file {} is unusable ({}) and could not be moved aside; preferences stay in memory only", path_.string(),
               problem);
  }
}

bool FilePrefs::Flush() {
  // Nothing turns writing on again, so after a failed load each flush of this object is refused.
  if (!writable_) {
    log::Error("Preferences not written: {} is kept as it was (see the earlier error)", path_.string());
    return false;
  }
  // Taken before the snapshot. A change that lands between the two is written now and once more at
  // the next flush; in the opposite order it could be marked as saved without being in the file.
  bool dirty = TakeDirty();
  std::error_code ec;
  // With no changes the file is still written if it does not exist yet, so flushing a new empty
  // store creates it. After one successful write the disk is not checked again.
  if (!dirty && (written_once_ || fs::exists(path_, ec))) return true;

  nlohmann::ordered_json json = nlohmann::ordered_json::object();
  for (auto& [key, v] : Snapshot()) {
    if (const int* i = std::get_if<int>(&v))
      json[key] = *i;
    else
      json[key] = std::get<std::string>(v);
  }
  // Invalid UTF-8 in a string is replaced; the default handler would throw and the whole save
  // would be lost.
  std::string text = json.dump(2, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + "\n";
  std::string error;
  if (!ReplaceFileAtomically(path_, text, &error, writer_)) {
    MarkDirty();  // still unsaved: the next flush tries again
    log::Error("Preferences not written to {}: {}; the previous file is unchanged", path_.string(), error);
    return false;
  }
  written_once_ = true;
  return true;
}

// ---- process-wide store

ServiceSlot<PrefsStore>& PrefsSlot() {
  static ServiceSlot<PrefsStore> slot(MakeDefault<PrefsStore, MemoryPrefs>);
  return slot;
}

namespace {
std::mutex g_folder_mutex;
fs::path g_folder;  // empty = default
bool g_folder_made = false;
}  // namespace

fs::path DefaultDataFolder() {
  // XDG: a relative XDG_DATA_HOME is invalid and ignored.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg && fs::path(xdg).is_absolute())
    return fs::path(xdg) / "quorvel";
  const char* home = std::getenv("HOME");
  // An empty HOME counts as unset. The user database is asked next, and the current folder is the
  // last resort.
  std::string homeDir = home && *home ? home : "";
  if (homeDir.empty()) {
    if (const passwd* pw = ::getpwuid(::getuid()); pw && pw->pw_dir) homeDir = pw->pw_dir;
  }
  if (homeDir.empty()) return fs::current_path() / ".quorvel";
  return fs::path(homeDir) / ".local" / "share" / "quorvel";
}

fs::path DataFolder() {
  std::lock_guard lock(g_folder_mutex);
  // The default is worked out once and kept, so later changes to the environment have no effect on
  // it.
  if (g_folder.empty()) g_folder = DefaultDataFolder();
  // A failed creation leaves the flag false, so the next call tries again and logs again.
  if (!g_folder_made) {
    std::error_code ec;
    fs::create_directories(g_folder, ec);
    if (ec)
      log::Error("Cannot create the data folder {}: {}", g_folder.string(), ec.message());
    else
      g_folder_made = true;
  }
  return g_folder;
}

// An empty path brings back the default at the next DataFolder() call. Stores already built keep
// the path they were given.
void SetDataFolder(const fs::path& folder) {
  std::lock_guard lock(g_folder_mutex);
  g_folder = folder;
  g_folder_made = false;
}

}  // namespace qv
