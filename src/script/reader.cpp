// The screen file reader: the open screen file read in chunks, its lines assembled and unscrambled,
// number fields, and a whole screen run with its one level of include.
#include "script/reader.h"

#include <algorithm>
#include <cstdio>
#include <limits>
#include <memory>
#include <set>

#include "common/scramble.h"
#include "common/shared.h"
#include "fonts/fonts.h"
#include "gfx/gfx.h"
#include "host/file_read.h"
#include "host/host.h"
#include "script/commands.h"
#include "script/programs.h"
#include "ui/input.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr std::size_t kFieldChars = 5;

std::FILE* ScreenFile = nullptr;
std::unique_ptr<uint8_t[]> ChunkBuffer;
int32_t ScreenFileSize = 0;
long ChunkOffset = 0;       // where in the file the chunk in memory was read from
bool ReplayLapped = false;  // the replay went round its chunk since the 'l' line last restarted it

void TakeChunkBuffer() {
  ChunkBuffer = std::make_unique<uint8_t[]>(kChunkSize);
  Reader.ChunkBufferHeld = true;
}

void ReadChunk() {
  ChunkOffset = std::ftell(ScreenFile);
  // A short read is no error: BytesRemaining alone says where the file ends.
  (void)std::fread(ChunkBuffer.get(), 1, kChunkSize, ScreenFile);
  std::clearerr(ScreenFile);
}

// The chunk in memory read again from the file, for a replay whose buffer was given back meanwhile.
void RereadChunk() {
  std::fseek(ScreenFile, ChunkOffset, SEEK_SET);
  ReadChunk();
}

uint8_t TakeByte() {
  ++Reader.ChunkPos;
  if (!Reader.ReplayMode) --Reader.BytesRemaining;
  if (Reader.ChunkPos > kChunkSize) {
    if (!Reader.ReplayMode) ReadChunk();
    Reader.ChunkPos = 1;
  }
  return ChunkBuffer[Reader.ChunkPos - 1];
}

// A replay that goes round its chunk twice without coming back to its 'l' line would never poll
// again; it ends there, and the script goes on after the 'l' line as if a key had ended it.
void EndRunawayReplay() {
  Reader.ReplayMode = false;
  ReseekScreenFile();
  Reader.ScriptLine.clear();
}

// Called before each byte is taken in a replay: once round the chunk is how the replay is made, a
// second time round without the 'l' line in between is a runaway.
void CheckReplayLap() {
  if (Reader.ChunkPos < kChunkSize) return;
  if (ReplayLapped)
    EndRunawayReplay();
  else
    ReplayLapped = true;
}

int32_t FileSize(std::FILE* file) {
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return static_cast<int32_t>(std::clamp<long>(size, 0, std::numeric_limits<int32_t>::max()));
}

bool StartsWithMarker(std::FILE* file) {
  uint8_t first[kScrambleMarkerSize] = {};
  const bool marked = StartsWithScrambleMarker(first, std::fread(first, 1, sizeof first, file));
  std::fseek(file, 0, SEEK_SET);
  std::clearerr(file);
  return marked;
}

// Only CR ends a line: an LF anywhere but just after it is part of the line, and a file of LF line
// ends reads as one long line. Said once for each file, with --verbose.
void NoteLoneLineFeed() {
  static std::set<std::string> noted;
  if (noted.insert(CurrentScreenName).second)
    host::Notice(CurrentScreenName + ": lines end in LF alone; read as one line");
}

void ExecuteFile(std::string_view search_phrase) {
  while (Reader.BytesRemaining > 0) ExecuteNextLine(search_phrase);
  CloseScreenFile();
}

// Runs the file that an 'I' line named, then reopens the file that included it just after that line.
void RunInclude(std::string_view search_phrase) {
  // A screen that includes itself for ever still lets time and the window go on.
  host::Pump();
  OpenScreenFile();
  ExecuteFile(search_phrase);
  if (ChainRequested) return;
  CurrentScreenName = Reader.PendingScreenName;
  Reader.PendingScreenName.clear();
  OpenScreenFile();
  Reader.BytesRemaining = Reader.SavedBytesRemaining;
  ReseekScreenFile();
}

}  // namespace

void InitReader() {
  ReleaseChunkBuffer();
}

