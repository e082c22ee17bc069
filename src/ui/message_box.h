// Message boxes: framed, shadowed boxes of interface text that save the screen under them, and the
// dialogues built on them (show and wait, accept or abandon, type a line).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

inline constexpr std::size_t kMessageLineMax = 81;
// The lines of the next message box, and the geometry and stack depth of the boxes open.
struct MessageBoxState {
  std::array<std::string, 20> MessageLines;  // lines 1..20 are MessageLines[0..19]
  uint8_t MessageLineCount = 0;
  int16_t MessageWidth = 0;
  int16_t BoxLeft = 0, BoxTop = 0, BoxRight = 0, BoxBottom = 0, BoxTextX = 0, BoxTextY = 0;
  uint8_t BoxDepth = 0;        // 0..4 saved levels (a fifth box draws without saving)
  bool MessageCentred = true;  // lines centred in the box, else from its left margin
};
inline MessageBoxState MessageBox;

// The start-up state: no box open, no lines, lines centred.
void InitMessageBoxes();

void ClearMessage();
void AddMessageLine(std::string_view text);
void CountMessageLines();
void MeasureMessage();
void OpenMessageBox(int16_t x, int16_t y);  // negative: centred on that axis
void CloseMessageBox();
void ShowMessageWait(int16_t x, int16_t y);
void AskMessage(int16_t x, int16_t y);
void AskAcceptAbandon();
void InputLine(int16_t x, int16_t y);

}  // namespace kelpy
