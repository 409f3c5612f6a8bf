#pragma once
// Shared by the fuzz targets: a quiet log and a scratch folder of this process.
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "platform/core/log.h"

namespace qv::fuzz {

inline const std::filesystem::path& Scratch() {
  static const std::filesystem::path dir = [] {
    log::SetConsole(false);
    auto d = std::filesystem::temp_directory_path() / ("qv_fuzz_" + std::to_string(::getpid()));
    std::filesystem::create_directories(d);
    return d;
  }();
  return dir;
}

inline void WriteFile(const std::filesystem::path& path, const uint8_t* data, size_t size) {
  std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

}  // namespace qv::fuzz
