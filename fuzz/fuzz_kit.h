// For the fuzz targets that draw: a headless host and the kit, started once per process.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "host/host.h"

namespace kelpy::fuzzing {

inline void StartKit(const char* target) {
  static const bool started = [target] {
    host::Options options;
    options.headless = true;
    std::string error;
    if (!host::Start(options, error)) {
      std::fprintf(stderr, "%s: %s\n", target, error.c_str());
      std::abort();
    }
    GfxInit();
    return true;
  }();
  (void)started;
}

}  // namespace kelpy::fuzzing
