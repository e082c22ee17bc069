// The one-line status bar across the top of the screen, with the band it covers saved.
#pragma once

#include <string_view>

namespace kelpy {

inline bool StatusBandSaved = false;

// The start-up state: the bar enabled, no band saved.
void InitStatusBar();
void ShowStatusBar(std::string_view text);
void RestoreStatusBar();
void DiscardStatusBar();

}  // namespace kelpy
