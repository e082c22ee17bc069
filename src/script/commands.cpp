// The dispatcher of the screen script, with the tone, flow, hot-spot and wait commands.
#include "script/commands.h"

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/blocks.h"
#include "script/pictures.h"
#include "script/programs.h"
#include "script/reader.h"
#include "ui/input.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr int kLowestTone = 19;  // the speaker's timer cannot be set below this many hertz

// The next line, an empty one taken as two spaces.
void ReadCommandLine() {
  ReadScriptLine();
  if (Reader.ScriptLine.empty()) Reader.ScriptLine = "  ";
}

char SubLetter() {
  return Reader.ScriptLine.size() > 1 ? Reader.ScriptLine[1] : '\0';
}

// 'S' lines in a row play one after the other; the speaker falls silent after the run, and the line
// that ended it is carried out like any other.
void ToneRun() {
  do {
    Reader.FieldCursor = 2;
    const int frequency = NextNumberField();
    if (frequency >= kLowestTone)
      host::SpeakerTone(frequency);
    else if (frequency <= 0)
      host::SpeakerOff();
    WaitField(NextNumberField());
    ReadCommandLine();
  } while (Reader.ScriptLine[0] == 'S');
  host::SpeakerOff();
}

void IncludeCommand() {
  Reader.SavedBytesRemaining = Reader.BytesRemaining;
  Reader.PendingScreenName = Presentation.CurrentScreenName;
  Reader.BytesRemaining = 0;
  // The replay of this file cannot go on in another one.
  Reader.ReplayMode = false;
  Presentation.CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
}

void ChainCommand() {
  Presentation.CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
  Presentation.ChainRequested = true;
}

void HotSpotCommand() {
  const Corners c = NextCorners();
  if (HotSpotTable.count >= kHotSpotMax) return;
  HotSpotTable.entries[HotSpotTable.count++] = {c.x1, c.y1, c.x2, c.y2, Cut(RestOfLine(), kHotSpotTargetMax)};
}

void SkipTwoLines() {
  ReadScriptLine();
  ReadScriptLine();
  Reader.ScriptLine = "  ";
}

void StatusTextCommand() {
  const bool enabled = StatusBar.StatusBarEnabled;
  StatusBar.StatusBarEnabled = true;
  ShowStatusBar(TextArgument());
  StatusBar.StatusBarEnabled = enabled;
}

// 'l': the lines before this one run again, from the chunk's second byte, until a key or button.
void ReplayCommand() {
  if (!Reader.ReplayMode) FlushInput();
  Reader.ReplayMode = true;
  PollInput();
  if (InputState.KeyCode != kNoKey)
    Reader.ReplayMode = false;
  else
    RestartReplay();
}

void PointCommand() {
  const int x = NextNumberField();
  const int y = NextNumberField();
  GfxPoint(x, y);
}

void FillCommand() {
  const int x = NextNumberField();
  const int y = NextNumberField();
  GfxPaint(x, y);
}

// Every letter that CarryOut carries out, and 'S', which ExecuteNextLine plays first.
constexpr std::string_view kCommandLetters = "AaCDdEFfHhIiJjKLlmnOPQRrSsTtUuvWwxZz";

// The search phrase goes on to the Live Text window alone.
void CarryOut(char letter, std::string_view search_phrase) {
  if (IsProgramCommand(letter)) return ProgramCommand(letter);
  switch (letter) {
    case 'A':
      Startup.SuppressBanner = true;
      break;
    case 'a':
      UiColoursCommand();
      break;
    case 'C':
      CircleCommand();
      break;
    case 'D':
      WaitField(NextNumberField());
      break;
    case 'd':
      DashedLineCommand();
      break;
    case 'E':
      EllipseCommand();
      break;
    case 'F':
      FillCommand();
      break;
    case 'f':
      FontProgramCommand();
      break;
    case 'H':
      PictureCommand();
      break;
    case 'I':
      IncludeCommand();
      break;
    case 'J':
      ChainCommand();
      break;
    case 'j':
      HotSpotCommand();
      break;
    case 'K':
      Reader.FieldCursor = 3;
      BlockCommand(SubLetter());
      break;
    case 'L':
      LineCommand();
      break;
    case 'l':
      ReplayCommand();
      break;
    case 'm':
      VideoModeCommand();
      break;
    case 'n':
      PaletteEntryCommand();
      break;
    case 'O':
      ColourCommand();
      break;
    case 'P':
      PointCommand();
      break;
    case 'Q':
      SkipTwoLines();
      break;
    case 'R':
      Reader.FieldCursor = 3;
      RectangleCommand(SubLetter());
      break;
    case 'r':
      StatusTextCommand();
      break;
    case 'T':
      LineThickness = static_cast<uint8_t>(NextNumberField());
      break;
    case 't':
      Reader.FieldCursor = 3;
      TextCommand(SubLetter(), search_phrase);
      break;
    case 'U':
      if (!Presentation.AutoModeActive) WaitForInput();
      break;
    case 'u':
      Startup.SkipFinalWait = true;
      break;
    case 'W':
      FadeToBlack(NextNumberField());
      break;
    case 'w':
      Reader.FieldCursor = 3;
      WipeScreen(SubLetter());
      break;
    case 'x':
      PageCommand();
      break;
    case 'Z':
      RestorePalette();
      break;
    default:
      break;  // names no command: a comment
  }
}

}  // namespace

bool NamesCommand(char letter) {
  return letter != '\0' && kCommandLetters.find(letter) != std::string_view::npos;
}

std::string_view TextArgument() {
  const std::string_view line = Reader.ScriptLine;
  return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::string_view RestOfLine() {
  const std::string_view line = Reader.ScriptLine;
  return Reader.FieldCursor >= 1 && Reader.FieldCursor <= line.size() ? line.substr(Reader.FieldCursor - 1u)
                                                                      : std::string_view();
}

void WaitField(int16_t field) {
  const auto ms = static_cast<uint16_t>(field);
  if (ms > 0) host::Wait(ms);
}

void ExecuteNextLine(std::string_view search_phrase) {
  ReadCommandLine();
  if (Reader.ScriptLine[0] == 'S') ToneRun();
  Reader.FieldCursor = 2;
  CarryOut(Reader.ScriptLine[0], search_phrase);
}

}  // namespace kelpy
