// The seam between the host's services and the thing that shows the frame: a window with real time and
// real input, or a headless run with a virtual clock and scripted input. One table per backend, and
// one table of the host's services that a backend is given, so that a backend built as a module of
// its own reaches the program through nothing else.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "host/host.h"

namespace kelpy::host::detail {

// A program started by the host (host/programs.cpp), whatever the system calls a process.
struct RunningProgram;

// What the host does for a backend: the frame, the scripted events, the keyboard, the mouse, the
// speaker's recording and the end of the run.
struct HostServices {
  Frame (*current_frame)();
  uint64_t (*frame_serial)();  // that frame's serial, without building it
  Frame (*blank_text_frame)();
  const Options& (*options)();
  void (*run_due_events)(uint32_t now);
  std::optional<uint32_t> (*next_event_time)();  // nullopt: no scripted event is due
  void (*record_until)(uint32_t now);
  bool (*input_waiting)();  // a key, or a click not yet seen by the player
  bool (*waiting_poll)();   // the poll in progress is a waiting loop's, not a flush's or a screen start's
  void (*push_key)(uint8_t code);
  void (*set_mouse_position)(int x, int y);
  void (*mouse_position)(int& x, int& y);  // where the player's pointer is, in the frame's pixels
  void (*set_device_button)(int mask, bool down);
  bool (*cursor_shown)();
  bool (*write_snapshot)(const std::string& path);
  bool (*program_ended)(RunningProgram& program);
  void (*say)(const std::string& line);  // one line on stderr, "kelpy: " before it
  void (*close_run)();                   // does not return
};

struct Backend {
  bool (*start)(const Options& options, std::string& error);
  void (*stop)();
  uint32_t (*now)();
  void (*wait)(uint32_t ms);
  void (*poll)();
  void (*warp_mouse)(int x, int y);  // the player put its pointer there
  void (*show_cursor)(bool visible);
  void (*tone)(int hz);  // 0: silence
  // Returns when `program` has ended, keeping the backend alive meanwhile.
  void (*wait_for_program)(RunningProgram& program, bool text_screen);
  void (*set_title)(const std::string& title);  // none: nothing shows a title
  // The moment of the clock from which the display shows a frame drawn now, as the recording counts
  // it; none: now.
  uint32_t (*frame_time)() = nullptr;
};

// The services the host gives every backend.
const HostServices& Services();

extern const Backend kHeadlessBackend;
// The window backend. In the desktop build it lives in a module of its own (kelpy-window.so), loaded on
// the first call, so that a headless run never loads the window and sound libraries; built with
// KELPY_WINDOW_STATIC it is linked into the program. nullptr, with one line for the user in `error`,
// when the module cannot be loaded.
const Backend* WindowBackend(std::string& error);

// The window backend's one entry: given the host's services, its table.
using WindowEntry = const Backend* (*)(const HostServices& services);
const Backend* OpenWindowBackend(const HostServices& services);

// The backend the run started with (headless before Start).
const Backend& ActiveBackend();

}  // namespace kelpy::host::detail
