// For the interaction tests: the shared headless kit on a chosen display, with or without a mouse,
// optionally driven by an event script, and whole-screen captures to compare what interface drawing
// leaves behind.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy::testing {

struct Screen {
  int width = 0;
  std::vector<uint8_t> pixels;
  int At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  bool operator==(const Screen&) const = default;
};

inline Screen Capture() {
  Screen screen;
  screen.width = GfxMaxX() + 1;
  for (int y = 0; y <= GfxMaxY(); ++y)
    for (int x = 0; x <= GfxMaxX(); ++x) screen.pixels.push_back(static_cast<uint8_t>(GfxGetPixel(x, y)));
  return screen;
}

// Colours 1..13 in a pattern that differs between neighbours, so a pixel put back in the wrong place shows.
inline int PatternColour(int x, int y) {
  return (x * 3 + y * 5) % 13 + 1;
}

inline void FillPattern() {
  for (int y = 0; y <= GfxMaxY(); ++y)
    for (int x = 0; x <= GfxMaxX(); ++x) {
      GfxSetColor(PatternColour(x, y));
      GfxPoint(x, y);
    }
  GfxSetColor(ScriptColour);
}

struct HostSetup {
  Display display = Display::Svga;
  bool no_mouse = false;
  std::string events;  // an event script; empty: none
  HostSetup On(Display other) const { return HostSetup{other, no_mouse, events}; }
};

inline HostSetup WithMouse(std::string events = {}) {
  return HostSetup{Display::Svga, false, std::move(events)};
}
inline HostSetup NoMouse(std::string events = {}) {
  return HostSetup{Display::Svga, true, std::move(events)};
}

// The shared headless kit, started again as a test needs it, with no box open and no status band held
// from an earlier test; whatever a test leaves open is closed after it.
class InteractionTest : public HeadlessKitTest {
 protected:
  void Start(const HostSetup& setup, int mode) {
    std::string events_file;
    if (!setup.events.empty()) {
      events_file = "events.txt";
      WriteFile(dir_ / events_file, setup.events);
    }
    StartKit(
        {.mode = mode, .display = setup.display, .no_mouse = setup.no_mouse, .events_file = events_file});
    ClearMessage();
  }
  void TearDown() override {
    while (MessageBox.BoxDepth > 0) CloseMessageBox();
    DiscardStatusBar();
    HeadlessKitTest::TearDown();
  }
};

}  // namespace kelpy::testing
