// The screen file reader: the open screen file read in chunks, its lines assembled and unscrambled,
// number fields, and a whole screen run with its one level of include.
#include "script/reader.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <memory>

#include "common/shared.h"
#include "fonts/fonts.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/commands.h"
#include "script/pictures.h"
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
  ChunkBufferHeld = true;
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
  ++ChunkPos;
  if (!ReplayMode) --BytesRemaining;
  if (ChunkPos > kChunkSize) {
    if (!ReplayMode) ReadChunk();
    ChunkPos = 1;
  }
  return ChunkBuffer[ChunkPos - 1];
}

// A replay that goes round its chunk twice without coming back to its 'l' line would never poll
// again; it ends there, and the script goes on after the 'l' line as if a key had ended it.
void EndRunawayReplay() {
  ReplayMode = false;
  ReseekScreenFile();
  ScriptLine.clear();
}

// Called before each byte is taken in a replay: once round the chunk is how the replay is made, a
// second time round without the 'l' line in between is a runaway.
void CheckReplayLap() {
  if (ChunkPos < kChunkSize) return;
  if (ReplayLapped)
    EndRunawayReplay();
  else
    ReplayLapped = true;
}

std::FILE* OpenRegularFile(std::string_view dos_name) {
  const std::optional<std::string> path = ScreenFilePath(dos_name);
  return path ? std::fopen(path->c_str(), "rb") : nullptr;
}

int32_t FileSize(std::FILE* file) {
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  std::fseek(file, 0, SEEK_SET);
  return static_cast<int32_t>(std::clamp<long>(size, 0, std::numeric_limits<int32_t>::max()));
}

bool StartsWithMarker(std::FILE* file) {
  uint8_t first[2] = {};
  const bool marked =
      std::fread(first, 1, 2, file) == 2 && first[0] == kScrambleMarker[0] && first[1] == kScrambleMarker[1];
  std::fseek(file, 0, SEEK_SET);
  std::clearerr(file);
  return marked;
}

void ExecuteFile(std::string_view search_phrase) {
  while (BytesRemaining > 0) ExecuteNextLine(search_phrase);
  CloseScreenFile();
}

// Runs the file that an 'I' line named, then reopens the file that included it just after that line.
void RunInclude(std::string_view search_phrase) {
  OpenScreenFile();
  ExecuteFile(search_phrase);
  if (ChainRequested) return;
  CurrentScreenName = PendingScreenName;
  PendingScreenName.clear();
  OpenScreenFile();
  BytesRemaining = SavedBytesRemaining;
  ReseekScreenFile();
}

}  // namespace

// A directory of that name opens but yields no bytes.
std::optional<std::string> ScreenFilePath(std::string_view dos_name) {
  std::optional<std::string> path = host::ResolveDosName(dos_name);
  std::error_code error;
  if (!path || !std::filesystem::is_regular_file(*path, error)) return std::nullopt;
  return path;
}

void OpenScreenFile() {
  if (ChunkBufferHeld || ScreenFile != nullptr) CloseScreenFile();
  DiscardStatusBar();
  ScreenFile = OpenRegularFile(CurrentScreenName);
  TakeChunkBuffer();
  if (ScreenFile == nullptr) {
    BytesRemaining = 0;
    return;
  }
  ScreenFileSize = FileSize(ScreenFile);
  BytesRemaining = ScreenFileSize;
  ChunkPos = kChunkSize;
  ChunkOffset = 0;
  ScreenScrambled = ScreenFileSize > 2 && StartsWithMarker(ScreenFile);
  ScriptLine = "  ";
  GfxSetColor(15);
}

void ReadScriptLine() {
  ScriptLine.clear();
  ScriptLineCut = false;
  ScriptLineJoined = false;
  UnreadableFields.clear();
  // A file that could not be opened again after an include (a program may have taken it away) has
  // nothing left to give.
  if (ScreenFile == nullptr) BytesRemaining = 0;
  if (BytesRemaining <= 0) return;
  if (!ChunkBufferHeld) ReacquireChunkBuffer();
  bool taken = false;  // the line has a byte other than a line feed
  bool fed = false;    // and a line feed after it
  for (;;) {
    if (ReplayMode) CheckReplayLap();
    const uint8_t byte = TakeByte();
    if (byte == kLF) {
      fed = fed || taken;
    } else if (byte != kCR) {
      ScriptLineJoined = ScriptLineJoined || fed;
      taken = true;
      if (ScriptLine.size() < kScriptLineMax)
        ScriptLine.push_back(static_cast<char>(byte));
      else
        ScriptLineCut = true;
    }
    if (byte == kCR || BytesRemaining <= 0) break;
  }
  if (ScreenScrambled)
    for (char& c : ScriptLine) c = static_cast<char>(UnscrambleByte(static_cast<uint8_t>(c)));
}

int16_t NextNumberField() {
  std::string field;
  std::size_t pos = std::max<std::size_t>(FieldCursor, 1);
  while (pos <= ScriptLine.size() && ScriptLine[pos - 1] != ' ') {
    if (field.size() < kFieldChars) field.push_back(ScriptLine[pos - 1]);
    ++pos;
  }
  FieldCursor = static_cast<uint8_t>(std::min<std::size_t>(pos + 1, std::numeric_limits<uint8_t>::max()));
  int32_t value = 0;
  if (ReadInteger(field, value)) return static_cast<int16_t>(static_cast<uint16_t>(value));
  if (!field.empty()) UnreadableFields.push_back(field);
  return 0;
}

void CloseScreenFile() {
  if (ScreenFile != nullptr) std::fclose(ScreenFile);
  ScreenFile = nullptr;
  ReleaseChunkBuffer();
}

void RestartReplay() {
  ChunkPos = 1;
  ReplayLapped = false;
}

void ReleaseChunkBuffer() {
  ChunkBuffer.reset();
  ChunkBufferHeld = false;
}

void ReacquireChunkBuffer() {
  if (!ChunkBufferHeld) TakeChunkBuffer();
  ReseekScreenFile();
}

void ReseekScreenFile() {
  if (ScreenFile == nullptr) return;
  // A replay goes on where it stood, in the chunk it replays.
  if (ReplayMode) {
    RereadChunk();
    return;
  }
  std::fseek(ScreenFile, ScreenFileSize - BytesRemaining, SEEK_SET);
  std::clearerr(ScreenFile);
  ChunkPos = kChunkSize;
}

void ResetScreenState() {
  PendingScreenName.clear();
  SkipFinalWait = false;
  if (!SkipErase) RestorePalette();
  HidePointer();
  ChainRequested = false;
  SearchStopped = false;
  HotSpotTable.count = 0;
  SkipErase = false;
  LineThickness = 1;
  GfxSetBoxDepth(1, 1);
  CurrentFontName = "DEFAULT";
  ScriptColour = 15;
  GfxSetColor(15);
  ReplayMode = false;
}

void RunScreen(std::string_view search_phrase) {
  ResetScreenState();
  if (RunProgram(CurrentScreenName, true)) return;
  OpenScreenFile();
  do {
    ExecuteFile(search_phrase);
    if (ChainRequested) return;
    if (!PendingScreenName.empty()) RunInclude(search_phrase);
    if (ChainRequested) return;
  } while (BytesRemaining > 0);
}

}  // namespace kelpy
