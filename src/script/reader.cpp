// The screen file reader: the open screen file read in chunks, its lines assembled and unscrambled,
// number fields, and a whole screen run with its one level of include.
#include "script/reader.h"

#include <algorithm>
#include <cstring>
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

host::FileReader ScreenFile;
std::unique_ptr<uint8_t[]> ChunkBuffer;
int32_t ScreenFileSize = 0;
int64_t ReadOffset = 0;     // where the next chunk is read from
int64_t ChunkOffset = 0;    // where in the file the chunk in memory was read from
bool ReplayLapped = false;  // the replay went round its chunk since the 'l' line last restarted it
std::set<std::string> LoneLineFeedScreens;  // the screens already noted for lines ended in LF alone

// Zeroed: past the end of a short file the chunk holds NULs, which a replay may read as a line.
void TakeChunkBuffer() {
  ChunkBuffer = std::make_unique<uint8_t[]>(kChunkSize);
  Reader.ChunkBufferHeld = true;
}

void ReadChunk() {
  ChunkOffset = ReadOffset;
  // A short read is no error: BytesRemaining alone says where the file ends.
  ReadOffset += static_cast<int64_t>(ScreenFile.ReadAt(ReadOffset, ChunkBuffer.get(), kChunkSize));
}

// The chunk in memory read again from the file, for a replay whose buffer was given back meanwhile.
void RereadChunk() {
  ReadOffset = ChunkOffset;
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

int32_t FileSize(const host::FileReader& file) {
  return static_cast<int32_t>(std::clamp<int64_t>(file.SizeAtOpen(), 0, std::numeric_limits<int32_t>::max()));
}

// Only CR ends a line: an LF anywhere but just after it is part of the line, and a file of LF line
// ends reads as one long line. Said once for each file, with --verbose.
void NoteLoneLineFeed() {
  if (LoneLineFeedScreens.insert(Presentation.CurrentScreenName).second)
    host::Notice(Presentation.CurrentScreenName + ": lines end in LF alone; read as one line");
}

// Keeps the reader's account of what the dropped bytes `from[0, count)` of a cut line held (none of
// them a CR): a line feed after the line's text, and text after such a line feed.
void NoteDroppedBytes(const uint8_t* from, std::size_t count, bool& fed) {
  const uint8_t* rest = from;
  if (!fed) {
    const auto* lf = static_cast<const uint8_t*>(std::memchr(from, kLF, count));
    if (lf == nullptr) return;
    NoteLoneLineFeed();
    fed = true;
    rest = lf + 1;
  }
  if (!Reader.ScriptLineJoined)
    Reader.ScriptLineJoined = std::any_of(rest, from + count, [](uint8_t byte) { return byte != kLF; });
}

// Whole chunks of zeros that the file's holes hold before the chunk to be read next, passed over
// without reading them; the chunk the line ends in is read as it would have been.
void PassHoles(bool& fed) {
  const int64_t zeros = ScreenFile.DataFrom(ReadOffset) - ReadOffset;
  const int64_t chunks = std::min<int64_t>(zeros, Reader.BytesRemaining - 1) / kChunkSize;
  if (chunks <= 0) return;
  ReadOffset += chunks * kChunkSize;
  Reader.BytesRemaining -= static_cast<int32_t>(chunks * kChunkSize);
  Reader.ScriptLineJoined = Reader.ScriptLineJoined || fed;
}

// What is left of a line already cut, up to its CR, is passed over a chunk at a time, with what
// TakeByte would have made of it byte by byte. A line that runs on for a gigabyte costs no more than
// reading it.
void PassLineRest(bool& fed) {
  while (Reader.BytesRemaining > 0) {
    if (Reader.ChunkPos >= kChunkSize) {
      PassHoles(fed);
      ReadChunk();
      Reader.ChunkPos = 0;
    }
    const uint8_t* from = ChunkBuffer.get() + Reader.ChunkPos;
    const std::size_t held =
        std::min<std::size_t>(kChunkSize - Reader.ChunkPos, static_cast<std::size_t>(Reader.BytesRemaining));
    const auto* cr = static_cast<const uint8_t*>(std::memchr(from, kCR, held));
    const std::size_t dropped = cr ? static_cast<std::size_t>(cr - from) : held;
    NoteDroppedBytes(from, dropped, fed);
    Reader.ChunkPos = static_cast<uint16_t>(Reader.ChunkPos + dropped);
    Reader.BytesRemaining -= static_cast<int32_t>(dropped);
    if (cr) return;
  }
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
  if (Presentation.ChainRequested) return;
  Presentation.CurrentScreenName = Reader.PendingScreenName;
  Reader.PendingScreenName.clear();
  OpenScreenFile();
  Reader.BytesRemaining = Reader.SavedBytesRemaining;
  ReseekScreenFile();
}

}  // namespace

