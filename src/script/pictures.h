// Screen-script commands for pictures, palettes, video modes and external programs.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

void ShowPicture(std::string_view name, bool own_palette, int16_t x, int16_t y);

// A program line as RunProgram takes it apart: the program up to the first blank from the fourth
// character on, and the parameters after that blank (at most 80 characters).
struct ProgramLine {
  std::string program;
  std::string parameters;
};
ProgramLine SplitProgramLine(std::string_view command);
// What RunProgram does with a program by its last four characters: run it (".EXE", ".COM"), run it
// through the command interpreter (".BAT"), show it (".PCX", ".GIF"), or nothing.
enum class ProgramKind { None, Program, Batch, Picture };
ProgramKind KindOfProgram(std::string_view program);
inline constexpr const char* kCommandInterpreter = "command.com";
inline constexpr const char* kFontProgram = "glyphset.exe";
bool RunProgram(std::string_view command, bool text_mode);
void FadeToBlack(int16_t step_delay);
void ShowModeNotice();

// An 'H' line taken apart: the sub-letter, the file name, and the place x y when the line gives one.
struct PictureLine {
  char sub_letter = '\0';
  std::string name;
  int16_t x = 0, y = 0;
};
PictureLine ReadPictureLine();
// Whether an 'H' line with this sub-letter shows its picture, and with the picture's own palette.
bool ShowsPicture(char sub_letter);
bool WithOwnPalette(char sub_letter);
void PictureCommand();             // 'H'
void VideoModeCommand();           // 'm'
void PaletteEntryCommand();        // 'n'
void ProgramCommand(char letter);  // 'h', 'i', 's', 'v', 'z'
// The program line of a program command: the line's text argument, with the voice player or the
// speech program in front for 'v' and 'i'.
std::string ProgramCommandLine(char letter, std::string_view argument);
void FontProgramCommand();  // 'f'

}  // namespace kelpy
