// Reading screen files: chunked reading, line assembly, unscrambling, number fields, and running a
// whole screen with its one level of include.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy {

inline constexpr std::size_t kScriptLineMax = 100;
inline constexpr uint32_t kChunkSize = 16384;

inline std::string ScriptLine = "  ";
inline uint8_t FieldCursor = 2;  // 1-based position where the next number field starts
inline uint16_t ChunkPos = kChunkSize;
inline int32_t BytesRemaining = 0;
inline bool ScreenScrambled = false;
inline bool ReplayMode = false;
inline bool ChunkBufferHeld = false;
inline std::string PendingScreenName;
inline int32_t SavedBytesRemaining = 0;
// What the last ReadScriptLine dropped: bytes past the 100th character of the line, and line feeds
// inside it that ended no line (a file whose lines end in line feeds alone is one long line).
inline bool ScriptLineCut = false;
inline bool ScriptLineJoined = false;
// The number fields of the current line that held text other than a number (each read as 0).
inline std::vector<std::string> UnreadableFields;

void RunScreen(std::string_view search_phrase);
void OpenScreenFile();
void ReadScriptLine();
int16_t NextNumberField();
// The file a screen name opens: only a regular file is a screen file.
std::optional<std::string> ScreenFilePath(std::string_view dos_name);
void CloseScreenFile();
void ReleaseChunkBuffer();
void ReacquireChunkBuffer();
void ReseekScreenFile();
// The 'l' line found no key: the chunk in memory is taken again from its second byte.
void RestartReplay();
void ResetScreenState();

// The substitution of scrambled screen and Live Text files, one stored byte at a time. CR and LF stand
// for themselves; ScrambleByte is undone by UnscrambleByte for every byte but NUL, which the scrambled
// form cannot carry, and never yields CR, LF or Ctrl-Z for another byte.
uint8_t UnscrambleByte(uint8_t stored);
uint8_t ScrambleByte(uint8_t plain);
inline constexpr uint8_t kScrambleMarker[2] = {0xD1, 0xD3};

}  // namespace kelpy
