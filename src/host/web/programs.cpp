// A browser tab, or node running the player, starts no programs: every program is one not found, which
// the presentation goes on from as it does on a machine that lacks the program. The page says once that
// programs do not run here.
#include "host/programs.h"

#include <emscripten.h>

#include "host/host.h"

namespace kelpy::host {

namespace {

// The page's status line (web/page_host.js); nothing under node.
EM_JS(void, kelpy_programs_unavailable, (), {
  if (Module["onProgramLine"]) Module["onProgramLine"]();
});

}  // namespace

std::optional<std::string> FindProgram(std::string_view name) {
  NoticeMissing(name);
  kelpy_programs_unavailable();
  return std::nullopt;
}

bool RunExecutable(const std::string&, const std::vector<std::string>&, bool) {
  return false;
}

namespace detail {

// Nothing is ever started, so nothing is ever waited for.
struct RunningProgram {};

bool ProgramEnded(RunningProgram&) {
  return true;
}

void AwaitProgramEnd(RunningProgram&) {}

}  // namespace detail

}  // namespace kelpy::host
