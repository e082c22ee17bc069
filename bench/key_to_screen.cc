// Key-to-screen latency of a window: presses a key through XTest and waits for the window's next
// damage, again and again; prints each latency in microseconds, one a line.
//   key_to_screen WINDOW_ID KEYSYM COUNT
// Built and run by bench/window_latency.sh; not part of the project's build (it needs the XTest and
// Damage libraries, which nothing else does).
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/extensions/Xdamage.h>
#include <poll.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

// Waits up to `ms` for the window's next damage; false when none came.
bool AwaitDamage(Display* display, int damage_event, int ms) {
  const auto until = Clock::now() + std::chrono::milliseconds(ms);
  for (;;) {
    while (XPending(display)) {
      XEvent event;
      XNextEvent(display, &event);
      if (event.type == damage_event + XDamageNotify) return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
    if (left <= 0) return false;
    pollfd fd{ConnectionNumber(display), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

// Drops damage already reported, so the next one is the key's; a window that never stops changing is
// given a second.
void Settle(Display* display, int damage_event, Damage damage) {
  const auto until = Clock::now() + std::chrono::seconds(1);
  while (AwaitDamage(display, damage_event, 150) && Clock::now() < until)
    XDamageSubtract(display, damage, None, None);
  XDamageSubtract(display, damage, None, None);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    std::fprintf(stderr, "usage: key_to_screen WINDOW_ID KEYSYM COUNT\n");
    return 2;
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) {
    std::fprintf(stderr, "key_to_screen: no display\n");
    return 1;
  }
  int damage_event = 0, damage_error = 0, xtest_event = 0, xtest_error = 0, major = 0, minor = 0;
  if (!XDamageQueryExtension(display, &damage_event, &damage_error) ||
      !XTestQueryExtension(display, &xtest_event, &xtest_error, &major, &minor)) {
    std::fprintf(stderr, "key_to_screen: the X server lacks DAMAGE or XTEST\n");
    return 1;
  }
  const Window window = std::strtoul(argv[1], nullptr, 0);
  const KeyCode key = XKeysymToKeycode(display, XStringToKeysym(argv[2]));
  const int count = std::atoi(argv[3]);
  const Damage damage = XDamageCreate(display, window, XDamageReportNonEmpty);
  XSetInputFocus(display, window, RevertToParent, CurrentTime);
  XSync(display, False);
  std::mt19937 random(12345);
  std::uniform_int_distribution<int> gap(20, 60);
  for (int i = 0; i < count; ++i) {
    Settle(display, damage_event, damage);
    // A pause of no fixed length, so presses fall anywhere in the display's frame.
    std::this_thread::sleep_for(std::chrono::milliseconds(gap(random)));
    const auto pressed = Clock::now();
    XTestFakeKeyEvent(display, key, True, CurrentTime);
    XTestFakeKeyEvent(display, key, False, CurrentTime);
    XFlush(display);
    if (!AwaitDamage(display, damage_event, 2000)) {
      std::fprintf(stderr, "key_to_screen: press %d changed nothing on the screen\n", i + 1);
      return 1;
    }
    const auto shown = Clock::now();
    XDamageSubtract(display, damage, None, None);
    std::printf("%lld\n",
                static_cast<long long>(
                    std::chrono::duration_cast<std::chrono::microseconds>(shown - pressed).count()));
  }
  XDamageDestroy(display, damage);
  XCloseDisplay(display);
  return 0;
}
