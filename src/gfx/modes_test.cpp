/*
 * Checks the mode table, what each display offers, the reset on a mode change, the clearing and
 * copying of pages, and the serial that tells the host of a new frame. The tests go through the
 * public Gfx calls and look into State() for what those do not tell. The kit is one object for the
 * whole process, so a display or mode set by one test is still there for the next; the tests
 * therefore set what they need first, and those that choose another display go back to Svga.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"
#include "picture_files.h"
#include "support/test_pictures.h"

namespace kelpy {
namespace {

// Expected values written out by hand, so that a slip in the kit's own table shows up here.
struct ModeCase {
  int mode, width, height, colours, pages, unit;
  double aspect;
};

class ModeTable : public ::testing::TestWithParam<ModeCase> {
 protected:
  void SetUp() override { GfxSetDisplay(Display::Svga); }
  void TearDown() override { GfxSetDisplay(Display::Svga); }
};

TEST_P(ModeTable, SizesColoursPagesAndUnits) {
  const ModeCase c = GetParam();
  // Hercules is the only display that offers mode 11; under Svga the call below would be refused
  // and the old mode kept.
  if (c.mode == 11) GfxSetDisplay(Display::Hercules);
  GfxSetMode(c.mode);
  ASSERT_EQ(GfxGetMode(), c.mode);
  EXPECT_EQ(GfxMaxX(), c.width - 1);
  EXPECT_EQ(GfxMaxY(), c.height - 1);
  const gfx::ModeInfo& info = *gfx::State().info;
  EXPECT_EQ(info.colours, c.colours);
  EXPECT_EQ(info.pages, c.pages);
  // The pages must really be there after the change, not just be counted in the table.
  EXPECT_EQ(static_cast<int>(gfx::State().pages.size()), c.pages);
  EXPECT_EQ(info.pixels_per_unit, c.unit);
  EXPECT_DOUBLE_EQ(info.pixel_aspect, c.aspect);
  // The argument is the highest page number wanted, so a mode with c.pages pages accepts c.pages -
  // 1 and refuses c.pages.
  EXPECT_EQ(GfxTestMode(c.mode, c.pages - 1), 1);
  EXPECT_EQ(GfxTestMode(c.mode, c.pages), 0);
}

// The graphics modes only; text modes 3 and 7 are left out. The aspect times the height gives a
// 4:3 picture: in mode 16, 350 * 1.3714 is about 480 against a width of 640.
INSTANTIATE_TEST_SUITE_P(
    Modes, ModeTable,
    ::testing::Values(ModeCase{4, 320, 200, 4, 1, 4, 1.2}, ModeCase{6, 640, 200, 2, 1, 8, 2.4},
                      ModeCase{11, 720, 348, 2, 2, 8, 1.5517}, ModeCase{14, 640, 200, 16, 4, 2, 2.4},
                      ModeCase{16, 640, 350, 16, 2, 2, 1.3714}, ModeCase{18, 640, 480, 16, 1, 2, 1.0},
                      ModeCase{20, 320, 200, 256, 1, 1, 1.2}, ModeCase{23, 320, 480, 256, 1, 1, 0.5},
                      ModeCase{25, 640, 480, 256, 2, 1, 1.0}));

TEST(Displays, OfferTheirAdaptersModes) {
  struct Case {
    Display display;
    std::array<int, 11> offered;  // by mode 3, 7, 4, 6, 11, 14, 16, 18, 20, 23, 25
  };
  const std::array<int, 11> modes = {3, 7, 4, 6, 11, 14, 16, 18, 20, 23, 25};
  const Case cases[] = {
      {Display::Svga, {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 1}},
      {Display::Vga, {1, 0, 1, 1, 0, 1, 1, 1, 1, 1, 0}},
      {Display::Ega, {1, 0, 1, 1, 0, 1, 1, 0, 0, 0, 0}},
      {Display::Cga, {1, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0}},
      {Display::Hercules, {0, 1, 0, 0, 1, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    GfxSetDisplay(c.display);
    for (size_t i = 0; i < modes.size(); ++i) {
      // Asks for page 0, which each of these modes has, so the answer depends on the display
      // alone.
      EXPECT_EQ(GfxTestMode(modes[i], 0), c.offered[i])
          << "display " << int(c.display) << " mode " << modes[i];
    }
    EXPECT_EQ(GfxSvgaInit(1), c.display == Display::Svga ? 1 : 0);
  }
  GfxSetDisplay(Display::Svga);
}

TEST(SetMode, RefusesModesTheDisplayLacksAndUnknownOnes) {
  GfxSetDisplay(Display::Ega);
  GfxSetMode(16);
  GfxSetColor(5);
  // Two different refusals: mode 18 is known but not offered by Ega, and 99 is in no table. Colour
  // 5 surviving both shows that no mode was entered, since entering one sets the colour to 0.
  GfxSetMode(18);
  GfxSetMode(99);
  EXPECT_EQ(GfxGetMode(), 16);
  EXPECT_EQ(GfxGetColor(), 5);
  GfxSetDisplay(Display::Svga);
}

TEST(SetMode, ResetsTheDrawingStateAndClearsEveryPage) {
  GfxSetDisplay(Display::Svga);
  // Naming the current mode and passing -1 must reset alike, so each pass first spoils the whole
  // state again.
  for (int mode : {16, -1}) {
    GfxSetMode(16);
    GfxSetColor(9);
    GfxMove(30, 40);
    GfxJustify(1, 1);
    GfxSetBoxDepth(3, 4);
    GfxSetPage(1);
    // Lands at index 1 * 640 + 1 = 641 of page 1, the byte read at the end of the pass.
    GfxPoint(1, 1);
    GfxSetPalette(2, 7);
    GfxSetMode(mode);
    EXPECT_EQ(GfxGetMode(), 16);
    EXPECT_EQ(GfxGetColor(), 0);
    EXPECT_EQ(GfxGetX(), 0);
    EXPECT_EQ(GfxGetY(), 0);
    EXPECT_EQ(GfxGetPage(), 0);
    const gfx::Kit& kit = gfx::State();
    EXPECT_EQ(kit.justify_h, -1);
    EXPECT_EQ(kit.justify_v, -1);
    EXPECT_EQ(kit.box_rows, 1);
    EXPECT_EQ(kit.box_columns, 1);
    EXPECT_EQ(kit.palette[2], 2);
    EXPECT_EQ(kit.pages[1][641], 0);
  }
}

TEST(Pages, SwitchAndCopyOnlyPagesThatExist) {
  GfxSetDisplay(Display::Svga);
  GfxSetMode(16);
  GfxSetColor(4);
  GfxPoint(10, 10);
  GfxCopyPage(0, 1);
  // Mode 16 has pages 0 and 1 only, so this copy, the next one and both page changes after them
  // must be ignored.
  GfxCopyPage(0, 2);
  GfxCopyPage(5, 0);
  GfxSetPage(2);
  EXPECT_EQ(GfxGetPage(), 0);
  GfxSetPage(-1);
  EXPECT_EQ(GfxGetPage(), 0);
  GfxSetPage(1);
  EXPECT_EQ(GfxGetPage(), 1);
  EXPECT_EQ(GfxGetPixel(10, 10), 4);
  // Clears page 1 alone. The point still on page 0 afterwards shows that the copy has its own
  // pixels.
  GfxErase();
  EXPECT_EQ(GfxGetPixel(10, 10), 0);
  GfxSetPage(0);
  EXPECT_EQ(GfxGetPixel(10, 10), 4);
}

// A clear leaves out only what nothing has written since the page was last clear, whichever way the
// writing came: a primitive (some say which rows they write), a copy from a drawn page, text, a block,
// or rows of a larger mode that a smaller one does not show.
TEST(Pages, EraseAndModeChangeClearEveryPageThatWasWritten) {
  // Reads through Pixels(), which does not mark a page as written; a check that did would make the
  // next clear wipe everything and hide a missed range.
  auto all_clear = [] {
    for (const gfx::Page& page : gfx::State().pages) {
      for (uint8_t pixel : page.Pixels()) {
        if (pixel != 0) return false;
      }
    }
    return true;
  };
  struct Case {
    const char* what;
    void (*draw)();
    void (*clear)();
  };
  // Each case writes by another route, and its `clear` must leave all pages of the mode then
  // current at 0. In the double erase, the second must find a point written after the first had
  // cleared the page. In the copy case page 0 is erased while drawing, so only the copied pixels
  // on page 1 are left to clear.
  const Case cases[] = {
      {"point, erase", [] { GfxPoint(3, 3); }, [] { GfxErase(); }},
      {"point, erase twice", [] { GfxPoint(3, 3); }, [] { GfxErase(), GfxPoint(4, 4), GfxErase(); }},
      {"filled rectangle on page 1, erase there", [] { GfxSetPage(1), GfxClipRect(0, 639, 0, 349); },
       [] { GfxErase(), GfxSetPage(0); }},
      {"text, same mode again", [] { GfxMove(20, 20), GfxText("AB", 2); }, [] { GfxSetMode(-1); }},
      {"copy of a drawn page onto a clear one", [] { GfxPoint(5, 5), GfxCopyPage(0, 1), GfxErase(); },
       [] { GfxSetPage(1), GfxErase(), GfxSetPage(0); }},
      {"page 1 drawn, mode set again", [] { GfxSetPage(1), GfxPoint(7, 7); }, [] { GfxSetMode(16); }},
      {"page 1 drawn, another mode", [] { GfxSetPage(1), GfxPoint(7, 7); }, [] { GfxSetMode(25); }},
      {"text, erase", [] { GfxMove(20, 340), GfxText("AB", 2); }, [] { GfxErase(); }},
      {"outlined box in xor, erase", [] { GfxXorBox(30, 90, 200, 260); }, [] { GfxErase(); }},
      {"a block taken from the top and put lower, erase",
       [] {
         GfxRect(0, 639, 0, 9);
         std::vector<uint8_t> band(GfxImageSize(640, 10));
         GfxMove(0, 9);
         // The width is given in the mode's units: mode 16 has 2 pixels to a unit, so 640 pixels
         // are 320.
         GfxGetImage(band, 640 / gfx::State().info->pixels_per_unit, 10);
         // Leaves the page blank, so the rows to clear later come from GfxPutImage alone.
         GfxErase();
         GfxMove(0, 300);
         GfxPutImage(band, 640 / gfx::State().info->pixels_per_unit, 10);
       },
       [] { GfxErase(); }},
      {"rows drawn at the foot of a taller mode, a shorter mode, the taller again",
       [] {
         // Row 470 of mode 18 starts at byte 470 * 640 = 300800, past the 640 * 350 = 224000 bytes
         // of mode 16. Those bytes would show again in mode 18 if the change to mode 16 cleared
         // only its own size.
         GfxSetMode(18), GfxSetColor(9), GfxRect(0, 639, 470, 479), GfxSetMode(16), GfxSetColor(9),
             GfxPoint(1, 1);
       },
       [] { GfxSetMode(18); }},
  };
  GfxSetDisplay(Display::Svga);
  for (const Case& c : cases) {
    GfxSetMode(16);
    // Must follow GfxSetMode, which sets the colour to 0; points drawn in 0 would leave nothing to
    // clear.
    GfxSetColor(9);
    c.draw();
    // Without a written pixel the check after the clear would pass for no reason.
    ASSERT_FALSE(all_clear()) << c.what;
    c.clear();
    EXPECT_TRUE(all_clear()) << c.what;
  }
}

TEST(TextModes, DrawNothing) {
  GfxSetDisplay(Display::Svga);
  GfxSetMode(3);
  GfxSetColor(15);
  GfxPoint(5, 5);
  GfxRect(0, 100, 0, 100);
  GfxMove(50, 50);
  GfxCircle(20);
  GfxPaint(1, 1);
  GfxText("AB", 2);
  EXPECT_EQ(GfxGetPixel(5, 5), 0);
  EXPECT_EQ(GfxMaxX(), 639);
  EXPECT_EQ(GfxMaxY(), 399);
  // The page is read directly as well, since GfxGetPixel looked at one place only.
  for (uint8_t pixel : gfx::State().pages[0].Pixels()) ASSERT_EQ(pixel, 0);
}

}  // namespace
}  // namespace kelpy

namespace kelpy {
namespace {

uint64_t ShownSerial() {
  return gfx::State().serial;
}

// Made on first use, which is the "block get" step in mode 16. The 8 units passed there, at 2
// pixels each, are the 16 columns asked for here.
std::vector<uint8_t>& Block() {
  static std::vector<uint8_t> block(GfxImageSize(16, 8), 7);
  return block;
}

const std::vector<uint8_t>& Picture() {
  static const std::vector<uint8_t> bytes =
      pictures::EncodePcx(gfx::testing::PatternImage(20, 10, 16), {.bits = 4});
  return bytes;
}

TEST(FrameSerial, MovesOnDrawingColoursAndModesButNotOnReads) {
  GfxSetDisplay(Display::Svga);
  GfxSetMode(16);
  struct Step {
    const char* what;
    void (*run)();
    bool changes;
  };
  // The order matters, as each step works on what the earlier ones left: the line starts from the
  // position set in the first step, and the second fill changes nothing only because the first has
  // just filled that region.
  const Step steps[] = {
      {"point",
       [] {
         GfxSetColor(5);
         GfxMove(3, 3);
         GfxPoint(3, 3);
       },
       true},
      {"read", [] { (void)GfxGetPixel(3, 3); }, false},
      {"palette", [] { GfxSetPalette(1, 9); }, true},
      {"dac", [] { GfxSetRgb(1, 1, 2, 3); }, true},
      {"page copy", [] { GfxCopyPage(0, 1); }, true},
      {"page copy onto itself", [] { GfxCopyPage(1, 1); }, false},
      {"line", [] { GfxDrawTo(200, 100); }, true},
      {"ellipse", [] { GfxEllipse(30, 20); }, true},
      {"text", [] { GfxText("A", 1); }, true},
      {"xor box", [] { GfxXorBox(10, 50, 10, 50); }, true},
      {"fill", [] { GfxPaint(300, 300); }, true},
      {"fill of a region already in the colour", [] { GfxPaint(300, 300); }, false},
      {"block get", [] { GfxGetImage(Block(), 8, 8); }, false},
      {"block put", [] { GfxPutImage(Block(), 8, 8); }, true},
      {"mirrored block", [] { GfxFlipImage(Block(), 8, 8); }, true},
      {"picture", [] { gfx::ShowPictureBytes(Picture(), 0, gfx::DecodePcx); }, true},
      {"mode", [] { GfxSetMode(18); }, true},
  };
  for (const Step& step : steps) {
    const uint64_t before = ShownSerial();
    step.run();
    // Only whether the serial moved counts, not by how much, so a primitive may mark several
    // changes.
    EXPECT_EQ(ShownSerial() != before, step.changes) << step.what;
  }
}

}  // namespace
}  // namespace kelpy
