/*
 * Exercises the kit through the host rather than through its own state alone. The tests draw with
 * the Gfx calls, then judge what comes out on the host's side: a snapshot read back from disk, a
 * recording, the clock or the mouse. Tests that need other host options call StartKit with them
 * before they draw.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "host/host.h"
#include "support/gif_read.h"
#include "support/kit_only.h"
#include "support/run.h"

namespace kelpy {
namespace {

class KitOnHost : public testing::KitOnlyTest {
 protected:
  testing::Snapshot Snap() {
    EXPECT_TRUE(host::WriteSnapshot("frame.png"));
    return testing::ReadSnapshot(dir_ / "frame.png");
  }
};

TEST_F(KitOnHost, TheFrameIsPageZeroInTheColoursShownNow) {
  GfxSetMode(16);
  GfxSetColor(4);
  // Columns 10 to 19 and rows 20 to 29, so 10 * 10 = 100 pixels. GfxRect takes both columns first,
  // while Count takes left, top, right, bottom.
  GfxRect(10, 19, 20, 29);
  // Page 1 is filled completely with 9, so a frame taken from the active page would hold no pixel
  // of colour 4.
  GfxSetPage(1);
  GfxSetColor(9);
  GfxRect(0, 639, 0, 349);
  GfxSetPalette(4, 63);
  testing::Snapshot snap = Snap();
  ASSERT_EQ(snap.width, 640);
  ASSERT_EQ(snap.height, 350);
  EXPECT_EQ(snap.Count(10, 20, 19, 29, 4), 100);
  EXPECT_EQ(snap.Count(0, 0, 639, 349, 4), 100);
  EXPECT_EQ(snap.palette[4], 0xFFFFFFu) << "a palette change recolours what is on the screen";
  EXPECT_NEAR(snap.pixel_aspect, 1.3714, 0.01);

  GfxSetMode(20);
  GfxSetRgb(7, 63, 0, 0);
  snap = Snap();
  EXPECT_EQ(snap.width, 320);
  EXPECT_EQ(snap.palette[7], 0xFF0000u);
}

TEST_F(KitOnHost, DissolveSetsEveryPixelInVisibleSteps) {
  struct Case {
    Display display;
    int mode, colour;
  };
  for (const Case& c : {Case{Display::Svga, 4, 2}, Case{Display::Svga, 16, 13}, Case{Display::Svga, 18, 5},
                        Case{Display::Svga, 25, 77}, Case{Display::Hercules, 11, 1}}) {
    GfxSetDisplay(c.display);
    GfxSetMode(c.mode);
    GfxSetColor(c.colour);
    const uint32_t start = host::Now();
    GfxDissolve(3);
    // A dissolve has 64 steps, each waiting the given time: 64 * 3 = 192 on the host's clock,
    // whatever the page size.
    EXPECT_EQ(host::Now() - start, 64u * 3u) << "mode " << c.mode;
    for (uint8_t pixel : gfx::State().pages[0].Pixels()) ASSERT_EQ(pixel, c.colour) << "mode " << c.mode;
  }
  GfxSetDisplay(Display::Svga);
}

// The display shows each step as it is drawn, not only the first: the recording has one frame per step.
TEST_F(KitOnHost, EveryStepOfADissolveIsShown) {
  StartKit({.record = "dissolve.gif"});
  GfxSetColor(13);
  GfxDissolve(20);
  host::Stop();
  const testing::Recording gif = testing::ReadRecording(dir_ / "dissolve.gif");
  ASSERT_EQ(gif.images.size(), 64u);
  // GIF delays count hundredths of a second, so a step of 20 ms is recorded as 2.
  EXPECT_EQ(gif.TotalDelay(), 64 * 2);
}

TEST_F(KitOnHost, MouseGoesThroughTheHost) {
  GfxSetMode(18);
  EXPECT_EQ(MouseInit(), 3);
  MouseMoveTo(123, 45);
  int x = 0, y = 0, buttons = -1;
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(buttons, 0);
}

TEST_F(KitOnHost, WithoutAMouseMouseInitGivesNoButtons) {
  StartKit({.no_mouse = true});
  EXPECT_EQ(MouseInit(), 0);
}

// Halfway through, half the page has the colour, spread over all of it rather than swept from one side.
TEST_F(KitOnHost, ADissolveIsScatteredOverThePageAtEveryStep) {
  // The dissolve takes 64 * 3 = 192, so a snapshot after 96 falls at its middle.
  testing::WriteFile(dir_ / "events.txt", "wait 96\nsnap half.png\n");
  StartKit({.events_file = "events.txt"});
  GfxSetMode(16);
  GfxSetColor(13);
  GfxDissolve(3);
  const testing::Snapshot half = testing::ReadSnapshot(dir_ / "half.png");
  for (int band = 0; band < 4; ++band) {
    // Integer division gives rows 0-86, 87-174, 175-261 and 262-349, with no gap or overlap.
    const int top = band * 350 / 4, bottom = (band + 1) * 350 / 4 - 1;
    for (const auto& [left, right] : {std::pair{0, 319}, std::pair{320, 639}}) {
      const int area = (right - left + 1) * (bottom - top + 1);
      const int dissolved = half.Count(left, top, right, bottom, 13);
      EXPECT_GT(dissolved, area * 2 / 5) << "band " << band << " from column " << left;
      EXPECT_LT(dissolved, area * 3 / 5) << "band " << band << " from column " << left;
    }
  }
}

}  // namespace
}  // namespace kelpy
