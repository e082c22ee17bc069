// The menu bar of nine items between screens, moving it, and the help text.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

namespace kelpy {

// MenuChoice: the item picked, numbered from the top, or what the loop is to do next.
inline constexpr int kMenuNone = 0;  // left by a key
inline constexpr int kMenuHelp = 1;
inline constexpr int kMenuBack = 2;
inline constexpr int kMenuNext = 3;
inline constexpr int kMenuMove = 4;
inline constexpr int kMenuResume = 5;
inline constexpr int kMenuAuto = 6;
inline constexpr int kMenuGoto = 7;
inline constexpr int kMenuFind = 8;
inline constexpr int kMenuQuit = 9;
inline constexpr int kMenuNoRedraw = 100;  // the bar again without showing the screen again
inline int MenuChoice = kMenuNext;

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
