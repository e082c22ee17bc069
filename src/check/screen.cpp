// Screens read through the player's own screen file reader, line by line, each command's fields and
// the further lines it takes read as the dispatcher reads them, with one level of include followed in
// place and the chains and hot-spot targets followed after the screen.
#include <string>
#include <utility>
#include <vector>

#include "check/checks.h"
#include "common/shared.h"
#include "fonts/fonts.h"
#include "host/file_read.h"
#include "host/host.h"
#include "script/blocks.h"
#include "script/commands.h"
#include "script/pictures.h"
#include "script/programs.h"
#include "script/reader.h"
#include "ui/draw_state.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy::check {

namespace {

constexpr std::string_view kBlockEnd = "~";

// One screen as it is read: the file being read now (the screen file, or the file it includes) and
// what the screen leads to.
struct ScreenRead {
  Report& report;
  std::string file;
  int line = 0;
  bool included = false;
  bool chained = false;
  bool ends_screen = false;    // the rest of the screen is not run: read no further
  bool ends_includer = false;  // the file that included this one is not run after its include
  int* hot_spots = nullptr;    // the screen's count, shared with the file it includes
  std::vector<std::pair<Place, std::string>>* leads = nullptr;

  Place Here() const { return {file, line}; }
  void Warn(std::string_view text) const { report.Warn(Here(), text); }
};

bool IsAsciiLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

std::string Letters(std::string_view line) {
  return std::string(line.substr(0, 2));
}

void ReportCut(const ScreenRead& screen) {
  if (Reader.ScriptLineCut) screen.Warn("line longer than 100 characters: the rest of it is dropped");
}

// The next line as ReadScriptLine gives it, with what the reading dropped. What a comment loses at its
// 100th character is no loss: the cut is told for command lines and the lines commands take as data.
void NextLine(ScreenRead& screen, bool data = true) {
  ReadScriptLine();
  ++screen.line;
  if (data) ReportCut(screen);
  if (Reader.ScriptLineJoined)
    screen.Warn("line feeds without carriage returns end no line: the player reads these lines as one");
}

// The fields of this line read so far that were no numbers.
void ReportFields(const ScreenRead& screen) {
  for (const std::string& field : Reader.UnreadableFields)
    screen.Warn(Quoted(field) + " is not a number: the field reads as 0");
  Reader.UnreadableFields.clear();
}

void Fields(uint8_t first, int count) {
  Reader.FieldCursor = first;
  for (int i = 0; i < count; ++i) NextNumberField();
}

void DoesNothing(const ScreenRead& screen, const std::string& letters) {
  screen.Warn(Quoted(letters) + " names no command of its family: the line does nothing");
}

bool Open(Report& report, const Place& from, std::string_view name);
void ReadScreenFile(ScreenRead& screen);

// The search reads a window's file from the last word of its first line, so authors write the file there
// too, after the font: the font name then holds the file name as well and names no font file, and the
// window shows the ROM font. For DEFAULT that is what the author meant.
void WindowFont(Report& report, const Place& at, const std::string& font, const std::string& file_name) {
  const std::size_t blank = font.rfind(' ');
  if (blank == std::string::npos || file_name.empty() ||
      UpperCase(font.substr(blank + 1)) != UpperCase(file_name))
    return CheckFont(report, at, font);
  const std::string meant = font.substr(0, blank);
  if (meant != kRomFont)
    report.Warn(at, "the font name reads " + Quoted(font) +
                        ", the Live Text file after the font: the window "
                        "shows the ROM font, not " +
                        Quoted(meant));
}

void TextLines(ScreenRead& screen, char sub_letter) {
  Reader.FieldCursor = 3;
  if (sub_letter == 'v') {
    Fields(3, 4);
    const std::string font(RestOfLine());
    const Place window = screen.Here();
    ReportFields(screen);
    NextLine(screen);
    const LiveTextLine live = ParseLiveTextLine();
    ReportFields(screen);
    WindowFont(screen.report, window, font, live.file_name);
    CheckLiveText(screen.report, screen.Here(), live.file_name);
    return;
  }
  const std::string letters = Letters(Reader.ScriptLine);
  Fields(3, 2);
  const std::string font = Cut(RestOfLine(), kInputTextMax);
  ReportFields(screen);
  if (sub_letter == 'i' || sub_letter == 'l') {
    CheckFont(screen.report, screen.Here(), font);
    NextLine(screen);
  } else if (sub_letter == 'e') {
    CheckFont(screen.report, screen.Here(), font);
    do NextLine(screen);
    while (Reader.BytesRemaining > 0 && Reader.ScriptLine != kBlockEnd);
  } else {
    DoesNothing(screen, letters);
  }
}

void BlockLines(ScreenRead& screen, char sub_letter) {
  switch (sub_letter) {
    case 'A':
      Fields(3, 5);
      ReportFields(screen);
      for (;;) {
        NextLine(screen);
        if (Reader.ScriptLine.empty()) break;
        Fields(1, 2);
        ReportFields(screen);
      }
      return;
    case 'Z':
      Fields(3, 8);
      return;
    case 'F':
      Fields(3, 4);
      return;
    case 'C':
    case 'V':
      Fields(3, 6);
      return;
    default:
      Fields(3, 6);
      DoesNothing(screen, Letters(Reader.ScriptLine));
  }
}

void WipeLine(ScreenRead& screen, char sub_letter) {
  Fields(3, sub_letter == 'e' ? 5 : 1);
  if (!NamesWipe(sub_letter)) DoesNothing(screen, Letters(Reader.ScriptLine));
}

void PictureCommandLine(ScreenRead& screen) {
  const std::string letters = Letters(Reader.ScriptLine);
  const PictureLine picture = ReadPictureLine();
  if (ShowsPicture(picture.sub_letter))
    CheckPicture(screen.report, screen.Here(), picture.name, picture.x, picture.y);
  else
    DoesNothing(screen, letters);
}

void ProgramCommandLine(ScreenRead& screen, char letter) {
  const std::string command = kelpy::ProgramCommandLine(letter, TextArgument());
  if (!CheckProgramLine(screen.report, screen.Here(), command))
    screen.Warn(Quoted(SplitProgramLine(command).program) + " is no program or picture: nothing runs");
}

void VideoModeLine(ScreenRead& screen) {
  Reader.FieldCursor = 5;
  const auto code = static_cast<uint8_t>(NextNumberField());
  const uint8_t mode = ScriptModeToVideoMode(code);
  if (!SelectVideoMode(mode))
    screen.Warn("video mode code " + std::to_string(code) + " asks for mode " + std::to_string(mode) +
                ", which the display does not offer: the player shows its notice");
}

void PaletteLine() {
  if (DacMode())
    Fields(2, 4);
  else if (PaletteRegisterMode())
    Fields(2, 2);
}

// 'I': the included file is read in place, then this file again from the line after.
void IncludeLine(ScreenRead& screen) {
  const std::string target = Cut(TextArgument(), kScreenNameMax);
  if (screen.chained) {
    screen.Warn("include after a chain: the screen ends here and " + Quoted(target) + " is not run");
    screen.ends_screen = true;
    return;
  }
  if (screen.included) {
    screen.Warn("include inside an included file: " + Quoted(target) +
                " is not run, nor the rest of the file that included this one");
    screen.ends_includer = true;
    return;
  }
  const int32_t saved = Reader.BytesRemaining;
  const std::string self = Presentation.CurrentScreenName;
  CloseScreenFile();
  ScreenRead inner{screen.report, {}};
  inner.included = true;
  inner.hot_spots = screen.hot_spots;
  inner.leads = screen.leads;
  if (Open(screen.report, screen.Here(), target)) {
    inner.file = Presentation.CurrentScreenName;
    ReadScreenFile(inner);
  }
  screen.chained = screen.chained || inner.chained;
  if (inner.ends_screen || inner.ends_includer || inner.chained) {
    screen.ends_screen = true;
    return;
  }
  Presentation.CurrentScreenName = self;
  OpenScreenFile();
  Reader.BytesRemaining = saved;
  ReseekScreenFile();
}

void HotSpotLine(ScreenRead& screen) {
  Fields(2, 4);
  if (*screen.hot_spots >= static_cast<int>(kHotSpotMax))
    return screen.Warn("more than 30 hot spots on one screen: this one is ignored");
  ++*screen.hot_spots;
  screen.leads->emplace_back(screen.Here(), Cut(RestOfLine(), kHotSpotTargetMax));
}

int FieldCount(char letter) {
  switch (letter) {
    case 'a':
      return 9;
    case 'd':
      return 5;
    case 'C':
      return 3;
    case 'E':
    case 'L':
      return 4;
    case 'F':
    case 'P':
    case 'S':
      return 2;
    case 'D':
    case 'O':
    case 'T':
    case 'W':
      return 1;
    default:
      return 0;
  }
}

void CheckLine(ScreenRead& screen) {
  if (Reader.ScriptLine.empty()) Reader.ScriptLine = "  ";
  const char letter = Reader.ScriptLine[0];
  const char sub_letter = Reader.ScriptLine.size() > 1 ? Reader.ScriptLine[1] : '\0';
  Reader.FieldCursor = 2;
  if (!NamesCommand(letter)) {
    if (IsAsciiLetter(letter))
      screen.Warn(Quoted(std::string(1, letter)) + " names no command: the line does nothing");
    return;
  }
  ReportCut(screen);
  if (IsProgramCommand(letter)) return ProgramCommandLine(screen, letter);
  switch (letter) {
    case 't':
      TextLines(screen, sub_letter);
      break;
    case 'K':
      BlockLines(screen, sub_letter);
      break;
    case 'R':
      Fields(3, 4);
      break;
    case 'w':
      WipeLine(screen, sub_letter);
      break;
    case 'H':
      PictureCommandLine(screen);
      break;
    case 'f':
      CheckFontProgram(screen.report, screen.Here());
      break;
    case 'm':
      VideoModeLine(screen);
      break;
    case 'n':
      PaletteLine();
      break;
    case 'I':
      IncludeLine(screen);
      break;
    case 'J':
      screen.chained = true;
      screen.leads->emplace_back(screen.Here(), Cut(TextArgument(), kScreenNameMax));
      break;
    case 'j':
      HotSpotLine(screen);
      break;
    case 'Q':
      NextLine(screen, false);
      NextLine(screen, false);
      break;
    default:
      Fields(2, FieldCount(letter));
  }
  ReportFields(screen);
}

void ReadScreenFile(ScreenRead& screen) {
  while (Reader.BytesRemaining > 0 && !screen.ends_screen) {
    NextLine(screen, false);
    CheckLine(screen);
  }
  CloseScreenFile();
}

// Opens the screen file for reading unless it has been read already; a file the player cannot open
// is a finding at the line that names it.
bool Open(Report& report, const Place& from, std::string_view name) {
  const std::optional<std::string> path = host::ResolveDosName(name);
  if (!path) {
    report.Missing(from, name.empty() ? std::string("no screen file named")
                                      : "screen file " + Quoted(name) + " not found" + BlankHint(name));
    return false;
  }
  if (!report.screens_read.insert(*path).second) return false;
  if (!host::DosFileReadable(name)) {
    report.Missing(from, "screen file " + Quoted(name) + " cannot be read");
    return false;
  }
  ++report.screens;
  Presentation.CurrentScreenName = Cut(name, kScreenNameMax);
  OpenScreenFile();
  Presentation.CurrentScreenName = *path;
  return true;
}

}  // namespace

void CheckScreen(Report& report, const Place& from, std::string_view name) {
  if (CheckProgramLine(report, from, name)) return;
  int hot_spots = 0;
  std::vector<std::pair<Place, std::string>> leads;
  if (!Open(report, from, name)) return;
  ScreenRead screen{report, Presentation.CurrentScreenName};
  screen.hot_spots = &hot_spots;
  screen.leads = &leads;
  ReadScreenFile(screen);
  for (const auto& [place, target] : leads) CheckScreen(report, place, target);
}

}  // namespace kelpy::check
