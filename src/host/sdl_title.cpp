// The window's title. SDL hands an X server's older title property the bytes of the current locale's
// text, and leaves the UTF-8 property alone when the locale cannot hold every character (the "C"
// locale and an em dash); so on X both are set here, as UTF-8 text marked as such.
#include "host/sdl_parts.h"

// After the backend's own header: the X headers it brings define None, Status and the like.
#include <SDL_syswm.h>

namespace kelpy::host::detail {

void SetWindowTitle(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
#if defined(SDL_VIDEO_DRIVER_X11)
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return;
  Display* display = info.info.x11.display;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  for (const char* property : {"_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON_NAME", "WM_ICON_NAME"})
    XChangeProperty(display, info.info.x11.window, XInternAtom(display, property, False), utf8, 8,
                    PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
  XFlush(display);
#endif
}

}  // namespace kelpy::host::detail
