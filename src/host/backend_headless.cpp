#include <sys/wait.h>

#include <cerrno>

#include "host/backend.h"
#include "host/events.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

uint32_t clock_ms = 0;

// Moves the virtual clock to `target`, stopping at each scripted event on the way so that it happens
// at its own time.
void AdvanceTo(uint32_t target) {
  for (;;) {
    RunDueEvents(clock_ms);
    const auto next = NextEventTime();
    const uint32_t step = next && *next > clock_ms && *next < target ? *next : target;
    clock_ms = step;
    RecordUntil(clock_ms);
    if (step == target) break;
  }
  RunDueEvents(clock_ms);
}

bool Start(const Options&, std::string&) {
  clock_ms = 0;
  return true;
}

// Nothing to close, show or sound: the recording is the host's.
void Stop() {}
void WarpMouse(int, int) {}
void ShowCursor(bool) {}
void Tone(int) {}

uint32_t Now() {
  return clock_ms;
}

void Wait(uint32_t ms) {
  AdvanceTo(clock_ms + ms);
}

void Poll() {
  RunDueEvents(clock_ms);
  if (EventsFinished(clock_ms) && !KeyWaiting() && HeldButtons() == 0) FinishScriptedRun();
  if (!KeyWaiting()) AdvanceTo(clock_ms + 1);
}

// The program runs in real time; the virtual clock and the script stand still meanwhile.
void WaitForChild(pid_t pid, bool) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
  }
}

}  // namespace

const Backend kHeadlessBackend = {
    .start = Start,
    .stop = Stop,
    .now = Now,
    .wait = Wait,
    .poll = Poll,
    .warp_mouse = WarpMouse,
    .show_cursor = ShowCursor,
    .tone = Tone,
    .wait_for_child = WaitForChild,
    .set_title = nullptr,
};

}  // namespace kelpy::host::detail
