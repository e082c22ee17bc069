#include <deque>

#include "host/bios_keys.h"
#include "host/host.h"
#include "host/state.h"

namespace kelpy::host {

namespace {

// The BIOS buffer held 15 keys; a modern one need not drop any.
std::deque<uint8_t> buffer;

}  // namespace

bool KeyWaiting() {
  return !buffer.empty();
}

uint8_t ReadKey() {
  if (buffer.empty()) return kNoKey;
  const uint8_t code = buffer.front();
  buffer.pop_front();
  return code;
}

void PushKey(uint8_t code) {
  buffer.push_back(code);
}

void detail::ClearKeyboard() {
  buffer.clear();
}

}  // namespace kelpy::host
