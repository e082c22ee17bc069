// The window backend of the page: the frame goes to the page's canvas, keys and the mouse come from
// the page, the speaker is a Web Audio tone, and the clock is the page's own. A wait or a poll hands
// the tab back to the browser (web/page_host.js) and is resumed where it stopped, so the player's
// loops stay as they are.
#include <emscripten.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "host/backend.h"
#include "host/events.h"
#include "host/key_names.h"
#include "host/state.h"

extern "C" {
// web/page_host.js
void kelpy_page_sleep(double ms, int wake_on_input);
int kelpy_page_input(int* values, char* text, int text_size);
void kelpy_page_show(const uint32_t* rgba, int width, int height, double aspect);
void kelpy_page_tone(int hz);
void kelpy_page_title(const char* title);
void kelpy_page_cursor(int shown);
double kelpy_page_now();
}

namespace kelpy::host::detail {

namespace {

// What kelpy_page_input hands over, one item at a time: a key's name or a character, text, or the
// mouse at (x, y) in the frame's pixels with the buttons of a press or release.
enum InputKind { kNone = 0, kKey = 1, kText = 2, kMove = 3, kButtonDown = 4, kButtonUp = 5, kClose = 6 };

constexpr uint32_t kRefreshMs = 16;
// After this many empty polls the player is plainly idle (the menu bar, a final wait). The player
// times everything through Wait, so an idle poll waits only for input, which wakes it at once: it may
// sleep well past a display frame, bounded by a frame held back and the next scripted event, and the
// tab stays all but asleep.
constexpr int kIdleAfterPolls = 20;
constexpr uint32_t kIdleSleepMs = 100;

struct PageState {
  double start_ms = 0;
  uint32_t last_draw = 0;
  bool drawn = false;
  uint64_t shown_serial = 0;
  uint64_t polled_serial = 0;
  int empty_polls = 0;
  int cursor = -1;  // what the page was last told: -1 nothing yet
  std::vector<uint32_t> rgba;
};

PageState page;

uint32_t Now() {
  return static_cast<uint32_t>(kelpy_page_now() - page.start_ms);
}

void ShowCursorIfChanged() {
  const int shown = CursorShown() ? 1 : 0;
  if (shown == page.cursor) return;
  page.cursor = shown;
  kelpy_page_cursor(shown);
}

void Draw(const Frame& frame) {
  page.rgba.resize(static_cast<std::size_t>(frame.width) * static_cast<std::size_t>(frame.height));
  std::transform(frame.pixels, frame.pixels + page.rgba.size(), page.rgba.begin(), [&](uint8_t index) {
    const uint32_t rgb = frame.rgb[index];
    return 0xFF000000u | ((rgb & 0xFF) << 16) | (rgb & 0xFF00) | ((rgb >> 16) & 0xFF);
  });
  kelpy_page_show(page.rgba.data(), frame.width, frame.height,
                  CurrentOptions().no_aspect ? 1.0 : frame.pixel_aspect);
}

// The kit's serial moves on with every change of what the display may show, so a frame is built only
// when it is new.
bool Unshown() {
  return !page.drawn || CurrentFrameSerial() != page.shown_serial;
}

// A new frame is drawn at most once a display frame; one held back is drawn by a later wait or poll.
void Present() {
  if (!Unshown()) return;
  const uint32_t now = Now();
  if (page.drawn && now - page.last_draw < kRefreshMs) return;
  const Frame frame = CurrentFrame();
  page.drawn = true;
  page.last_draw = now;
  page.shown_serial = frame.serial;
  Draw(frame);
}

void PushCodes(const std::vector<uint8_t>& codes) {
  for (const uint8_t code : codes) PushKey(code);
}

// Everything the page has seen since the last look.
void TakeInput() {
  int values[3] = {0, 0, 0};
  char text[32];
  for (;;) {
    const int kind = kelpy_page_input(values, text, sizeof text);
    if (kind == kNone) break;
    page.empty_polls = 0;
    switch (kind) {
      case kKey:
        if (const auto codes = KeyCodes(text)) PushCodes(*codes);
        break;
      case kText: {
        bool complete = false;
        PushCodes(Cp437FromUtf8(text, complete));
        break;
      }
      case kMove:
        SetMousePosition(values[0], values[1]);
        break;
      case kButtonDown:
      case kButtonUp:
        SetMousePosition(values[0], values[1]);
        SetDeviceButton(values[2], kind == kButtonDown);
        break;
      case kClose:
        CloseRun();
        break;
      default:
        break;
    }
  }
  RunDueEvents(Now());
}

// How long a waiting loop may sleep: at most `limit`, and not past a frame held back or the next
// scripted event.
uint32_t SleepLimit(uint32_t now, uint32_t limit) {
  if (Unshown()) {
    const uint32_t since = now - page.last_draw;
    limit = std::min(limit, since >= kRefreshMs ? 0 : kRefreshMs - since);
  }
  if (const auto next = NextEventTime(); next && *next > now) limit = std::min(limit, *next - now);
  return limit;
}

bool Start(const Options&, std::string&) {
  page = PageState{};
  page.start_ms = kelpy_page_now();
  kelpy_page_title("kelpy");
  return true;
}

void Stop() {
  kelpy_page_tone(0);
}

// Against a deadline, so that the wait lasts its milliseconds however often input wakes it.
void Wait(uint32_t ms) {
  page.empty_polls = 0;
  const double deadline = kelpy_page_now() + ms;
  for (;;) {
    TakeInput();
    Present();
    ShowCursorIfChanged();
    const double left = deadline - kelpy_page_now();
    if (left <= 0) break;
    kelpy_page_sleep(std::min<double>(left, SleepLimit(Now(), static_cast<uint32_t>(left) + 1)), 0);
  }
  RecordUntil(Now());
}

// An empty poll gives the tab about 1 ms, or kIdleSleepMs once the player is plainly idle; input ends
// the sleep sooner.
void Poll() {
  TakeInput();
  Present();
  ShowCursorIfChanged();
  const uint64_t serial = CurrentFrameSerial();
  if (serial != page.polled_serial) page.empty_polls = 0;
  page.polled_serial = serial;
  if (KeyWaiting()) {
    page.empty_polls = 0;
  } else {
    const bool idle = ++page.empty_polls > kIdleAfterPolls;
    kelpy_page_sleep(SleepLimit(Now(), idle ? kIdleSleepMs : 1), 1);
  }
  RecordUntil(Now());
}

void WarpMouse(int, int) {}

void ShowCursor(bool) {
  ShowCursorIfChanged();
}

void Tone(int hz) {
  kelpy_page_tone(hz);
}

void WaitForProgram(RunningProgram&, bool) {}

void SetTitle(const std::string& title) {
  kelpy_page_title(title.c_str());
}

const Backend kPageBackend = {
    .start = Start,
    .stop = Stop,
    .now = Now,
    .wait = Wait,
    .poll = Poll,
    .warp_mouse = WarpMouse,
    .show_cursor = ShowCursor,
    .tone = Tone,
    .wait_for_program = WaitForProgram,
    .set_title = SetTitle,
};

}  // namespace

const Backend* WindowBackend(std::string&) {
  return &kPageBackend;
}

}  // namespace kelpy::host::detail
