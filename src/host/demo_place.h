// Where the demo presentation that comes with kelpy lies.
#pragma once
#include <optional>
#include <string>

namespace kelpy::host {

// The demo's list file: in the data folder the install puts it in, else in the build tree's demo
// folder beside the program; nothing when neither holds one.
std::optional<std::string> DemoListFile();

}  // namespace kelpy::host
