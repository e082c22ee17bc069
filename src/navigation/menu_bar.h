// The menu bar of nine items between screens, moving it, and the help text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelpy {

struct MenuBarRec {
  int16_t X = 10, Y = 10;
  int16_t Width = 38, Height = 180;
  int16_t ItemX = 0, ItemY = 0;
  int16_t PointerDX = 70, PointerDY = 10;
  std::vector<uint8_t> saved;  // the screen area under the bar
  int16_t saved_units = 0;
};
inline MenuBarRec MenuBar;

// The start-up state: the bar at 10, 10 with the pointer 70, 10 inside it.
void InitMenuBar();

void RunMenuBar();
void OpenMenuBar(int16_t width, int16_t count);
void DrawMenuItem(std::string_view text);
void SelectMenuItem();
void MoveMenuBar();
void ShowHelp();

}  // namespace kelpy