void OpenScreenFile() {
  if (Reader.ChunkBufferHeld || ScreenFile != nullptr) CloseScreenFile();
  DiscardStatusBar();
  ScreenFile = host::OpenDosFile(CurrentScreenName);
  TakeChunkBuffer();
  if (ScreenFile == nullptr) {
    Reader.BytesRemaining = 0;
    return;
  }
  ScreenFileSize = FileSize(ScreenFile);
  Reader.BytesRemaining = ScreenFileSize;
  Reader.ChunkPos = kChunkSize;
  ChunkOffset = 0;
  Reader.ScreenScrambled = ScreenFileSize > 2 && StartsWithMarker(ScreenFile);
  Reader.ScriptLine = "  ";
  GfxSetColor(15);
}

void ReadScriptLine() {
  Reader.ScriptLine.clear();
  Reader.ScriptLineCut = false;
  Reader.ScriptLineJoined = false;
  Reader.UnreadableFields.clear();
  // A file that could not be opened again after an include (a program may have taken it away) has
  // nothing left to give.
  if (ScreenFile == nullptr) Reader.BytesRemaining = 0;
  if (Reader.BytesRemaining <= 0) return;
  if (!Reader.ChunkBufferHeld) ReacquireChunkBuffer();
  bool taken = false;  // the line has a byte other than a line feed
  bool fed = false;    // and a line feed after it
  for (bool first = true;; first = false) {
    if (Reader.ReplayMode) CheckReplayLap();
    const uint8_t byte = TakeByte();
    if (byte == kLF) {
      if (!first) NoteLoneLineFeed();
      fed = fed || taken;
    } else if (byte != kCR) {
      Reader.ScriptLineJoined = Reader.ScriptLineJoined || fed;
      taken = true;
      if (Reader.ScriptLine.size() < kScriptLineMax)
        Reader.ScriptLine.push_back(static_cast<char>(byte));
      else
        Reader.ScriptLineCut = true;
    }
    if (byte == kCR || Reader.BytesRemaining <= 0) break;
  }
  if (Reader.ScreenScrambled)
    for (char& c : Reader.ScriptLine) c = static_cast<char>(UnscrambleChar(static_cast<uint8_t>(c)));
}

int16_t NextNumberField() {
  std::string field;
  std::size_t pos = std::max<std::size_t>(Reader.FieldCursor, 1);
  while (pos <= Reader.ScriptLine.size() && Reader.ScriptLine[pos - 1] != ' ') {
    if (field.size() < kFieldChars) field.push_back(Reader.ScriptLine[pos - 1]);
    ++pos;
  }
  Reader.FieldCursor =
      static_cast<uint8_t>(std::min<std::size_t>(pos + 1, std::numeric_limits<uint8_t>::max()));
  int32_t value = 0;
  if (ReadInteger(field, value)) return static_cast<int16_t>(static_cast<uint16_t>(value));
  if (!field.empty()) Reader.UnreadableFields.push_back(field);
  return 0;
}

void CloseScreenFile() {
  if (ScreenFile != nullptr) std::fclose(ScreenFile);
  ScreenFile = nullptr;
  ReleaseChunkBuffer();
}

void RestartReplay() {
  Reader.ChunkPos = 1;
  ReplayLapped = false;
}

void ReleaseChunkBuffer() {
  ChunkBuffer.reset();
  Reader.ChunkBufferHeld = false;
}

void ReacquireChunkBuffer() {
  if (!Reader.ChunkBufferHeld) TakeChunkBuffer();
  ReseekScreenFile();
}

void ReseekScreenFile() {
  if (ScreenFile == nullptr) return;
  // A replay goes on where it stood, in the chunk it replays.
  if (Reader.ReplayMode) {
    RereadChunk();
    return;
  }
  std::fseek(ScreenFile, ScreenFileSize - Reader.BytesRemaining, SEEK_SET);
  std::clearerr(ScreenFile);
  Reader.ChunkPos = kChunkSize;
}

void ResetScreenState() {
  Reader.PendingScreenName.clear();
  SkipFinalWait = false;
  if (!SkipErase) RestorePalette();
  HidePointer();
  ChainRequested = false;
  SearchStopped = false;
  HotSpotTable.count = 0;
  SkipErase = false;
  LineThickness = 1;
  GfxSetBoxDepth(1, 1);
  CurrentFontName = kRomFont;
  ScriptColour = 15;
  GfxSetColor(15);
  Reader.ReplayMode = false;
}

void RunScreen(std::string_view search_phrase) {
  ResetScreenState();
  if (RunProgram(CurrentScreenName, true)) return;
  OpenScreenFile();
  do {
    ExecuteFile(search_phrase);
    if (ChainRequested) return;
    if (!Reader.PendingScreenName.empty()) RunInclude(search_phrase);
    if (ChainRequested) return;
  } while (Reader.BytesRemaining > 0);
}

}  // namespace kelpy
