// Programs started by the screen script, and screen names that are programs or pictures.
#pragma once

#include <string_view>

namespace kelpy {

// A command line whose program name ends in ".EXE", ".BAT" or ".COM" is run (in text mode when asked),
// one ending in ".PCX" or ".GIF" is shown; true when the name was one of those.
bool RunProgram(std::string_view command, bool text_mode);

void ProgramCommand(char letter);  // 'h', 'i', 's', 'v', 'z'
void FontProgramCommand();         // 'f'

}  // namespace kelpy
