// Programs started by the screen script, and screen names that are programs or pictures.
#pragma once

#include <string>
#include <string_view>

namespace kelpy {

// A command line whose program name ends in ".EXE", ".BAT" or ".COM" is run (in text mode when asked),
// one ending in ".PCX" or ".GIF" is shown; true when the name was one of those.
bool RunProgram(std::string_view command, bool text_mode);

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

// The letters of the program commands: 'h', 'i', 's', 'v', 'z'.
bool IsProgramCommand(char letter);
void ProgramCommand(char letter);
// The program line of a program command: the line's text argument, with the voice player or the
// speech program in front for 'v' and 'i'.
std::string ProgramCommandLine(char letter, std::string_view argument);
void FontProgramCommand();  // 'f'

}  // namespace kelpy
