// The one-line status bar across the top of the screen, with the band it covers saved.
#pragma once

#include <string_view>

namespace kelpy {

inline bool StatusBandSaved = false;

void ShowStatusBar(std::string_view text);
void RestoreStatusBar();
void DiscardStatusBar();

}  // namespace kelpy
