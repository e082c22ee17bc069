// The process the player runs as: its current directory and where its standard output goes.
#pragma once

#include <string>

namespace kelpy::host {

// Makes `path` the current directory; false when it cannot be entered.
bool ChangeDirectory(const std::string& path);
// Whether the standard output is a terminal (and so understands its colour sequences).
bool OutputIsTerminal();

}  // namespace kelpy::host
