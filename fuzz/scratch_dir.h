// For the fuzz targets that work on files: a fresh directory of their own as the current directory,
// made once per process and removed at its end, and PATH pointed into it so that no program of the
// machine can be found.
#pragma once

#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>

namespace kelpy::fuzzing {

inline std::string& ScratchDir() {
  static std::string dir;
  return dir;
}

inline void EnterScratchDir(const char* target) {
  static const bool entered = [target] {
    std::string& dir = ScratchDir();
    dir = (std::filesystem::temp_directory_path() / (std::string(target) + ".XXXXXX")).string();
    if (!::mkdtemp(dir.data()) || ::chdir(dir.c_str()) != 0 || ::setenv("PATH", dir.c_str(), 1) != 0) {
      std::fprintf(stderr, "%s: no scratch directory\n", target);
      std::abort();
    }
    std::atexit([] {
      std::error_code error;
      std::filesystem::remove_all(ScratchDir(), error);
    });
    return true;
  }();
  (void)entered;
}

inline void Store(const char* name, std::span<const uint8_t> bytes) {
  std::ofstream out(name, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kelpy::fuzzing
