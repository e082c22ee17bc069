// Keyboard and mouse read as one small record after each poll, and the pointer: the mouse cursor,
// or a software arrow moved by keys when there is no mouse.
#pragma once

#include <cstdint>

#include "host/bios_keys.h"

namespace kelpy {

// KeyKind.
inline constexpr uint8_t kNoKeyKind = 0;
inline constexpr uint8_t kCharacterKey = 1;
inline constexpr uint8_t kExtendedKey = 2;

// InputState, rewritten by every poll.
inline uint8_t KeyCode = kNoKey;  // the character, or an extended key's scan code (host/bios_keys.h)
inline uint8_t KeyKind = kNoKeyKind;
inline bool AcceptFlag = false;
inline bool CancelFlag = false;
inline bool HelpFlag = false;

// Pointer.
inline int16_t PointerX = 0;
inline int16_t PointerY = 0;
inline int16_t MouseButtons = 0;  // MouseInit at the last mode change; above 0: a mouse is in use
inline bool PointerVisible = false;
inline bool SoftPointerDrawn = false;

void PollInput();
void FlushInput();
void WaitForInput();
void ShowPointer();
void HidePointer();
void RedrawPointer();

}  // namespace kelpy
