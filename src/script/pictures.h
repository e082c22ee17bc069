// Screen-script commands for pictures, palettes and video modes.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/syntax.h"

namespace kelpy {

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y);
void FadeToBlack(int16_t step_delay);
void ShowModeNotice();

// An 'H' line taken apart: the sub-letter, the file name, and the place x y when the line gives one.
struct PictureLine {
  char sub_letter = '\0';
  std::string name;
  int16_t x = 0, y = 0;
  uint8_t numbers_found = 0;  // of x and y
};
PictureLine ReadPictureLine();
// Whether an 'H' line with this sub-letter shows its picture, and with the picture's own palette.
bool ShowsPicture(char sub_letter);
bool WithOwnPalette(char sub_letter);
void PictureCommand();                            // 'H'
void VideoModeCommand(int16_t code);              // 'm'
void PaletteEntryCommand(const NumberFields& f);  // 'n'

}  // namespace kelpy
