// What DOS and the PC gave the player, rebuilt over a modern host: the clock and waits, the keyboard
// buffer, the mouse, the speaker, files by DOS names — and the backend (an SDL window
// or a headless run driven by an event script) that shows the framebuffer.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host {

// A view of what the display shows now: colour indices of the visible page and the colour each index
// shows (palette registers, DACs and CGA palette already applied by the graphics kit).
struct Frame {
  int width = 0;
  int height = 0;
  const uint8_t* pixels = nullptr;     // width * height colour indices, row by row
  std::array<uint32_t, 256> rgb = {};  // 0xRRGGBB for each index
  double pixel_aspect = 1.0;           // height of a pixel over its width (2.4 for 640x200 on a 4:3 screen)
  bool text_mode = false;              // a text mode: shown as a blank 640x400 screen
  uint64_t serial = 0;                 // differs from an earlier frame's whenever the picture may differ
};

// The graphics kit hands the host a function that describes the current frame.
using FrameSource = Frame (*)();
void SetFrameSource(FrameSource source);
// And the serial alone, so that a frame is built only when it is new.
using FrameSerialSource = uint64_t (*)();
void SetFrameSerialSource(FrameSerialSource source);
// And the size alone (0 by 0 in a text mode), for what needs only the bounds, such as the pointer;
// given after the frame source, which drops the size source of the one before.
struct FrameSize {
  int width = 0;
  int height = 0;
};
using FrameSizeSource = FrameSize (*)();
void SetFrameSizeSource(FrameSizeSource source);

struct Options {
  bool headless = false;
  std::string events_file = {};  // empty: none
  std::string screenshot = {};   // PNG written by TakeFinalScreenshot
  std::string audio_out = {};    // WAV of the speaker
  std::string record = {};       // what the display shows: an animated GIF, or a video with the sound
  int record_scale = 0;          // a video's picture as a multiple of the canvas; 0: at least 720 lines
  std::string print_to = {};     // printer file; empty: the default print queue
  bool no_mouse = false;
  int scale = 0;  // 0: the backend chooses
  bool fullscreen = false;
  bool no_aspect = false;
  bool integer_scale = false;
  bool verbose = false;              // Notice lines on stderr
  uint32_t max_time_ms = 3'600'000;  // headless: the run ends when the player's clock passes this
};

// Whether `path` can be recorded: a video needs FFmpeg's libraries, loaded here. False with one line
// for the user in `error`.
bool RecordingPossible(const std::string& path, std::string& error);

// Opens the backend. On failure returns false with one line for the user in `error`
// (no display and no --headless, an unreadable event script, ...).
bool Start(const Options& options, std::string& error);
// Closes the backend: the speaker falls silent, the WAV file is finished, the window goes.
void Stop();
bool Headless();

// The window's title: "kelpy — " and `what` (the presentation and the screen); "kelpy" when empty.
void SetTitle(std::string_view what);

// Called when the user closes the window (or an event script says `close`); does not return.
void SetCloseHandler(void (*handler)());
// Headless only: called by a poll that finds no input once every scripted event has happened.
void SetEventsDoneHandler(void (*handler)());

// The one clock, in milliseconds: real time with a window, virtual time when headless.
uint32_t Now();
// Waits `ms` milliseconds, keeping the window alive and showing the frame; scripted events that fall
// due meanwhile happen at their time.
void Wait(uint32_t ms);
// One poll of the outside world: events are pumped, the frame is shown when due, and when nothing is
// waiting it pauses about 1 ms (1 ms of virtual time when headless) so that polling loops cost nothing.
void Poll();
// While one lives, the player is emptying the keyboard or waiting for the buttons to be let go
// (FlushInput): scripted keys and presses wait until it is done, and its polls never end a headless
// run. A scope, so that a run ended by a handler that throws (tests, fuzzing) leaves no flush behind.
class FlushScope {
 public:
  FlushScope();
  ~FlushScope();
  FlushScope(const FlushScope&) = delete;
  FlushScope& operator=(const FlushScope&) = delete;
};
// A point the player passes without waiting for anything (each screen start): when it has neither
// polled nor waited since the last one, the window's events are pumped and the headless clock moves
// on 1 ms, so that a loop of screens that never polls stays alive and its scripted events fall due.
// Scripted input waits for a poll proper.
void Pump();

// Keyboard buffer of BIOS-style codes: a character (CP437), or 0 followed by a scan code.
bool KeyWaiting();
uint8_t ReadKey();  // 255 when the buffer is empty
void PushKey(uint8_t code);

// The mouse, in the current mode's pixels, and its buttons as bits.
inline constexpr int kLeftButton = 1;
inline constexpr int kRightButton = 2;
inline constexpr int kMiddleButton = 4;
bool MousePresent();
void GetMouse(int& x, int& y, int& buttons);
void WarpMouse(int x, int y);
void ShowCursor(bool visible);  // the cursor overlay, drawn over the picture, never into it

// The PC speaker.
void SpeakerTone(int hz);
void SpeakerOff();

// PNG snapshot of the current frame (paletted, pHYs for the pixel aspect). False when it cannot be written.
bool WriteSnapshot(const std::string& path);
// The --screenshot of the run, if one was asked for.
void TakeFinalScreenshot();

// What the process exits with after Shutdown: 0, or 1 when something the user asked of our own
// options or event script (a snapshot) could not be done; that was said on stderr.
int ExitStatus();
// `line` on stderr, always: what the person who started the player must know and its screen cannot say.
void Say(const std::string& line);
// With --verbose, `line` on stderr: what the player does silently, said where its screen does not reach.
void Notice(const std::string& line);
// With --verbose, that the player looked for the file `name` and did not find it.
void NoticeMissing(std::string_view name);

// Files by DOS names: the name as written, else a case-blind match of each part in its directory;
// a backslash separates directories. nullopt when nothing matches (said with --verbose).
std::optional<std::string> ResolveDosName(std::string_view name);
// The same, for a file that need not be there yet (one about to be written): nothing is said.
std::optional<std::string> MatchDosName(std::string_view name);

}  // namespace kelpy::host
