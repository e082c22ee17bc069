// Reading screen files: chunked reading, line assembly, unscrambling, number fields, and running a
// whole screen with its one level of include.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy {

inline constexpr std::size_t kScriptLineMax = 100;
inline constexpr uint32_t kChunkSize = 16384;

// The reader's state: the current line and where its next field starts, and the open screen file.
struct ReaderState {
  std::string ScriptLine = "  ";
  uint8_t FieldCursor = 2;  // 1-based position where the next number field starts
  uint16_t ChunkPos = kChunkSize;
  int32_t BytesRemaining = 0;
  bool ScreenScrambled = false;
  bool ReplayMode = false;
  bool ChunkBufferHeld = false;
  std::string PendingScreenName;
  int32_t SavedBytesRemaining = 0;
  // What the last ReadScriptLine dropped: bytes past the 100th character of the line, and line feeds
  // inside it that ended no line (a file whose lines end in line feeds alone is one long line).
  bool ScriptLineCut = false;
  bool ScriptLineJoined = false;
  // The number fields of the current line that held text other than a number (each read as 0).
  std::vector<std::string> UnreadableFields;
};
inline ReaderState Reader;

// The reader's start-up state: no chunk buffer held.
void InitReader();
void RunScreen(std::string_view search_phrase);
void OpenScreenFile();
void ReadScriptLine();
int16_t NextNumberField();
// Four number fields x1 y1 x2 y2: two corners of a rectangle, or the two ends of a line.
struct Corners {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};
void CloseScreenFile();
void ReleaseChunkBuffer();
void ReacquireChunkBuffer();
void ReseekScreenFile();
// The 'l' line found no key: the chunk in memory is taken again from its second byte.
void RestartReplay();
void ResetScreenState();

}  // namespace kelpy
