// Programs started by the screen script. The command line is built as the script describes it and
// then split at blanks into an argument vector: no shell ever sees it, so nothing in a screen file
// can change which program runs beyond naming it.
#include "script/programs.h"

#include <algorithm>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "gfx/picture.h"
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

// Runs of blanks make no empty arguments: "a  b" gives "a" and "b". Only the blank separates; tabs
// and quotes stay inside an argument.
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
  // A program that is not found is skipped silently, and RunProgram still reports the command as
  // handled.
  if (!path) return;
  // The cut comes before the split, so it can shorten the last argument or drop later ones.
  host::RunExecutable(*path, SplitAtBlanks(Cut(tail, kCommandTailMax)), text_screen);
}

void RunFound(const std::string& program, std::string parameters, bool text_mode) {
  // Kept so that the screen's mode can be selected again afterwards, which happens even when no
  // program was found.
  const uint8_t remembered = VideoMode;
  if (text_mode) SelectVideoMode(kColourTextMode);
  if (KindOfProgram(program) == ProgramKind::Batch) {
    // "RUN.BAT /q" becomes "/c RUN.BAT /q". Only the interpreter is looked up here, and the "/c "
    // counts towards the tail's limit.
    const std::string tail = "/c " + program + (parameters.empty() ? "" : " " + parameters);
    StartProgram(host::FindProgram(kCommandInterpreter), tail, text_mode);
  } else {
    StartProgram(host::FindProgram(program), parameters, text_mode);
  }
  if (text_mode) SelectVideoMode(remembered);
}

}  // namespace

ProgramLine SplitProgramLine(std::string_view command) {
  ProgramLine line{std::string(command), {}};
  const std::size_t space = line.program.find(' ', kProgramSearchFrom);
  if (space != std::string::npos) {
    // Take the parameters before the resize below, which cuts them off the string they are read
    // from. "X.COM a  b" splits at index 5 and keeps both inner blanks; "AB C.EXE" has its only
    // blank at index 2 and stays whole.
    line.parameters = Cut(std::string_view(line.program).substr(space + 1), kInputTextMax);
    line.program.resize(space);
  }
  return line;
}

ProgramKind KindOfProgram(std::string_view program) {
  const std::string ext = program.size() > 4 ? UpperCase(program.substr(program.size() - 4)) : std::string();
  if (ext == ".EXE" || ext == ".COM") return ProgramKind::Program;
  if (ext == ".BAT") return ProgramKind::Batch;
  if (gfx::PictureOfName(program).has_extension) return ProgramKind::Picture;
  return ProgramKind::None;
}

bool RunProgram(std::string_view command, bool text_mode) {
  const ProgramLine line = SplitProgramLine(command);
  // Set for every command, even one that is neither program nor picture, so the previous text is
  // always replaced.
  InputText = line.parameters;
  const ProgramKind kind = KindOfProgram(line.program);
  if (kind == ProgramKind::Program || kind == ProgramKind::Batch)
    RunFound(line.program, InputText, text_mode);
  if (kind == ProgramKind::Picture) ShowPicture(line.program, true, 0, 0);
  const bool handled = kind != ProgramKind::None;
  // Drawing goes on in the script's colour whatever ran or was shown, and input that came in
  // meanwhile is dropped.
  GfxSetColor(ScriptColour);
  FlushInput();
  return handled;
}

std::string ProgramCommandLine(char letter, std::string_view argument) {
  std::string line = Cut(argument, kInputTextMax);
  // The second cut counts the prefix: with a limit of 80, these 13 characters leave 67 for the
  // argument.
  if (letter == 'v') line = Cut("SAYIT.EXE /q " + line, kInputTextMax);
  if (letter == 'i') line = Cut("SPEAKUP.EXE " + line, kInputTextMax);
  return line;
}

bool IsProgramCommand(char letter) {
  return letter != '\0' && std::string_view("hisvz").find(letter) != std::string_view::npos;
}

void ProgramCommand(char letter) {
  // The chunk buffer is given up while the program runs. ReacquireChunkBuffer at the end also sets
  // the read position again, so the script goes on at its next unread byte.
  ReleaseChunkBuffer();
  InputText = ProgramCommandLine(
      letter, Reader.ScriptLine.size() > 2 ? std::string_view(Reader.ScriptLine).substr(2) : "");
  const std::string line = InputText;
  // InputText holds the whole command line until this call, which leaves only the parameters in
  // it. Only 'h' asks for text mode.
  RunProgram(line, letter == 'h');
  FlushInput();
  ReacquireChunkBuffer();
}

// The font program takes the whole line as one word, so its blanks travel as code 225.
void FontProgramCommand() {
  // The blanks are replaced in Reader.ScriptLine itself, and the command letter is passed along
  // with the rest.
  for (char& c : Reader.ScriptLine) {
    if (c == ' ') c = static_cast<char>(kFontProgramBlank);
  }
  StartProgram(host::ResolveDosName(kFontProgram), Reader.ScriptLine, false);
}

}  // namespace kelpy
