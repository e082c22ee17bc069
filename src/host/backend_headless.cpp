#include "host/backend.h"
#include "host/events.h"
#include "host/programs.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

uint32_t clock_ms = 0;
// Whether the player waited (a wait of some milliseconds) since its last poll.
bool waited_since_poll = false;

// The first moment past --max-time: the run ends there as after its last event.
uint32_t PastLimit() {
  return CurrentOptions().max_time_ms + 1;
}

void HappenAt(uint32_t now) {
  RunDueEvents(now);
  if (now >= PastLimit()) FinishScriptedRun();
}

// Moves the virtual clock to `target`, stopping at each scripted event on the way so that it happens
// at its own time, and at the end of the time the run may take.
void AdvanceTo(uint32_t target) {
  for (;;) {
    HappenAt(clock_ms);
    uint32_t step = target;
    if (const auto next = NextEventTime(); next && *next > clock_ms && *next < step) step = *next;
    if (PastLimit() > clock_ms && PastLimit() < step) step = PastLimit();
    clock_ms = step;
    RecordUntil(clock_ms);
    if (step == target) break;
  }
  HappenAt(clock_ms);
}

// Nothing new for a waiting loop: every event has happened, nothing is left to read or held, and
// no click was let go that this poll's caller is about to see released.
bool NothingNew(bool release_unseen) {
  return EventsFinished(clock_ms) && !KeyWaiting() && HeldButtons() == 0 && !release_unseen;
}

bool Start(const Options&, std::string&) {
  clock_ms = 0;
  waited_since_poll = false;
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
  if (ms > 0) waited_since_poll = true;
  AdvanceTo(clock_ms + ms);
}

// Only a waiting loop's poll may end the run; a flush or a screen start lets the player go on to
// where it waits. A screen start always takes its millisecond, so a loop of screens keeps time.
//
// An empty poll costs 1 ms of the clock only when the player has not waited since its last poll: a
// loop that only polls (the menu bar, a hot-spot wait) still moves the clock, while a loop that paces
// itself with waits between its polls (AutoScroll's steps, auto mode's ticks) takes the time of its
// waits, as on the PC, where a poll took next to no time, and in the window, where a wait counts from
// the deadline of the one before.
void Poll() {
  const bool release_unseen = TakeClickRelease();
  const PollKind kind = CurrentPollKind();
  const bool waited = waited_since_poll;
  waited_since_poll = false;
  HappenAt(clock_ms);
  if (kind == PollKind::Waiting && NothingNew(release_unseen)) FinishScriptedRun();
  if (kind == PollKind::Pass || (!KeyWaiting() && !waited)) AdvanceTo(clock_ms + 1);
}

// The program runs in real time; the virtual clock and the script stand still meanwhile.
void WaitForProgram(RunningProgram& program, bool) {
  AwaitProgramEnd(program);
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
    .wait_for_program = WaitForProgram,
    .set_title = nullptr,
};

}  // namespace kelpy::host::detail
