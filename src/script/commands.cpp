// The dispatcher of the screen script, with the tone, flow, hot-spot and wait commands.
#include "script/commands.h"

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/blocks.h"
#include "script/pictures.h"
#include "script/programs.h"
#include "script/reader.h"
#include "script/syntax.h"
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
  const CommandSyntax& tone = *FindSyntax('S', kAnySubLetter);
  do {
    const NumberFields f = ReadNumberFields(tone);
    const int frequency = f[0];
    if (frequency >= kLowestTone)
      host::SpeakerTone(frequency);
    else if (frequency <= 0)
      host::SpeakerOff();
    WaitField(f[1]);
    ReadCommandLine();
  } while (Reader.ScriptLine[0] == 'S');
  host::SpeakerOff();
}

void IncludeCommand() {
  Reader.SavedBytesRemaining = Reader.BytesRemaining;
  Reader.PendingScreenName = CurrentScreenName;
  Reader.BytesRemaining = 0;
  // The replay of this file cannot go on in another one.
  Reader.ReplayMode = false;
  CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
}

void ChainCommand() {
  CurrentScreenName = Cut(TextArgument(), kScreenNameMax);
  ChainRequested = true;
}

void HotSpotCommand(const NumberFields& f) {
  if (HotSpotTable.count >= kHotSpotMax) return;
  HotSpotTable.entries[HotSpotTable.count++] = {f[0], f[1], f[2], f[3], Cut(RestOfLine(), kHotSpotTargetMax)};
}

void SkipTwoLines() {
  ReadScriptLine();
  ReadScriptLine();
  Reader.ScriptLine = "  ";
}

void StatusTextCommand() {
  const bool enabled = StatusBarEnabled;
  StatusBarEnabled = true;
  ShowStatusBar(TextArgument());
  StatusBarEnabled = enabled;
}

// 'l': the lines before this one run again, from the chunk's second byte, until a key or button.
void ReplayCommand() {
  if (!Reader.ReplayMode) FlushInput();
  Reader.ReplayMode = true;
  PollInput();
  if (KeyCode != kNoKey)
    Reader.ReplayMode = false;
  else
    RestartReplay();
}

// Every command of the table but 'S', which ExecuteNextLine plays first; the line's number fields are
// read as the table says before it is carried out. The search phrase goes on to the Live Text window
// alone.
void CarryOut(const CommandSyntax& syntax, const NumberFields& f, std::string_view search_phrase) {
  const char letter = syntax.letter;
  if (IsProgramCommand(letter)) return ProgramCommand(letter);
  switch (letter) {
    case 'A':
      SuppressBanner = true;
      break;
    case 'a':
      UiColoursCommand(f);
      break;
    case 'C':
      CircleCommand(f);
      break;
    case 'D':
      WaitField(f[0]);
      break;
    case 'd':
      DashedLineCommand(f);
      break;
    case 'E':
      EllipseCommand(f);
      break;
    case 'F':
      GfxPaint(f[0], f[1]);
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
      HotSpotCommand(f);
      break;
    case 'K':
      BlockCommand(SubLetter(), f);
      break;
    case 'L':
      LineCommand(f);
      break;
    case 'l':
      ReplayCommand();
      break;
    case 'm':
      VideoModeCommand(f[0]);
      break;
    case 'n':
      PaletteEntryCommand(f);
      break;
    case 'O':
      ColourCommand(f[0]);
      break;
    case 'P':
      GfxPoint(f[0], f[1]);
      break;
    case 'Q':
      SkipTwoLines();
      break;
    case 'R':
      RectangleCommand(SubLetter(), f);
      break;
    case 'r':
      StatusTextCommand();
      break;
    case 'T':
      LineThickness = static_cast<uint8_t>(f[0]);
      break;
    case 't':
      TextCommand(SubLetter(), f, search_phrase);
      break;
    case 'U':
      if (!AutoModeActive) WaitForInput();
      break;
    case 'u':
      SkipFinalWait = true;
      break;
    case 'W':
      FadeToBlack(f[0]);
      break;
    case 'w':
      WipeScreen(SubLetter(), f);
      break;
    case 'x':
      PageCommand();
      break;
    case 'Z':
      RestorePalette();
      break;
    default:
      break;  // 'S', played before
  }
}

}  // namespace

bool NamesCommand(char letter) {
  return FindSyntax(letter, kAnySubLetter) != nullptr;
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
  const CommandSyntax* syntax = FindSyntax(Reader.ScriptLine[0], SubLetter());
  if (!syntax) return;  // names no command: a comment
  CarryOut(*syntax, ReadNumberFields(*syntax), search_phrase);
}

}  // namespace kelpy
