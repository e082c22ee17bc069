// The Live Text window: a 9000-byte stretch of the text file that slides over it in steps of up to
// 3000 bytes, and the moves of the top line over it. No drawing and no input here: the file comes
// through a reader, and what a page shows is handed back as text.
//
// Every scan stops at the window's last byte that holds file data (WindowEnd when the end of the file
// lies in the window, else the last byte loaded: 8998 after a forward refill, 8999 otherwise), so a
// line longer than the window is shown in pieces, one row for each stretch of it that the window
// reaches.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kelpy {

inline constexpr int32_t kWindowSize = 9000;
inline constexpr int32_t kWindowOpen = 20000;  // WindowEnd while the text goes on beyond the window
inline constexpr int32_t kRefillStep = 3000;
inline constexpr int32_t kRefillForwardAt = 6000;   // TopPos above this brings the window forward
inline constexpr int32_t kRefillBackwardAt = 2000;  // TopPos below this brings it back
inline constexpr std::size_t kLiveTextLineMax = 100;

// The open Live Text file: its size, and reads at an offset. The window never asks for more than one
// window's worth at a time.
class TextFileReader {
 public:
  virtual ~TextFileReader() = default;
  virtual int64_t Size() = 0;
  // Up to `count` bytes from `offset` into `into`; the number read (fewer at the end or on an error).
  virtual int32_t ReadAt(int64_t offset, uint8_t* into, int32_t count) = 0;
};

struct TextWindowState {
  TextFileReader* File = nullptr;
  std::array<uint8_t, kWindowSize> TextWindow{};
  int64_t WindowBase = 0;                // file offset of TextWindow[0]
  int32_t WindowEnd = kWindowOpen;       // last text byte when the file's end is in the window; -1: none
  int32_t LastLoaded = kWindowSize - 1;  // the last index holding file data while the window is open
  bool MoreAfter = false;
  int32_t TopPos = 0;  // the LF before the top line, or the top line's first byte
  int32_t VisibleLines = 0;
  bool Scrambled = false;
  bool ReachedEnd = false;
};

// What DrawPage shows: the rows' texts (control characters dropped, unscrambled, at most 100
// characters, not yet cut to the window's width) and the position just after the page.
struct PageText {
  std::vector<std::string> rows;
  int32_t after = 0;
};

void LoadFromStart(TextWindowState& w);
void LoadTail(TextWindowState& w);
// Both return true when they read from the file (the viewer then drops the keys typed meanwhile).
bool RefillForward(TextWindowState& w);
bool RefillBackward(TextWindowState& w);
void LineDown(TextWindowState& w);
void LineUp(TextWindowState& w);
void PageDown(TextWindowState& w);
// Also refills backward when a line-up reaches the window's start; true when it read from the file.
bool PageUp(TextWindowState& w);
void FitPage(TextWindowState& w);
// FitPage, then the rows of the page from TopPos.
PageText AssemblePage(TextWindowState& w);
// The search's next line from TopPos on, as stored (control characters kept, unscrambled when the file
// is scrambled, at most 100 bytes); TopPos ends on the LF after it.
std::string TakeSearchLine(TextWindowState& w);

}  // namespace kelpy
