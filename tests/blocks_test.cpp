// Blocks, wipes and pages in a screen played headless in mode 16 (640 x 350), judged by snapshots.
#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// A block of colour 4 with top-left 10, 10 and bottom-right 110, 60, colour 6 just inside its top-left
// corner and colour 2 at its lower-left corner.
const std::string kMarkedBlock = ScreenFile({"O4", "RF10 10 110 60", "O6", "P11 11", "O2", "P10 60"});

// Copy, move and flip of the marked block: the pixels that show where each put it.
TEST(Blocks, CopyMoveAndFlipPutTheBlockWhereTheySay) {
  struct Probe {
    int x, y;
    uint8_t colour;
    const char* what;
  };
  struct Case {
    const char* line;
    std::vector<Probe> probes;
    int source_in_colour_6;  // pixels of the source rectangle 10..110 x 10..60 in colour 6
  };
  // Destinations name the block's lower-left corner. From 10 10 110 60 to 200 150 the shift is 190
  // across and 90 down, so the mark at 11, 11 lands on 201, 101 and the corner at 10, 60 on 200,
  // 150. Source row 10 would land on row 100, which must stay 0. The flip sends column x to 119 -
  // x: 10 to 109 and 11 to 108.
  const Case cases[] = {
      {"KC10 10 110 60 200 150",
       {{200, 150, 2, "the lower-left corner at the destination"},
        {201, 101, 6, "the pixel inside the top-left corner"},
        {299, 101, 4, "top right: 100 pixels wide, 50 rows high"},
        {250, 100, 0, "nothing above the 50 rows"},
        {200, 151, 0, "nothing below the corner"},
        {11, 11, 6, "the source stays"}},
       1},
      {"KV10 10 110 60 200 150",
       {{200, 150, 2, "the lower-left corner at the destination"},
        {201, 101, 6, "the pixel inside the top-left corner"},
        {250, 120, 4, "the block's colour"}},
       101 * 51},  // the source filled with the colour inside its corner
      {"KF10 10 110 60",
       {{109, 60, 2, "the lower-left corner went to the right"},
        {108, 11, 6, "and the top-left one"},
        {10, 60, 4, "the block's colour at the left"},
        {11, 11, 4, "where the mark was"}},
       1},
  };
  for (const Case& c : cases) {
    const auto snap = PlayScreen(kMarkedBlock + ScreenFile({c.line})).Snap();
    ASSERT_FALSE(snap.pixels.empty()) << c.line;
    for (const Probe& p : c.probes) EXPECT_EQ(snap.At(p.x, p.y), p.colour) << c.line << ": " << p.what;
    // Both corners count as inside, so a fully filled source is 101 * 51 = 5151 pixels. Copy and
    // flip leave the single mark somewhere in that rectangle.
    EXPECT_EQ(snap.Count(10, 10, 110, 60, 6), c.source_in_colour_6) << c.line;
  }
}

// Here the block's upper-left corner follows the path: from 10, 10 to 40, 20 the mark moves from
// 11, 11 to 41, 21. Column 60 keeps colour 1, so the block ends at column 59. The probe at 35, 25
// lies under the block's stop at 30 20, while 15, 15 lies outside every stop and so shows the
// fill.
TEST(Blocks, AnimationLeavesTheBlockAtTheEndOfItsPath) {
  const auto snap =
      PlayScreen(ScreenFile({"O1", "RF0 0 200 100", "O4", "RF10 10 30 30", "O6", "P11 11", "KA10 10 30 30 20",
                             "20 20", "30 20", "40 20", "", "O9", "RF600 300 610 310"}))
          .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(41, 21), 6) << "the block's inner corner";
  EXPECT_EQ(snap.At(50, 30), 4);
  EXPECT_EQ(snap.At(59, 40), 4);
  EXPECT_EQ(snap.At(35, 25), 1) << "the places it passed get their background back";
  EXPECT_EQ(snap.At(60, 30), 1);
  EXPECT_EQ(snap.At(15, 15), 6) << "its start keeps the fill";
  EXPECT_EQ(snap.At(605, 305), 9) << "the empty line ends the path; the screen goes on";
}

