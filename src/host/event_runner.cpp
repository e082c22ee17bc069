#include "host/events.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

struct Script {
  std::vector<Event> events;
  std::size_t next = 0;
  std::size_t typed = 0;  // the characters of the next event, a type, already in the buffer
  uint32_t due = 0;       // when the next event may happen: the last event's time plus the waits since
  bool awaiting_release = false;
  bool release_unseen = false;
};

Script script;

void Perform(const Event& event) {
  using Kind = Event::Kind;
  switch (event.kind) {
    case Kind::Key:
      PushScriptedKey(event.codes);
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
      if (!WriteSnapshot(event.file)) ReportFailure("snap " + event.file + ": cannot be written");
      break;
    case Kind::Close:
      CloseRun();
      break;
    case Kind::Type:
    case Kind::Wait:
      break;
  }
}

// A person presses the next key or button once the player has taken the last key, and nothing while
// the player is emptying the keyboard or busy starting a screen.
bool PlayerReadyFor(const Event& event) {
  using Kind = Event::Kind;
  const Kind kind = event.kind;
  if (kind != Kind::Key && kind != Kind::Type && kind != Kind::Click && kind != Kind::Hold) return true;
  return CurrentPollKind() == PollKind::Waiting && !ScriptedKeyUnread();
}

// Waits are folded into the time of the event after them. The waits after a click count from its
// release, so they stay unfolded until then.
void FoldWaits() {
  if (script.awaiting_release) return;
  while (script.next < script.events.size() && script.events[script.next].kind == Event::Kind::Wait)
    script.due += script.events[script.next++].ms;
}

// One character of a type event; true when it was the last.
bool TypeNext(const Event& event) {
  PushScriptedKey({event.codes[script.typed]});
  if (++script.typed < event.codes.size()) return false;
  script.typed = 0;
  return true;
}

}  // namespace

void SetEventScript(std::vector<Event> events) {
  script = Script{.events = std::move(events)};
}

void RunDueEvents(uint32_t now) {
  for (;;) {
    FoldWaits();
    if (script.awaiting_release || script.next >= script.events.size() || now < script.due) return;
    const Event& event = script.events[script.next];
    if (!PlayerReadyFor(event)) return;
    script.due = now;
    if (event.kind == Event::Kind::Type) {
      if (TypeNext(event)) ++script.next;
      continue;
    }
    // Step past it first: a close does not return.
    ++script.next;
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
  script.release_unseen = true;
  script.due = now;
}

bool TakeClickRelease() {
  const bool released = script.release_unseen;
  script.release_unseen = false;
  return released;
}

}  // namespace kelpy::host::detail
