// Programs started by the screen script. The command line is built as the script describes it and
// then split at blanks into an argument vector: no shell ever sees it, so nothing in a screen file
// can change which program runs beyond naming it.
#include "script/programs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "host/programs.h"
#include "script/pictures.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr std::size_t kCommandTailMax = 126;
constexpr std::size_t kProgramSearchFrom = 3;  // a space in the first three characters is part of the name
constexpr uint8_t kFontProgramBlank = 225;

std::vector<std::string> SplitAtBlanks(std::string_view tail) {
  std::vector<std::string> args;
  std::size_t at = 0;
  while (at < tail.size()) {
    const std::size_t start = tail.find_first_not_of(' ', at);
    if (start == std::string_view::npos) break;
    const std::size_t end = std::min(tail.find(' ', start), tail.size());
    args.emplace_back(tail.substr(start, end - start));
    at = end;
  }
  return args;
}

void StartProgram(const std::optional<std::string>& path, std::string_view tail, bool text_screen) {
  if (!path) return;
  host::RunExecutable(*path, SplitAtBlanks(Cut(tail, kCommandTailMax)), text_screen);
}

void RunFound(const std::string& program, std::string parameters, bool text_mode) {
  const uint8_t remembered = VideoMode;
  if (text_mode) SelectVideoMode(kColourTextMode);
  const bool batch = UpperCase(program.substr(program.size() - 4)) == ".BAT";
  if (batch) {
    const std::string tail = "/c " + program + (parameters.empty() ? "" : " " + parameters);
    StartProgram(host::FindProgram("command.com"), tail, text_mode);
  } else {
    StartProgram(host::FindProgram(program), parameters, text_mode);
  }
  if (text_mode) SelectVideoMode(remembered);
}

}  // namespace

bool RunProgram(std::string_view command, bool text_mode) {
  std::string program(command);
  InputText.clear();
  const std::size_t space = program.find(' ', kProgramSearchFrom);
  if (space != std::string::npos) {
    InputText = Cut(std::string_view(program).substr(space + 1), kInputTextMax);
    program.resize(space);
  }
  const std::string ext = program.size() > 4 ? UpperCase(program.substr(program.size() - 4)) : std::string();
  bool handled = false;
  if (ext == ".EXE" || ext == ".BAT" || ext == ".COM") {
    handled = true;
    RunFound(program, InputText, text_mode);
  }
  if (ext == ".PCX" || ext == ".GIF") {
    handled = true;
    ShowPicture(program, true, 0, 0);
  }
  GfxSetColor(ScriptColour);
  FlushInput();
  return handled;
}

void ProgramCommand(char letter) {
  ReleaseChunkBuffer();
  InputText =
      Cut(Reader.ScriptLine.size() > 2 ? std::string_view(Reader.ScriptLine).substr(2) : "", kInputTextMax);
  if (letter == 'v') InputText = Cut("SAYIT.EXE /q " + InputText, kInputTextMax);
  if (letter == 'i') InputText = Cut("SPEAKUP.EXE " + InputText, kInputTextMax);
  const std::string line = InputText;
  RunProgram(line, letter == 'h');
  FlushInput();
  ReacquireChunkBuffer();
}

// The font program takes the whole line as one word, so its blanks travel as code 225.
void FontProgramCommand() {
  for (char& c : Reader.ScriptLine) {
    if (c == ' ') c = static_cast<char>(kFontProgramBlank);
  }
  StartProgram(host::ResolveDosName("glyphset.exe"), Reader.ScriptLine, false);
}

}  // namespace kelpy