// Source columns 10 + c, rows 10..60, in colour 1 + c mod 15.
std::string ColumnStripes() {
  std::string text;
  // Colour 0 is left out, so no stripe can pass for background: c = 14 gives colour 15 and c = 15
  // starts again at 1. Neighbouring columns differ, which exposes a scale that is off by one.
  for (int c = 0; c <= 50; ++c)
    text += ScreenFile({"O" + std::to_string(1 + c % 15),
                        "L" + std::to_string(10 + c) + " 10 " + std::to_string(10 + c) + " 60"});
  return text;
}

// Stretching a difference of 50 to 100 makes destination column c read source column c * 0.5, with
// halves rounded up. Column 1 gives 0.5, so source 1 and colour 2; column 3 gives 1.5, so source 2
// and colour 3.
TEST(Blocks, ScaleStretchesByNearestNeighbour) {
  const auto snap = PlayScreen(ColumnStripes() + ScreenFile({"KZ10 10 60 60 100 100 200 200"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(101, 150), 2) << "column 1 from source column 1";
  EXPECT_EQ(snap.At(103, 150), 3) << "column 3 from source column 2";
  // Both ends are included, 101 columns: c = 100 reads source column 50, colour 1 + 50 mod 15 = 6.
  // Rows 100 and 200 are the target's first and last.
  for (int c = 0; c <= 100; ++c) {
    const int source = static_cast<int>(std::lround(c * 0.5));
    EXPECT_EQ(snap.At(100 + c, 100), 1 + source % 15) << c;
    EXPECT_EQ(snap.At(100 + c, 200), 1 + source % 15) << c;
  }
  EXPECT_EQ(snap.At(201, 150), 0);
  EXPECT_EQ(snap.At(150, 201), 0);
}

TEST(Blocks, ScaleWithEqualDifferencesCopies) {
  const auto snap = PlayScreen(ColumnStripes() + ScreenFile({"KZ10 10 60 60 300 20 350 70"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // The target lies 290 columns right and 10 rows down, so its row 45 is row 35 of the source.
  for (int c = 0; c <= 50; ++c) EXPECT_EQ(snap.At(300 + c, 45), snap.At(10 + c, 35)) << c;
}

TEST(Blocks, ScaleBeyondTwoHundredPixels) {
  // 301 columns in stripes of colour 1 + (column div 10) mod 15, doubled across.
  std::string screen;
  // 31 stripes of 10 columns reach column 309, enough for the source's last column, 300.
  for (int s = 0; s < 31; ++s)
    screen += ScreenFile({"O" + std::to_string(1 + s % 15),
                          "RF" + std::to_string(10 * s) + " 0 " + std::to_string(10 * s + 9) + " 20"});
  const auto snap = PlayScreen(screen + ScreenFile({"KZ0 0 300 20 0 100 600 140"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // Steps of 7 hit odd columns too, where the rounding matters: column 119 gives 59.5, hence
  // source 60 and colour 7, while rounding down would give colour 6.
  for (int c = 0; c <= 600; c += 7) {
    const int source = static_cast<int>(std::lround(c * 0.5));
    EXPECT_EQ(snap.At(c, 120), 1 + (source / 10) % 15) << c;
  }
}

TEST(Blocks, ScaleToAZeroWidthTakesTheFirstColumn) {
  const auto snap =
      PlayScreen(ColumnStripes() + ScreenFile({"KZ10 10 60 60 300 10 300 60", "KZ10 10 60 60 400 10 450 10"}))
          .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // The first command's target is column 300 alone, rows 10 to 60: 51 pixels in the first stripe's
  // colour. The second has no height instead, and leaves one row of 51 stripes with row 11 still
  // empty.
  EXPECT_EQ(snap.Count(300, 10, 300, 60, 1), 51);
  EXPECT_EQ(snap.Count(301, 10, 301, 60, 0), 51);
  for (int c = 0; c <= 50; ++c) EXPECT_EQ(snap.At(400 + c, 10), 1 + c % 15) << c;
  EXPECT_EQ(snap.Count(400, 11, 450, 11, 0), 51);
}

TEST(Blocks, AbsurdScalesDrawNothingAndTheScreenGoesOn) {
  const auto snap = PlayScreen(ScreenFile({"O4", "RF0 0 100 100", "KZ0 0 30000 30000 0 0 32000 32000",
                                           "KZ0 0 100 100 300 300 200 200", "KZ100 100 0 0 300 100 400 200",
                                           "O9", "RF600 300 610 310"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // Columns 101 to 639 by rows 0 to 299 lie right of the filled square and above the closing
  // rectangle, so nothing may have touched them. The second command has its target's corners
  // reversed, the third its source's.
  EXPECT_EQ(snap.Count(101, 0, 639, 299, 0), 539 * 300);
  EXPECT_EQ(snap.At(605, 305), 9);
}

TEST(Blocks, ABlockOfMoreThan65535BytesCopiesWhole) {
  // 600 x 300 pixels: 90000 bytes even at 4 bits a pixel.
  const auto snap = PlayScreen(ScreenFile({"O2", "RF0 0 600 150", "O3", "RF0 151 600 300", "O5", "P0 300",
                                           "P599 1", "KC0 0 600 300 20 345"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(20, 345), 5) << "lower-left corner";
  EXPECT_EQ(snap.At(619, 46), 5) << "top-right corner";
  // The shift is 20 across and 45 down: rows 1 to 150 land on 46 to 195 and rows 151 to 300 on 196
  // to 345, each half short of its one pixel in colour 5. Source and target overlap, so a copy
  // that read pixels it had already written could spoil these counts.
  EXPECT_EQ(snap.Count(20, 46, 619, 195, 2), 600 * 150 - 1);
  EXPECT_EQ(snap.Count(20, 196, 619, 345, 3), 600 * 150 - 1);
}

// The first copy would cover rows 321 to 370, and the screen ends at row 349. For the other
// commands the test asks that the lines after them still run, which the colour 9 rectangle shows.
TEST(Blocks, BlocksAtTheScreenEdgesClip) {
  const auto snap = PlayScreen(kMarkedBlock + ScreenFile({"KC10 10 110 60 600 370", "KC10 10 110 60 -50 40",
                                                          "KF-50 300 20 400", "KV-20 -20 30 30 620 20", "O9",
                                                          "RF600 300 610 310"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(600, 349), 4) << "a copy hanging off the bottom right keeps its visible part";
  EXPECT_EQ(snap.At(605, 305), 9);
}

// Lines that do nothing, each 98 characters long, to push later lines past the first chunk of the file.
std::string Padding(int lines) {
  std::string text;
  // With its line end each line is 100 bytes, so Padding(150) is 15,000 bytes.
  for (int i = 0; i < lines; ++i) text += " " + std::string(97, '-') + "\r\n";
  return text;
}

TEST(Blocks, LongFilesReadOnAfterBlockCommands) {
  // The commands build on one another: the KZ reads the block that the KC drew, and carries its
  // corner from 200, 150 to 0, 249. Had the KC been lost, that pixel would not be 2.
  const auto snap = PlayScreen(kMarkedBlock + Padding(150) +
                               ScreenFile({"KC10 10 110 60 200 150", "O7", "RF500 10 510 20"}) + Padding(60) +
                               ScreenFile({"KV10 10 110 60 400 150", "KZ200 101 300 150 0 200 100 249", "O9",
                                           "RF600 300 610 310"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(200, 150), 2);
  EXPECT_EQ(snap.At(505, 15), 7);
  EXPECT_EQ(snap.At(400, 150), 2);
  EXPECT_EQ(snap.At(0, 249), 2);
  EXPECT_EQ(snap.At(605, 305), 9);
}

TEST(Blocks, AReplayOverABlockCommandEndsWithAKey) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr",
            kMarkedBlock + ScreenFile({"KC10 10 110 60 200 150", "l", "O9", "RF600 300 610 310"}));
  const auto run = RunHeadless(dir, "wait 300\nkey a\n", {"--screenshot", "end.png", "screen.scr"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "end.png");
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.At(200, 150), 2);
  // The lines after the 'l' draw this rectangle, so its colour shows that the screen got past the
  // replay.
  EXPECT_EQ(snap.At(605, 305), 9);
}

TEST(Wipes, LeftToRightWipesInStripsOfFourColumns) {
  // 160 strips, 100 ms each: half way through, the left part is wiped up to a strip's edge.
  const auto snap = PlayScreen(ScreenFile({"O5", "ww100"}), "wait 8050\nsnap mid.png\n").Snap("mid.png");
  ASSERT_FALSE(snap.pixels.empty());
  // After n strips the wiped width is 4n + 1, about 321 for the 80 strips that fit in 8050 ms. The
  // limits accept 50 to 109 strips, which leaves room for uneven timing.
  int wiped = 0;
  while (wiped < 640 && snap.At(wiped, 175) == 5) ++wiped;
  EXPECT_GT(wiped, 200);
  EXPECT_LT(wiped, 440);
  EXPECT_EQ(wiped % 4, 1) << "each strip is 5 columns, overlapping the next by one";
  // The scan read row 175 alone; these counts show that the edge stands at the same column in
  // every row.
  EXPECT_EQ(snap.Count(0, 0, wiped - 1, 349, 5), wiped * 350);
  EXPECT_EQ(snap.Count(wiped, 0, 639, 349, 0), (640 - wiped) * 350);
}

TEST(Wipes, EachWipeFillsTheScreen) {
  // The 'we' rectangle runs past all four screen edges, so its last step has to cover the whole
  // screen.
  for (const char* wipe : {"ww0", "wc0", "wo0", "ws0", "wf0", "we0 -10 -10 700 400"}) {
    const auto snap = PlayScreen(ScreenFile({"O5", wipe})).Snap();
    ASSERT_FALSE(snap.pixels.empty());
    EXPECT_EQ(snap.Count(0, 0, 639, 349, 5), 640 * 350) << wipe;
  }
}

TEST(Wipes, OpeningStartsFromTheMiddle) {
  struct Case {
    const char* line;
    int x1, y1, x2, y2;  // the first rectangle drawn
  };
  // The first rectangle keeps 49 pixels from every side, one less than half the shorter side of
  // 100. For 100 100 300 200 that gives columns 149 to 251 and rows 149 to 151.
  for (const Case& c : {Case{"we5000 100 100 200 200", 149, 149, 151, 151},
                        Case{"we5000 100 100 300 200", 149, 149, 251, 151},
                        Case{"we5000 100 100 200 300", 149, 149, 151, 251}}) {
    const auto snap = PlayScreen(ScreenFile({"O5", c.line}), "wait 2500\nsnap first.png\n").Snap("first.png");
    ASSERT_FALSE(snap.pixels.empty());
    const int area = (c.x2 - c.x1 + 1) * (c.y2 - c.y1 + 1);
    EXPECT_EQ(snap.Count(c.x1, c.y1, c.x2, c.y2, 5), area) << c.line;
    // The same count over the whole screen means that nothing outside the rectangle is drawn yet.
    EXPECT_EQ(snap.Count(0, 0, 639, 349, 5), area) << c.line;
  }
}

TEST(Pages, TwoSwitchesDrawOnAClearedPageOneAndComeBack) {
  const auto snap = PlayScreen(ScreenFile({"O4", "RF0 0 100 100", "xx", "x", "O9", "RF50 50 300 300", "x",
                                           "O2", "RF400 0 500 100"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // This point lies in both the colour 4 and the colour 9 rectangle, so a 4 here shows that the
  // later one went to another page.
  EXPECT_EQ(snap.At(50, 50), 4);
  EXPECT_EQ(snap.At(200, 200), 0) << "page 1's drawing is not shown";
  EXPECT_EQ(snap.At(450, 50), 2) << "drawing is back on page 0";
}

}  // namespace
}  // namespace kelpy::testing
