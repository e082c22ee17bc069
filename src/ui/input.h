// Keyboard and mouse read as one small record after each poll, and the pointer: the mouse cursor,
// or a software arrow moved by keys when there is no mouse.
#pragma once

#include <array>
#include <cstdint>

#include "host/bios_keys.h"

namespace kelpy {

// KeyKind.
inline constexpr uint8_t kNoKeyKind = 0;
inline constexpr uint8_t kCharacterKey = 1;
inline constexpr uint8_t kExtendedKey = 2;

// InputState, rewritten by every poll.
struct InputStateRec {
  uint8_t KeyCode = kNoKey;  // the character, or an extended key's scan code (host/bios_keys.h)
  uint8_t KeyKind = kNoKeyKind;
  bool AcceptFlag = false;
  bool CancelFlag = false;
  bool HelpFlag = false;
};
inline InputStateRec InputState;

// The pointer, and under the software arrow the pixels it covers: the 12 by 16 area at SaveX, SaveY,
// of which SaveColumns by SaveRows lay on the screen when it was saved (0 when none of it did).
inline constexpr int kArrowWidth = 12;
inline constexpr int kArrowHeight = 16;
struct PointerRec {
  int16_t PointerX = 0;
  int16_t PointerY = 0;
  int16_t MouseButtons = 0;  // MouseInit at the last mode change; above 0: a mouse is in use
  bool PointerVisible = false;
  bool SoftPointerDrawn = false;
  std::array<std::array<uint8_t, kArrowWidth>, kArrowHeight> SoftPointerSave = {};
  int16_t SaveX = 0;
  int16_t SaveY = 0;
  int SaveColumns = 0;
  int SaveRows = 0;
};
inline PointerRec Pointer;

// The start-up states: no key read, and the pointer hidden at 0, 0 with no mouse (input.cpp and
// pointer.cpp).
void InitInput();
void InitPointer();

void PollInput();
void FlushInput();
void WaitForInput();
void ShowPointer();
void HidePointer();
void RedrawPointer();

}  // namespace kelpy
