#include "host/events.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

struct Script {
  std::vector<Event> events;
  std::size_t next = 0;
  uint32_t due = 0;  // when the next event may happen: the last event's time plus the waits since
  bool awaiting_release = false;
};

Script script;

void Perform(const Event& event) {
  using Kind = Event::Kind;
  switch (event.kind) {
    case Kind::Key:
      for (const uint8_t code : event.codes) PushKey(code);
      break;
    case Kind::Move:
      SetMousePosition(event.x, event.y);
      break;
    case Kind::Click:
      SetMousePosition(event.x, event.y);
      // Without a mouse nobody would ever see the click, and the script would wait for it forever.
      if (!MousePresent()) break;
      PressButtons(event.buttons, true);
      script.awaiting_release = true;
      break;
    case Kind::Hold:
      PressButtons(event.buttons, false);
      break;
    case Kind::Release:
      ReleaseButtons();
      break;
    case Kind::Snap:
      WriteSnapshot(event.file);
      break;
    case Kind::Close:
      CloseRun();
      break;
    case Kind::Wait:
      break;
  }
}

// Waits are folded into the time of the event after them. The waits after a click count from its
// release, so they stay unfolded until then.
void FoldWaits() {
  if (script.awaiting_release) return;
  while (script.next < script.events.size() && script.events[script.next].kind == Event::Kind::Wait)
    script.due += script.events[script.next++].ms;
}

}  // namespace

void SetEventScript(std::vector<Event> events) {
  script = Script{.events = std::move(events)};
}

void RunDueEvents(uint32_t now) {
  for (;;) {
    FoldWaits();
    if (script.awaiting_release || script.next >= script.events.size() || now < script.due) return;
    // Step past it first: a close does not return.
    const Event& event = script.events[script.next++];
    script.due = now;
    Perform(event);
  }
}

std::optional<uint32_t> NextEventTime() {
  FoldWaits();
  if (script.awaiting_release || script.next >= script.events.size()) return std::nullopt;
  return script.due;
}

bool EventsFinished(uint32_t now) {
  FoldWaits();
  return !script.awaiting_release && script.next >= script.events.size() && now >= script.due;
}

void ClickReleased(uint32_t now) {
  if (!script.awaiting_release) return;
  script.awaiting_release = false;
  script.due = now;
}

}  // namespace kelpy::host::detail
