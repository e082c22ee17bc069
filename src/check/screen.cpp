// Screens read through the player's own screen file reader, line by line, each command's fields and
// the further lines it takes read as the dispatcher reads them, with one level of include followed in
// place and the chains and hot-spot targets followed after the screen.
#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "check/checks.h"
#include "common/shared.h"
#include "fonts/fonts.h"
#include "host/file_identity.h"
#include "host/file_read.h"
#include "host/host.h"
#include "script/blocks.h"
#include "script/commands.h"
#include "script/pictures.h"
#include "script/programs.h"
#include "script/reader.h"
#include "script/syntax.h"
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

// The letters a finding names a command by, as the line writes them: up to its first field.
std::string CommandLetters(const CommandSyntax& syntax) {
  const std::size_t letters = syntax.first_field == kAfterName ? 1 : syntax.first_field - 1u;
  return std::string(std::string_view(Reader.ScriptLine).substr(0, std::max<std::size_t>(letters, 1)));
}

std::string Numbers(int n) {
  return std::to_string(n) + (n == 1 ? " number" : " numbers");
}

void TooFew(const ScreenRead& screen, std::string_view what, int wanted, int found) {
  screen.Warn(std::string(what) + " takes " + Numbers(wanted) + ", found " + std::to_string(found));
}

// The line's number fields as the dispatcher reads them, told when fewer stand on the line than the
// command takes: each missing one reads as 0.
NumberFields ReadFields(const ScreenRead& screen, const CommandSyntax& syntax, std::string_view what) {
  const NumberFields fields = ReadNumberFields(syntax);
  if (fields.found < fields.wanted) TooFew(screen, what, fields.wanted, fields.found);
  return fields;
}

