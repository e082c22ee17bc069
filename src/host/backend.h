// The seam between the host's services and the thing that shows the frame: a window with real time and
// real input, or a headless run with a virtual clock and scripted input. One table per backend.
#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

#include "host/host.h"

namespace kelpy::host::detail {

struct Backend {
  bool (*start)(const Options& options, std::string& error);
  void (*stop)();
  uint32_t (*now)();
  void (*wait)(uint32_t ms);
  void (*poll)();
  void (*warp_mouse)(int x, int y);
  void (*show_cursor)(bool visible);
  void (*tone)(int hz);  // 0: silence
  // Blocks until the child `pid` has ended, keeping the backend alive meanwhile.
  void (*wait_for_child)(pid_t pid, bool text_screen);
  void (*set_title)(const std::string& title);  // none: nothing shows a title
};

extern const Backend kHeadlessBackend;
// The window backend lives in a module of its own (kelpy-window.so), loaded on the first call, so that
// a headless run never loads the window and sound libraries. nullptr, with one line for the user in
// `error`, when the module cannot be loaded.
const Backend* WindowBackend(std::string& error);

// The backend the run started with (headless before Start).
const Backend& ActiveBackend();

}  // namespace kelpy::host::detail
