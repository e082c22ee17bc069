// The one-line status bar across the top of the screen, with the band it covers saved.
#pragma once

#include <string_view>

namespace kelpy {

// Whether a bar may show (other modules switch it off around their own drawing), and whether the band
// under the bar shown is kept.
struct StatusBarRec {
  bool StatusBarEnabled = true;
  bool StatusBandSaved = false;
};
inline StatusBarRec StatusBar;

// The start-up state: the bar enabled, no band saved.
void InitStatusBar();
void ShowStatusBar(std::string_view text);
void RestoreStatusBar();
void DiscardStatusBar();

}  // namespace kelpy
