// Start-up and shutdown of the player.
#pragma once

#include <optional>
#include <string>

namespace kelpy {

inline std::optional<std::string> FirstArgument;
inline std::optional<std::string> SecondArgument;  // the goto screen, "goto" when absent

void InitialiseRuntime();
// Start-up after the command line was read: the module defaults, the mode choice, then the run.
[[noreturn]] void RunPlayer();
[[noreturn]] void Shutdown();

}  // namespace kelpy
