// Any bytes as an event script: parsed whole, and a script that parses gives only events that the
// runner can perform.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "host/events.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelpy::host::detail::Event;
  std::vector<Event> events;
  std::string error;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const bool parsed = kelpy::host::detail::ParseEventScript(text, "fuzz", events, error);
  if (parsed != error.empty()) std::abort();
  for (const Event& event : parsed ? events : std::vector<Event>{}) {
    if (event.kind == Event::Kind::Key && event.codes.empty()) std::abort();
    if (event.kind == Event::Kind::Snap && event.file.empty()) std::abort();
  }
  return 0;
}
