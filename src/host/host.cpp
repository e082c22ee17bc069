#include "host/host.h"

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
void (*close_handler)() = nullptr;
void (*events_done_handler)() = nullptr;

constexpr int kTextWidth = 640;
constexpr int kTextHeight = 400;
constexpr double kTextAspect = 1.2;  // 640x400 on a 4:3 screen

}  // namespace

void SetFrameSource(FrameSource source) {
  frame_source = source;
}

void SetFrameSerialSource(FrameSerialSource source) {
  frame_serial_source = source;
}

bool Start(const Options& requested, std::string& error) {
  Stop();
  options = requested;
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
  if (!detail::StartFrameRecording(options.record, error)) {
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
  backend->wait(ms);
}
void Poll() {
  detail::RecordShownFrame();
  backend->poll();
}

namespace detail {

const Backend& ActiveBackend() {
  return *backend;
}

const Options& CurrentOptions() {
  return options;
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

Frame CurrentFrame() {
  if (!frame_source) return BlankTextFrame();
  const Frame frame = frame_source();
  if (frame.text_mode || frame.width <= 0 || frame.height <= 0 || !frame.pixels) return BlankTextFrame();
  return frame;
}

void CloseRun() {
  if (close_handler) close_handler();
  Stop();
  std::exit(0);
}

void FinishScriptedRun() {
  if (events_done_handler) events_done_handler();
}

}  // namespace detail

}  // namespace kelpy::host
