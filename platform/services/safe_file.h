#pragma once
// Small file helpers for state the game must never lose: whole-file atomic replace, and
// moving an unreadable file aside instead of overwriting it.
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace qv {

// Writes all of `data` into the freshly created file `path` and makes it durable (fsync).
// Returns false with a reason on failure. Replaceable in tests to simulate a full disk.
using FileWriter = std::function<bool(const std::filesystem::path& path, std::string_view data, std::string* error)>;

// The real writer: open, write everything, fsync, close.
bool WriteAndSyncFile(const std::filesystem::path& path, std::string_view data, std::string* error);

// Writes `path` so that readers see either the old file or the complete new one: the data goes
// to a temporary file beside it, which is synced and then renamed over `path`. On failure the
// temporary file is removed, `path` is untouched and `error` names the cause.
bool ReplaceFileAtomically(const std::filesystem::path& path, std::string_view data, std::string* error,
                           const FileWriter& writer = WriteAndSyncFile);

// Reads a whole file. nullopt when it cannot be opened or read (reason in `error`).
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path, std::string* error = nullptr);

// Renames `path` to `<path>.corrupt-YYYYmmdd-HHMMSS` (local time; a counter is appended when
// that name is taken). Returns the new path, or nullopt when the rename failed.
std::optional<std::filesystem::path> MoveAsideCorrupt(const std::filesystem::path& path);

}  // namespace qv
