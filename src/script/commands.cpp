// The dispatcher of the screen script, with the tone, flow, hot-spot and wait commands.
#include "script/commands.h"

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/blocks.h"
#include "script/pictures.h"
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
  if (ScriptLine.empty()) ScriptLine = "  ";
}

char SubLetter() {
  return ScriptLine.size() > 1 ? ScriptLine[1] : '\0';
}

// 'S' lines in a row play one after the other; the speaker falls silent after the run, and the line
// that ended it is carried out like any other.
void ToneRun() {
  do {
    FieldCursor = 2;
    const int frequency = NextNumberField();
    if (frequency >= kLowestTone)
      host::SpeakerTone(frequency);
    else if (frequency <= 0)
      host::SpeakerOff();
    WaitField(NextNumberField());
    ReadCommandLine();
  } while (ScriptLine[0] == 'S');
  host::SpeakerOff();
}

void IncludeCommand() {
  SavedBytesRemaining = BytesRemaining;
  PendingScreenName = CurrentScreenName;
  BytesRemaining = 0;
  // The replay of this file cannot go on in another one.
  ReplayMode = false;
  CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
}

void ChainCommand() {
  CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
  ChainRequested = true;
}

void HotSpotCommand() {
  HotSpot spot;
  spot.x1 = NextNumberField();
  spot.y1 = NextNumberField();
  spot.x2 = NextNumberField();
  spot.y2 = NextNumberField();
  if (HotSpotTable.count >= kHotSpotMax) return;
  spot.Target = Cut(RestOfLine(), kHotSpotTargetMax);
  HotSpotTable.entries[HotSpotTable.count++] = spot;
}

void SkipTwoLines() {
  ReadScriptLine();
  ReadScriptLine();
  ScriptLine = "  ";
}

void StatusTextCommand() {
  const bool enabled = StatusBarEnabled;
  StatusBarEnabled = true;
  ShowStatusBar(TextArgument());
  StatusBarEnabled = enabled;
}

// 'l': the lines before this one run again, from the chunk's second byte, until a key or button.
void ReplayCommand() {
  if (!ReplayMode) FlushInput();
  ReplayMode = true;
  PollInput();
  if (KeyCode != kNoKey)
    ReplayMode = false;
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

// Every letter that CarryOut gives a case of its own.
constexpr std::string_view kCommandLetters = "AaCDdEFfHhIiJjKLlmnOPQRrSsTtUuvWwxZz";

void CarryOut(char letter) {
  switch (letter) {
    case 'A':
      SuppressBanner = true;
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
    case 'h':
    case 'i':
    case 's':
    case 'v':
    case 'z':
      ProgramCommand(letter);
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
      FieldCursor = 3;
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
      FieldCursor = 3;
      RectangleCommand(SubLetter());
      break;
    case 'r':
      StatusTextCommand();
      break;
    case 'T':
      LineThickness = static_cast<uint8_t>(NextNumberField());
      break;
    case 't':
      FieldCursor = 3;
      TextCommand(SubLetter());
      break;
    case 'U':
      if (!AutoModeActive) WaitForInput();
      break;
    case 'u':
      SkipFinalWait = true;
      break;
    case 'W':
      FadeToBlack(NextNumberField());
      break;
    case 'w':
      FieldCursor = 3;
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
  const std::string_view line = ScriptLine;
  return line.size() > 2 ? line.substr(2) : std::string_view();
}

std::string_view RestOfLine() {
  const std::string_view line = ScriptLine;
  return FieldCursor >= 1 && FieldCursor <= line.size() ? line.substr(FieldCursor - 1u) : std::string_view();
}

void WaitField(int16_t field) {
  const auto ms = static_cast<uint16_t>(field);
  if (ms > 0) host::Wait(ms);
}

void ExecuteNextLine([[maybe_unused]] std::string_view search_phrase) {
  ReadCommandLine();
  if (ScriptLine[0] == 'S') ToneRun();
  FieldCursor = 2;
  CarryOut(ScriptLine[0]);
}

}  // namespace kelpy
