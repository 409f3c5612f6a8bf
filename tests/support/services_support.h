/*
 * Gives tests files and environment variables to change freely, with scoped objects that undo the
 * change when they are destroyed, also when a test returns early.
 */
#pragma once
// Small helpers for the service tests: a fresh folder per test and scoped environment values.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace qv::test {

class TempDir {
 public:
  TempDir() {
    std::string tmpl = "/tmp/qv-services-XXXXXX";
    // mkdtemp replaces the X characters in the string's own buffer, so tmpl holds the real path
    // afterwards.
    if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
    path_ = tmpl;
  }
  ~TempDir() {
    // With an error code the removal does not throw on failure, which in a destructor would end
    // the process.
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::string& name) const { return path_ / name; }

 private:
  std::filesystem::path path_;
};

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

inline std::string ReadText(const std::filesystem::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::ostringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

// A final newline adds no empty entry, but blank lines between others are kept: "a\n\nb\n" gives
// "a", "" and "b".
inline std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) out.push_back(line);
  return out;
}

// Sets (or with nullopt unsets) an environment variable for the scope; restores it after.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // Copied into a string first, because changing the variable can invalidate the pointer from
    // getenv.
    if (const char* old = getenv(name)) old_ = old;
    if (value)
      setenv(name, value->c_str(), 1);
    else
      unsetenv(name);
    // The C library keeps the zone it has read, so a changed TZ has to be announced.
    if (name_ == "TZ") tzset();
  }
  ~ScopedEnv() {
    if (old_)
      setenv(name_.c_str(), old_->c_str(), 1);
    else
      unsetenv(name_.c_str());
    if (name_ == "TZ") tzset();
  }

 private:
  std::string name_;
  std::optional<std::string> old_;
};

}  // namespace qv::test
