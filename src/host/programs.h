// Programs by DOS name, started directly with an argument vector.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host {

// A program by DOS name: the current directory first, then each directory of PATH, case-blind.
std::optional<std::string> FindProgram(std::string_view name);
// Starts `path` with `args` (argv[1..]) directly, never through a shell, and waits for its end while
// the window stays alive. With `text_screen` the window shows a blank text screen meanwhile.
// False when the program could not be started.
bool RunExecutable(const std::string& path, const std::vector<std::string>& args, bool text_screen);

namespace detail {

struct RunningProgram;
// Whether the program has ended, without waiting; an ended program is reaped.
bool ProgramEnded(RunningProgram& program);
// Waits for the program's end.
void AwaitProgramEnd(RunningProgram& program);

}  // namespace detail

}  // namespace kelpy::host