void InitReader() {
  CloseScreenFile();
  Reader = {};
  ReplayLapped = false;
  LoneLineFeedScreens.clear();
}

void OpenScreenFile() {
  if (Reader.ChunkBufferHeld || ScreenFile.IsOpen()) CloseScreenFile();
  DiscardStatusBar();
  ScreenFile = host::OpenDosFile(Presentation.CurrentScreenName);
  TakeChunkBuffer();
  if (!ScreenFile.IsOpen()) {
    Reader.BytesRemaining = 0;
    return;
  }
  ScreenFileSize = FileSize(ScreenFile);
  Reader.BytesRemaining = ScreenFileSize;
  Reader.ChunkPos = kChunkSize;
  ReadOffset = 0;
  ChunkOffset = 0;
  Reader.ScreenScrambled = false;
  if (ScreenFileSize > 0) {
    // The first chunk is read now, as the first byte taken would read it, and tells of the marker too.
    ReadChunk();
    Reader.ChunkPos = 0;
    Reader.ScreenScrambled =
        ScreenFileSize > 2 &&
        StartsWithScrambleMarker(ChunkBuffer.get(), static_cast<std::size_t>(ReadOffset));
  }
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
  if (!ScreenFile.IsOpen()) Reader.BytesRemaining = 0;
  if (Reader.BytesRemaining <= 0) return;
  if (!Reader.ChunkBufferHeld) ReacquireChunkBuffer();
  bool taken = false;  // the line has a byte other than a line feed
  bool fed = false;    // and a line feed after it
  for (bool first = true;; first = false) {
    if (Reader.ReplayMode) CheckReplayLap();
    // A replay goes round its chunk and is taken byte by byte; a runaway replay's end empties the line.
    if (Reader.ScriptLineCut && Reader.ScriptLine.size() >= kScriptLineMax && !Reader.ReplayMode) {
      PassLineRest(fed);
      if (Reader.BytesRemaining <= 0) break;
    }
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
  ScreenFile.Close();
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
  if (!ScreenFile.IsOpen()) return;
  // A replay goes on where it stood, in the chunk it replays.
  if (Reader.ReplayMode) {
    RereadChunk();
    return;
  }
  ReadOffset = ScreenFileSize - Reader.BytesRemaining;
  Reader.ChunkPos = kChunkSize;
}

void ResetScreenState() {
  Reader.PendingScreenName.clear();
  Startup.SkipFinalWait = false;
  if (!Presentation.SkipErase) RestorePalette();
  HidePointer();
  Presentation.ChainRequested = false;
  Presentation.SearchStopped = false;
  HotSpotTable.count = 0;
  Presentation.SkipErase = false;
  LineThickness = 1;
  GfxSetBoxDepth(1, 1);
  CurrentFontName = kRomFont;
  ScriptColour = 15;
  GfxSetColor(15);
  Reader.ReplayMode = false;
}

void RunScreen(std::string_view search_phrase) {
  ResetScreenState();
  if (RunProgram(Presentation.CurrentScreenName, true)) return;
  OpenScreenFile();
  do {
    ExecuteFile(search_phrase);
    if (Presentation.ChainRequested) return;
    if (!Reader.PendingScreenName.empty()) RunInclude(search_phrase);
    if (Presentation.ChainRequested) return;
  } while (Reader.BytesRemaining > 0);
}

}  // namespace kelpy
