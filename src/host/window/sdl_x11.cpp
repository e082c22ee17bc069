// What the window asks of an X server itself, where SDL's own way does more than asked.
#include "host/window/sdl_parts.h"

// After the backend's own header: the X headers it brings define None, Status and the like.
#include <SDL_syswm.h>

namespace kelpy::host::detail {

#if defined(SDL_VIDEO_DRIVER_X11)

namespace {

bool X11Window(SDL_Window* window, Display*& display, ::Window& xwindow) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (!SDL_GetWindowWMInfo(window, &info) || info.subsystem != SDL_SYSWM_X11) return false;
  display = info.info.x11.display;
  xwindow = info.info.x11.window;
  return true;
}

}  // namespace

// SDL hands the older title property the bytes of the current locale's text, and leaves the UTF-8
// property alone when the locale cannot hold every character (the "C" locale and an em dash); so both
// are set here, as UTF-8 text marked as such.
void SetWindowTitle(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return;
  const Atom utf8 = XInternAtom(display, "UTF8_STRING", False);
  for (const char* property : {"_NET_WM_NAME", "WM_NAME", "_NET_WM_ICON_NAME", "WM_ICON_NAME"})
    XChangeProperty(display, xwindow, XInternAtom(display, property, False), utf8, 8, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(title.data()), static_cast<int>(title.size()));
  XFlush(display);
}

// SDL's own fullscreen change puts the system pointer back at its old place in the window, which is
// another place on the desktop; the window manager's, asked for here, moves nothing.
bool SetFullscreenByWindowManager(SDL_Window* window, bool fullscreen) {
  Display* display = nullptr;
  ::Window xwindow = 0;
  if (!X11Window(window, display, xwindow)) return false;
  XEvent event{};
  event.xclient.type = ClientMessage;
  event.xclient.window = xwindow;
  event.xclient.message_type = XInternAtom(display, "_NET_WM_STATE", False);
  event.xclient.format = 32;
  event.xclient.data.l[0] = fullscreen ? 1 : 0;  // _NET_WM_STATE_ADD, _NET_WM_STATE_REMOVE
  event.xclient.data.l[1] = static_cast<long>(XInternAtom(display, "_NET_WM_STATE_FULLSCREEN", False));
  event.xclient.data.l[3] = 1;  // asked for by an application
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
             &event);
  XFlush(display);
  return true;
}

#else

void SetWindowTitle(SDL_Window* window, const std::string& title) {
  SDL_SetWindowTitle(window, title.c_str());
}

bool SetFullscreenByWindowManager(SDL_Window*, bool) {
  return false;
}

#endif

}  // namespace kelpy::host::detail
