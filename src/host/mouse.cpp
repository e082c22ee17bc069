/*
 * Holds one mouse state and answers position, button and cursor queries from it. Buttons come from
 * two sources, PressButtons and SetDeviceButton, which are stored apart and merged when read.
 * GetMouse also changes state: it uses up the device presses latched since the last call and ends
 * pending clicks, while MousePosition and HeldButtons leave the buttons alone.
 */
#include <algorithm>

#include "host/backend.h"
#include "host/events.h"
#include "host/host.h"
#include "host/state.h"

namespace kelpy::host {

namespace {

struct Mouse {
  bool present = false;
  bool placed = false;  // false until something puts it somewhere: then it sits at the frame's centre
  int x = 0, y = 0;
  int script_buttons = 0;
  int click_buttons = 0;  // the part of script_buttons that a GetMouse lets go
  int device_buttons = 0;
  int device_pressed = 0;  // pressed since the last GetMouse
  bool cursor = false;
};

Mouse mouse;

// An unplaced mouse in a 320 by 200 frame lands at 160, 100. Only the results are clamped; the
// stored position may lie outside the frame.
void Place(int& x, int& y) {
  const FrameSize frame = detail::CurrentFrameSize();
  if (!mouse.placed) {
    mouse.x = frame.width / 2;
    mouse.y = frame.height / 2;
    mouse.placed = true;
  }
  // The inner max keeps the upper bound from falling below 0, which clamp requires.
  x = std::clamp(mouse.x, 0, std::max(frame.width - 1, 0));
  y = std::clamp(mouse.y, 0, std::max(frame.height - 1, 0));
}

}  // namespace

bool MousePresent() {
  return mouse.present;
}

void GetMouse(int& x, int& y, int& buttons) {
  Place(x, y);
  // The latch lets a button pressed and released between two calls still show once.
  buttons = detail::HeldButtons() | (mouse.present ? mouse.device_pressed : 0);
  mouse.device_pressed = 0;
  if (mouse.click_buttons == 0) return;
  // Released only after `buttons` was filled, so this call can still report the click.
  mouse.script_buttons &= ~mouse.click_buttons;
  mouse.click_buttons = 0;
  detail::ClickReleased(Now());
}

void WarpMouse(int x, int y) {
  detail::SetMousePosition(x, y);
  detail::ActiveBackend().warp_mouse(x, y);
}

void ShowCursor(bool visible) {
  mouse.cursor = visible;
  detail::ActiveBackend().show_cursor(visible);
}

namespace detail {

void ResetMouse(bool present) {
  mouse = Mouse{.present = present};
}

void SetMousePosition(int x, int y) {
  mouse.x = x;
  mouse.y = y;
  mouse.placed = true;
}

void MousePosition(int& x, int& y) {
  Place(x, y);
}

void PressButtons(int mask, bool click) {
  mouse.script_buttons |= mask;
  if (click) mouse.click_buttons |= mask;
}

void ReleaseButtons() {
  mouse.script_buttons = 0;
  mouse.click_buttons = 0;
}

void SetDeviceButton(int mask, bool down) {
  if (down) {
    mouse.device_buttons |= mask;
    mouse.device_pressed |= mask;
  } else {
    mouse.device_buttons &= ~mask;
  }
}

int HeldButtons() {
  return mouse.present ? mouse.script_buttons | mouse.device_buttons : 0;
}

bool ClickPending() {
  return mouse.click_buttons != 0;
}

bool CursorShown() {
  return mouse.cursor;
}

}  // namespace detail

}  // namespace kelpy::host