NumberFields CommandFields(const ScreenRead& screen, const CommandSyntax& syntax) {
  return ReadFields(screen, syntax, Quoted(CommandLetters(syntax)));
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

// The line a command takes after its own. The file ends with the command when nothing, or only the line
// feed after the command's own carriage return, is left of it.
bool TakeLine(ScreenRead& screen, const std::string& letters, std::string_view what) {
  const int32_t left = Reader.BytesRemaining;
  const Place command = screen.Here();
  if (left > 0) NextLine(screen);
  if (left > 1 || (left == 1 && !Reader.ScriptLine.empty())) return true;
  screen.report.Warn(command, Quoted(letters) + " takes " + std::string(what) +
                                  " from the next line, and the file ends here");
  return false;
}

// A text line that is itself written as a text command: its text line was left out.
bool LooksLikeTextCommand(std::string_view line) {
  if (line.size() < 3 || line[0] != 't') return false;
  const CommandSyntax* syntax = FindSyntax(line[0], line[1]);
  return syntax && syntax->acts && (std::isdigit(static_cast<unsigned char>(line[2])) || line[2] == '-');
}

void TextLines(ScreenRead& screen, const CommandSyntax& syntax) {
  const std::string letters = CommandLetters(syntax);
  CommandFields(screen, syntax);
  if (syntax.takes == Takes::WindowLine) {
    const std::string font(RestOfLine());
    const Place window = screen.Here();
    ReportFields(screen);
    if (!TakeLine(screen, letters, "the Live Text window's speed and file")) return;
    const LiveTextLine live = ParseLiveTextLine();
    ReportFields(screen);
    WindowFont(screen.report, window, font, live.file_name);
    CheckLiveText(screen.report, screen.Here(), live.file_name);
    return;
  }
  const std::string font = Cut(RestOfLine(), kInputTextMax);
  ReportFields(screen);
  CheckFont(screen.report, screen.Here(), font);
  if (!TakeLine(screen, letters, "its text")) return;
  if (syntax.takes == Takes::TextLine) {
    if (LooksLikeTextCommand(Reader.ScriptLine))
      screen.Warn("the text of " + Quoted(letters) + " on the line before reads " +
                  Quoted(Reader.ScriptLine) +
                  ": this line is drawn as text, not run (the text line is missing)");
    return;
  }
  while (Reader.BytesRemaining > 0 && Reader.ScriptLine != kBlockEnd) NextLine(screen);
}

void BlockLines(ScreenRead& screen, const CommandSyntax& syntax) {
  CommandFields(screen, syntax);
  if (syntax.takes != Takes::PathLines) return;
  ReportFields(screen);
  const std::string point = "a point of the path of " + Quoted(CommandLetters(syntax));
  for (;;) {
    NextLine(screen);
    if (Reader.ScriptLine.empty()) break;
    ReadFields(screen, PathLineSyntax(), point);
    ReportFields(screen);
  }
}

void PictureCommandLine(ScreenRead& screen) {
  const PictureLine picture = ReadPictureLine();
  if (picture.numbers_found == 1) TooFew(screen, "the place after the picture's name", 2, 1);
  CheckPicture(screen.report, screen.Here(), picture.name, picture.x, picture.y);
}

void ProgramCommandLine(ScreenRead& screen, char letter) {
  const std::string command = kelpy::ProgramCommandLine(letter, TextArgument());
  if (!CheckProgramLine(screen.report, screen.Here(), command))
    screen.Warn(Quoted(SplitProgramLine(command).program) + " is no program or picture: nothing runs");
}

void VideoModeLine(ScreenRead& screen, const CommandSyntax& syntax) {
  const auto code = static_cast<uint8_t>(CommandFields(screen, syntax)[0]);
  const uint8_t mode = ScriptModeToVideoMode(code);
  if (!SelectVideoMode(mode))
    screen.Warn("video mode code " + std::to_string(code) + " asks for mode " + std::to_string(mode) +
                ", which the display does not offer: the player shows its notice");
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
  const std::string self = CurrentScreenName;
  CloseScreenFile();
  ScreenRead inner{screen.report, {}};
  inner.included = true;
  inner.hot_spots = screen.hot_spots;
  inner.leads = screen.leads;
  if (Open(screen.report, screen.Here(), target)) {
    inner.file = CurrentScreenName;
    ReadScreenFile(inner);
  }
  screen.chained = screen.chained || inner.chained;
  if (inner.ends_screen || inner.ends_includer || inner.chained) {
    screen.ends_screen = true;
    return;
  }
  CurrentScreenName = self;
  OpenScreenFile();
  Reader.BytesRemaining = saved;
  ReseekScreenFile();
}

void HotSpotLine(ScreenRead& screen, const CommandSyntax& syntax) {
  CommandFields(screen, syntax);
  if (*screen.hot_spots >= static_cast<int>(kHotSpotMax))
    return screen.Warn("more than 30 hot spots on one screen: this one is ignored");
  ++*screen.hot_spots;
  screen.leads->emplace_back(screen.Here(), Cut(RestOfLine(), kHotSpotTargetMax));
}

void CheckLine(ScreenRead& screen) {
  if (Reader.ScriptLine.empty()) Reader.ScriptLine = "  ";
  const char letter = Reader.ScriptLine[0];
  const char sub_letter = Reader.ScriptLine.size() > 1 ? Reader.ScriptLine[1] : '\0';
  Reader.FieldCursor = 2;
  const CommandSyntax* syntax = FindSyntax(letter, sub_letter);
  if (!syntax) {
    if (IsAsciiLetter(letter))
      screen.Warn(Quoted(std::string(1, letter)) + " names no command: the line does nothing");
    return;
  }
  ReportCut(screen);
  if (IsProgramCommand(letter)) return ProgramCommandLine(screen, letter);
  if (!syntax->acts) return DoesNothing(screen, Letters(Reader.ScriptLine));
  switch (letter) {
    case 't':
      TextLines(screen, *syntax);
      break;
    case 'K':
      BlockLines(screen, *syntax);
      break;
    case 'H':
      PictureCommandLine(screen);
      break;
    case 'f':
      CheckFontProgram(screen.report, screen.Here());
      break;
    case 'm':
      VideoModeLine(screen, *syntax);
      break;
    case 'I':
      IncludeLine(screen);
      break;
    case 'J':
      screen.chained = true;
      screen.leads->emplace_back(screen.Here(), Cut(TextArgument(), kScreenNameMax));
      break;
    case 'j':
      HotSpotLine(screen, *syntax);
      break;
    case 'Q':
      NextLine(screen, false);
      NextLine(screen, false);
      break;
    default:
      CommandFields(screen, *syntax);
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
  const std::optional<host::FileIdentity> file = host::IdentifyFile(*path);
  if (file && !report.screens_read.insert(*file).second) return false;
  if (!file || !host::DosFileReadable(name)) {
    report.Missing(from, "screen file " + Quoted(name) + " cannot be read");
    return false;
  }
  ++report.screens;
  CurrentScreenName = Cut(name, kScreenNameMax);
  OpenScreenFile();
  CurrentScreenName = *path;
  return true;
}

using Leads = std::vector<std::pair<Place, std::string>>;

// One screen as the presentation loop shows it, and what its chains and hot spots lead to.
Leads ReadOneScreen(Report& report, const Place& from, std::string_view name) {
  Leads leads;
  if (CheckProgramLine(report, from, name)) return leads;
  int hot_spots = 0;
  if (!Open(report, from, name)) return leads;
  ScreenRead screen{report, CurrentScreenName};
  screen.hot_spots = &hot_spots;
  screen.leads = &leads;
  ReadScreenFile(screen);
  return leads;
}

// A screen file read already, by this spelling of its name or another.
bool AlreadyRead(const Report& report, std::string_view name) {
  const std::optional<std::string> path = host::MatchDosName(name);
  if (!path) return false;
  const std::optional<host::FileIdentity> file = host::IdentifyFile(*path);
  return file && report.screens_read.count(*file) > 0;
}

}  // namespace

// Depth first, in the order the player meets the screens, from a list of the screens still to read
// rather than by recursion: a chain of any length costs no stack, and a lead to a file read already
// is dropped where it is found, so the list holds only leads to files not read yet.
void CheckScreen(Report& report, const Place& from, std::string_view name) {
  Leads pending = {{from, std::string(name)}};
  while (!pending.empty()) {
    const auto [place, target] = std::move(pending.back());
    pending.pop_back();
    Leads leads = ReadOneScreen(report, place, target);
    for (auto lead = leads.rbegin(); lead != leads.rend(); ++lead)
      if (!AlreadyRead(report, lead->second)) pending.push_back(std::move(*lead));
  }
}

}  // namespace kelpy::check
