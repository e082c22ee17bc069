// Screen-script commands for pictures, palettes, video modes and external programs.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelpy {

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y);
bool RunProgram(std::string_view command, bool text_mode);
void FadeToBlack(int16_t step_delay);
void ShowModeNotice();

void PictureCommand();             // 'H'
void VideoModeCommand();           // 'm'
void PaletteEntryCommand();        // 'n'
void ProgramCommand(char letter);  // 'h', 'i', 's', 'v', 'z'
void FontProgramCommand();         // 'f'

}  // namespace kelpy
