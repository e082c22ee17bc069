// One poll turns the keyboard and the mouse into InputState and moves the pointer; keys win over
// the mouse for that poll.
#include "ui/input.h"

#include <algorithm>

#include "gfx/gfx.h"
#include "host/host.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

// Rightward moves take two pixels in the wide SVGA modes so the arrow crosses them at a usable pace.
int RightStep() {
  return WideSvgaMode() ? 2 : 1;
}

void MoveByExtendedKey(uint8_t scan) {
  int dx = 0;
  int dy = 0;
  switch (scan) {
    case kScanUp:
      dy = -1;
      break;
    case kScanDown:
      dy = 1;
      break;
    case kScanRight:
      dx = RightStep();
      break;
    case kScanLeft:
      dx = -1;
      break;
    case kScanHome:
      dx = -1, dy = -1;
      break;
    case kScanPgUp:
      dx = RightStep(), dy = -1;
      break;
    case kScanEnd:
      dx = -1, dy = 1;
      break;
    case kScanPgDn:
      dx = RightStep(), dy = 1;
      break;
    default:
      return;
  }
  Pointer.PointerX = static_cast<int16_t>(Pointer.PointerX + dx);
  Pointer.PointerY = static_cast<int16_t>(Pointer.PointerY + dy);
}

// The digits move like a numeric keypad, 12 pixels across and 8 up or down.
void MoveByDigit(uint8_t code) {
  int dx = 0;
  int dy = 0;
  switch (code) {
    case '1':
      dx = -12, dy = 8;
      break;
    case '2':
      dy = 8;
      break;
    case '3':
      dx = 12, dy = 8;
      break;
    case '4':
      dx = -12;
      break;
    case '6':
      dx = 12;
      break;
    case '7':
      dx = -12, dy = -8;
      break;
    case '8':
      dy = -8;
      break;
    case '9':
      dx = 12, dy = -8;
      break;
    default:
      return;
  }
  Pointer.PointerX = static_cast<int16_t>(Pointer.PointerX + dx);
  Pointer.PointerY = static_cast<int16_t>(Pointer.PointerY + dy);
}

void ReadKeyboard() {
  InputState.KeyKind = kCharacterKey;
  InputState.KeyCode = host::ReadKey();
  if (InputState.KeyCode == kExtendedPrefix) {
    InputState.KeyKind = kExtendedKey;
    InputState.KeyCode = host::ReadKey();
    MoveByExtendedKey(InputState.KeyCode);
  }
  if (!TextMode()) MoveByDigit(InputState.KeyCode);
  if (InputState.KeyCode == kEnter) InputState.AcceptFlag = true;
  if (InputState.KeyCode == kEscape) InputState.CancelFlag = true;
}

// Only a single button counts; chords mean nothing.
void ReadMouse() {
  int x = 0;
  int y = 0;
  int buttons = 0;
  MouseState(x, y, buttons);
  Pointer.PointerX = static_cast<int16_t>(std::clamp(x, INT16_MIN, INT16_MAX));
  Pointer.PointerY = static_cast<int16_t>(std::clamp(y, INT16_MIN, INT16_MAX));
  if (buttons == host::kLeftButton) {
    InputState.AcceptFlag = true;
    InputState.KeyCode = kEnter;
  } else if (buttons == host::kRightButton) {
    InputState.CancelFlag = true;
    InputState.KeyCode = kEscape;
  } else if (buttons == host::kMiddleButton) {
    InputState.HelpFlag = true;
  }
}

void ClampPointer() {
  Pointer.PointerX = static_cast<int16_t>(std::max(std::min<int>(Pointer.PointerX, GfxMaxX()), 0));
  Pointer.PointerY = static_cast<int16_t>(std::max(std::min<int>(Pointer.PointerY, GfxMaxY()), 0));
}

}  // namespace

void InitInput() {
  InputState = {};
}

void PollInput() {
  const int16_t old_x = Pointer.PointerX;
  const int16_t old_y = Pointer.PointerY;
  InputState = {};
  host::Poll();
  if (host::KeyWaiting()) {
    ReadKeyboard();
  } else if (Pointer.MouseButtons > 0) {
    ReadMouse();
  }
  ClampPointer();
  if (Pointer.PointerX != old_x || Pointer.PointerY != old_y) RedrawPointer();
}

// A held button keeps its flag set, so this waits for its release before emptying the keyboard. The
// host knows it for a flush: no scripted key is lost to it and no headless run ends in it.
void FlushInput() {
  {
    const host::FlushScope flushing;
    while (InputState.AcceptFlag || InputState.CancelFlag || InputState.HelpFlag) PollInput();
    while (host::KeyWaiting()) host::ReadKey();
  }
  InputState.KeyCode = kNoKey;
}

void WaitForInput() {
  FlushInput();
  do {
    PollInput();
  } while (InputState.KeyCode == kNoKey);
}

}  // namespace kelpy
