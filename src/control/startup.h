// Start-up and shutdown of the player.
#pragma once

#include <optional>
#include <string>

namespace kelpy {

inline std::optional<std::string> FirstArgument;

void InitialiseRuntime();
// Start-up after the command line was read: the module defaults, the mode choice, then the run.
[[noreturn]] void RunPlayer();
[[noreturn]] void Shutdown();

}  // namespace kelpy
