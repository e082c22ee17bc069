#include <deque>

#include "host/bios_keys.h"
#include "host/host.h"
#include "host/state.h"

namespace kelpy::host {

namespace {

struct Entry {
  uint8_t code;
  bool scripted;
};

// The BIOS buffer held 15 keys; a modern one need not drop any.
std::deque<Entry> buffer;
// Codes an event script put into the buffer that the player has not taken out yet.
std::size_t scripted_unread = 0;

}  // namespace

bool KeyWaiting() {
  return !buffer.empty();
}

uint8_t ReadKey() {
  if (buffer.empty()) return kNoKey;
  const Entry entry = buffer.front();
  buffer.pop_front();
  if (entry.scripted) --scripted_unread;
  return entry.code;
}

void PushKey(uint8_t code) {
  buffer.push_back({code, false});
}

namespace detail {

void PushScriptedKey(const std::vector<uint8_t>& codes) {
  for (const uint8_t code : codes) buffer.push_back({code, true});
  scripted_unread += codes.size();
}

bool ScriptedKeyUnread() {
  return scripted_unread > 0;
}

void ClearKeyboard() {
  buffer.clear();
  scripted_unread = 0;
}

}  // namespace detail

}  // namespace kelpy::host
