// Playing a whole presentation: its list file loaded, the presentation loop run, and the resume file
// written after Quit.
#pragma once

#include <string_view>

namespace kelpy {

// A presentation is being played: closing the window then quits it as a confirmed Quit would.
inline bool PresentationRunning = false;

void RunPresentation(std::string_view list_file);

}  // namespace kelpy
