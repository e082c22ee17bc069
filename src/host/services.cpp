// The table of the host's services that each backend is given.
#include "host/backend.h"
#include "host/events.h"
#include "host/programs.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

void SayLine(const std::string& line) {
  Say(line);
}

// A click not yet taken counts as input just as a key does.
bool InputWaiting() {
  return KeyWaiting() || ClickPending();
}

// False during a flush or a screen start, the other two kinds of poll.
bool WaitingPoll() {
  return CurrentPollKind() == PollKind::Waiting;
}

// Designated initializers must follow the order in which HostServices declares its members, so a
// new service goes in the same place in both.
const HostServices kServices = {
    .current_frame = CurrentFrame,
    .frame_serial = CurrentFrameSerial,
    .blank_text_frame = BlankTextFrame,
    .options = CurrentOptions,
    .run_due_events = RunDueEvents,
    .next_event_time = NextEventTime,
    .record_until = RecordUntil,
    .input_waiting = InputWaiting,
    .waiting_poll = WaitingPoll,
    .push_key = PushKey,
    .set_mouse_position = SetMousePosition,
    .mouse_position = MousePosition,
    .set_device_button = SetDeviceButton,
    .cursor_shown = CursorShown,
    .write_snapshot = WriteSnapshot,
    .program_ended = ProgramEnded,
    .say = SayLine,
    .close_run = CloseRun,
};

}  // namespace

// The table is a constant with static storage, so the reference stays valid for the whole run.
const HostServices& Services() {
  return kServices;
}

}  // namespace kelpy::host::detail
