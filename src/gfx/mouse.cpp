// The mouse driver's calls, answered by the host's mouse.
#include "gfx/kit.h"
#include "host/host.h"

namespace kelpy {

void MouseRelease() {
  MouseShow(0);
}

int MouseInit() {
  return host::MousePresent() ? 3 : 0;
}

void MouseMoveTo(int x, int y) {
  host::WarpMouse(x, y);
}

void MouseState(int& x, int& y, int& buttons) {
  host::GetMouse(x, y, buttons);
}

void MouseShow(int on) {
  gfx::State().mouse_shown = on != 0;
  host::ShowCursor(on != 0);
}

}  // namespace kelpy
