#include "host/host.h"

#include <cstdio>
#include <cstdlib>
#include <vector>

#include "host/backend.h"
#include "host/events.h"
#include "host/state.h"

namespace kelpy::host {

namespace {

Options options;
const detail::Backend* backend = &detail::kHeadlessBackend;
bool started = false;
FrameSource frame_source = nullptr;
FrameSerialSource frame_serial_source = nullptr;
FrameSizeSource frame_size_source = nullptr;
void (*close_handler)() = nullptr;
void (*events_done_handler)() = nullptr;
bool finishing = false;
int flush_depth = 0;
bool passing = false;
// Whether the player polled or waited since the last screen start: only a screen start that follows
// another with neither between them, a loop that never polls, needs to pass time itself.
bool polled_since_pass = true;
int exit_status = 0;

constexpr int kTextWidth = 640;
constexpr int kTextHeight = 400;
constexpr double kTextAspect = 1.2;  // 640x400 on a 4:3 screen

}  // namespace

// The size source belongs to the frame source it was given with.
void SetFrameSource(FrameSource source) {
  frame_source = source;
  frame_size_source = nullptr;
}

void SetFrameSerialSource(FrameSerialSource source) {
  frame_serial_source = source;
}

void SetFrameSizeSource(FrameSizeSource source) {
  frame_size_source = source;
}

bool Start(const Options& requested, std::string& error) {
  Stop();
  options = requested;
  polled_since_pass = true;
  detail::ClearKeyboard();
  detail::ResetMouse(!options.no_mouse);
  detail::ResetSpeaker();
  if (!detail::LoadEventScript(options.events_file, error)) return false;
  const detail::Backend* chosen = options.headless ? &detail::kHeadlessBackend : detail::WindowBackend(error);
  if (!chosen || !chosen->start(options, error)) return false;
  backend = chosen;
  if (!detail::StartRecording(options.audio_out, error)) {
    backend->stop();
    backend = &detail::kHeadlessBackend;
    return false;
  }
  if (!detail::StartFrameRecording(options.record, options.record_scale, error)) {
    detail::FinishRecording();
    backend->stop();
    backend = &detail::kHeadlessBackend;
    return false;
  }
  started = true;
  return true;
}

void Stop() {
  if (!started) return;
  started = false;
  detail::FinishFrameRecording();
  detail::FinishRecording();
  backend->tone(0);
  backend->stop();
  backend = &detail::kHeadlessBackend;
}

bool Headless() {
  return backend == &detail::kHeadlessBackend;
}

void SetTitle(std::string_view what) {
  if (!backend->set_title) return;
  backend->set_title(what.empty() ? std::string("kelpy") : "kelpy — " + std::string(what));
}

void SetCloseHandler(void (*handler)()) {
  close_handler = handler;
}
void SetEventsDoneHandler(void (*handler)()) {
  events_done_handler = handler;
}

uint32_t Now() {
  return backend->now();
}
void Wait(uint32_t ms) {
  detail::RecordShownFrame();
  polled_since_pass = true;
  backend->wait(ms);
}
void Poll() {
  detail::RecordShownFrame();
  polled_since_pass = true;
  backend->poll();
}

FlushScope::FlushScope() {
  ++flush_depth;
}
FlushScope::~FlushScope() {
  --flush_depth;
}

namespace {

// Sets `flag` for as long as it lives, whatever ends the call inside.
class FlagScope {
 public:
  explicit FlagScope(bool& flag) : flag_(flag) { flag_ = true; }
  ~FlagScope() { flag_ = false; }
  FlagScope(const FlagScope&) = delete;
  FlagScope& operator=(const FlagScope&) = delete;

 private:
  bool& flag_;
};

}  // namespace

void Say(const std::string& line) {
  std::fprintf(stderr, "kelpy: %s\n", line.c_str());
}

void Pump() {
  if (polled_since_pass) {
    polled_since_pass = false;
    return;
  }
  const FlagScope pass(passing);
  backend->poll();
}

int ExitStatus() {
  return exit_status;
}

// A name from a file may hold control characters (a list file with LF line ends): one line stays one.
void Notice(const std::string& line) {
  if (!options.verbose) return;
  std::string shown = line;
  for (char& c : shown)
    if (static_cast<unsigned char>(c) < 32) c = '?';
  Say(shown);
}

void NoticeMissing(std::string_view name) {
  Notice("looked for " + std::string(name) + ": not found");
}

namespace detail {

const Backend& ActiveBackend() {
  return *backend;
}

const Options& CurrentOptions() {
  return options;
}

PollKind CurrentPollKind() {
  if (passing) return PollKind::Pass;
  return flush_depth > 0 ? PollKind::Flush : PollKind::Waiting;
}

void ReportFailure(const std::string& line) {
  Say(line);
  exit_status = 1;
}

Frame BlankTextFrame() {
  static const std::vector<uint8_t> black(static_cast<std::size_t>(kTextWidth) * kTextHeight);
  return Frame{.width = kTextWidth,
               .height = kTextHeight,
               .pixels = black.data(),
               .pixel_aspect = kTextAspect,
               .text_mode = true};
}

uint64_t CurrentFrameSerial() {
  return frame_serial_source ? frame_serial_source() : 0;
}

// A source that gives no size has its frame asked instead.
FrameSize CurrentFrameSize() {
  if (!frame_size_source) {
    const Frame frame = CurrentFrame();
    return {.width = frame.width, .height = frame.height};
  }
  const FrameSize size = frame_size_source();
  if (size.width > 0 && size.height > 0) return size;
  return {.width = kTextWidth, .height = kTextHeight};
}

// A frame shown as the blank text screen keeps its serial: the serial says when the display changed.
Frame CurrentFrame() {
  if (!frame_source) return BlankTextFrame();
  const Frame frame = frame_source();
  if (!frame.text_mode && frame.width > 0 && frame.height > 0 && frame.pixels) return frame;
  Frame blank = BlankTextFrame();
  blank.serial = frame.serial;
  return blank;
}

void CloseRun() {
  if (close_handler) close_handler();
  Stop();
  std::exit(exit_status);
}

// Once: the shutdown that follows may poll or wait on its way out.
void FinishScriptedRun() {
  if (finishing || !events_done_handler) return;
  const FlagScope finish(finishing);
  events_done_handler();
}

}  // namespace detail

}  // namespace kelpy::host
