#pragma once
// The key-value preferences store: integers and strings by key, kept in memory and written out
// on Flush(). One store is current for the process; the game reaches it through qv::Prefs().
//
// As on the engines this mirrors, a key holds one kind of value: GetInt on a key that holds a
// string (and GetString on an int key) returns the default.
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>

#include "platform/core/service_slot.h"
#include "platform/services/safe_file.h"

namespace qv {

class PrefsStore {
 public:
  virtual ~PrefsStore() = default;
  virtual int GetInt(const std::string& key, int defaultValue = 0) const = 0;
  virtual void SetInt(const std::string& key, int value) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue = "") const = 0;
  virtual void SetString(const std::string& key, const std::string& value) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
  virtual void DeleteKey(const std::string& key) = 0;
  virtual void DeleteAll() = 0;
  // Makes the current values durable. False when they could not be written (already logged).
  virtual bool Flush() = 0;
};

// Values in memory only; Flush() keeps nothing. The default store, and the one tests use.
class MemoryPrefs : public PrefsStore {
 public:
  using Value = std::variant<int, std::string>;

  int GetInt(const std::string& key, int defaultValue = 0) const override;
  void SetInt(const std::string& key, int value) override;
  std::string GetString(const std::string& key, const std::string& defaultValue = "") const override;
  void SetString(const std::string& key, const std::string& value) override;
  bool HasKey(const std::string& key) const override;
  void DeleteKey(const std::string& key) override;
  void DeleteAll() override;
  bool Flush() override { return true; }

  // A copy of everything, sorted by key.
  std::map<std::string, Value> Snapshot() const;

 protected:
  void Replace(std::map<std::string, Value> values);
  // True once since the last call if anything changed.
  bool TakeDirty();
  void MarkDirty();

 private:
  mutable std::mutex mutex_;
  std::map<std::string, Value> values_;
  bool dirty_ = false;
};

// Values in memory, written to DIR/prefs.json on Flush() (one JSON object, keys sorted; ints as
// numbers, strings as strings). The file is replaced atomically. A file that cannot be read or
// holds anything but ints and strings is moved aside as prefs.json.corrupt-<stamp> with a warning
// and the store starts empty; if it cannot even be moved aside, the store refuses to flush so
// the file is never overwritten.
class FilePrefs : public MemoryPrefs {
 public:
  explicit FilePrefs(std::filesystem::path folder, FileWriter writer = WriteAndSyncFile);
  bool Flush() override;

  const std::filesystem::path& path() const { return path_; }
  // Replaces the low-level writer (tests simulate a full disk with it).
  void SetWriter(FileWriter writer) { writer_ = std::move(writer); }

  static constexpr const char* kFileName = "prefs.json";

 private:
  void Load();

  std::filesystem::path path_;
  FileWriter writer_;
  bool writable_ = true;
  bool written_once_ = false;
};

// The current store. Starts as an in-memory store.
ServiceSlot<PrefsStore>& PrefsSlot();
inline PrefsStore& Prefs() { return PrefsSlot().Get(); }

// The user data folder: set by the command line, else $XDG_DATA_HOME/quorvel, else
// ~/.local/share/quorvel. Created on first use (a failure is logged; the path is returned anyway).
std::filesystem::path DataFolder();
void SetDataFolder(const std::filesystem::path& folder);
// The default location, from the environment, without creating it.
std::filesystem::path DefaultDataFolder();

}  // namespace qv
