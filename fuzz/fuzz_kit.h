// For the fuzz targets that draw: a headless host and the kit, started once per process, or afresh for
// each input of a target that plays screens.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>

#include "gfx/gfx.h"
#include "host/host.h"

namespace kelpy::fuzzing {

// The headless host with `options` (a host already running is stopped first), and the kit connected to
// it once per process.
inline void StartHeadless(const char* target, host::Options options) {
  options.headless = true;
  std::string error;
  if (!host::Start(options, error)) {
    std::fprintf(stderr, "%s: %s\n", target, error.c_str());
    std::abort();
  }
  static const bool connected = (GfxInit(), true);
  (void)connected;
}

inline void StartKit(const char* target) {
  static const bool started = (StartHeadless(target, {}), true);
  (void)started;
}

// A fresh headless host for one input of a target that plays screens: the player's clock starts at 0
// and the run ends through the events-done handler once it passes `max_time_ms`, as a headless run
// ends at --max-time, so a screen that loops on purpose ends too.
inline void StartRun(const char* target, uint32_t max_time_ms) {
  host::Options options;
  options.max_time_ms = max_time_ms;
  StartHeadless(target, options);
}

// An input broke what must hold for every input: said, then the process aborts, as a sanitizer report
// would end it.
[[noreturn]] inline void Broken(const char* target, const char* what) {
  std::fprintf(stderr, "%s: %s\n", target, what);
  std::abort();
}

}  // namespace kelpy::fuzzing
