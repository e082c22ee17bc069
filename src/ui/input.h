// Keyboard and mouse read as one small record after each poll, and the pointer: the mouse cursor,
// or a software arrow moved by keys when there is no mouse.
#pragma once

#include <cstdint>

namespace kelpy {

// The key codes that loops and dialogues look for.
inline constexpr uint8_t kNoKey = 255;
inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;

// InputState, rewritten by every poll.
inline uint8_t KeyCode = 255;  // the character, or an extended key's scan code; 255: no key
inline uint8_t KeyKind = 0;    // 0 no key, 1 ordinary character, 2 extended key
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
