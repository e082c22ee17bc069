// Screen-script commands for pictures, palettes and video modes.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelpy {

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y);
void FadeToBlack(int16_t step_delay);
void ShowModeNotice();

void PictureCommand();       // 'H'
void VideoModeCommand();     // 'm'
void PaletteEntryCommand();  // 'n'

}  // namespace kelpy
