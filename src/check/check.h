// kelpy --check: a presentation read as the player reads it, without showing it, and what in it is
// broken or will not do what it seems to say.
#pragma once

#include <optional>
#include <string>

namespace kelpy {

// Checks what `first` names as the player's first argument would (a list file, or a single screen;
// "kelpy.cfg" when there is none; read in FIRST's own directory, as the player plays it there) and the goto
// screen `second` ("goto" when there is none). Writes one line per finding in the form "FILE:LINE: warning:
// ..." and a summary line on the standard output. Returns 1 when a screen, picture, font or Live Text file
// that the presentation names is missing or unreadable, otherwise 0. Nothing is shown, no program is run.
int CheckPresentation(std::optional<std::string> first, const std::optional<std::string>& second);

}  // namespace kelpy
