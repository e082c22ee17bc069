// The drawing commands of a screen played headless as a single screen, judged by the colour indices
// of the final screenshot (mode 16, 640 x 350, unless the display offers less).
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

// Which of the rows (or columns) from `from` to `to` through a fixed column (or row) are drawn.
std::string Across(const Snapshot& snap, int fixed, int from, int to, bool rows) {
  // Both ends are included, so the string has to - from + 1 marks. Index 0 is the only one shown
  // as '.', which means something drawn in colour 0 looks like bare background here.
  std::string marks;
  for (int i = from; i <= to; ++i) marks += (rows ? snap.At(fixed, i) : snap.At(i, fixed)) ? '#' : '.';
  return marks;
}

TEST(ScriptDrawing, ThickLinesLieSideBySideAcrossTheLongAxis) {
  struct Case {
    const char* thickness;
    const char* line;
    // True when the line runs mainly along x; its thickness is then read down a column, otherwise
    // along a row.
    bool flat;
    const char* marks;  // offsets -3 .. +3 across the line at its start
  };
  // An even thickness comes out as wide as the next odd one: T2 and T3 both give 3 pixels, T4
  // gives 5. T0 still draws a line, as thin as T1.
  const Case cases[] = {
      {"T1", "L10 100 300 110", true, "...#..."},  {"T2", "L10 100 300 110", true, "..###.."},
      {"T3", "L10 100 300 110", true, "..###.."},  {"T4", "L10 100 300 110", true, ".#####."},
      {"T4", "L100 10 110 300", false, ".#####."}, {"T0", "L10 100 300 110", true, "...#..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.thickness) + " " + c.line);
    const auto snap = PlayScreen(ScreenFile({c.thickness, c.line})).Snap();
    ASSERT_FALSE(snap.pixels.empty());
    // Each line starts with its short-axis coordinate at 100, so 97 to 103 covers the offsets -3
    // to +3 and the slope has not yet shifted the marks.
    const std::string marks = c.flat ? Across(snap, 10, 97, 103, true) : Across(snap, 10, 97, 103, false);
    EXPECT_EQ(marks, c.marks);
  }
}

TEST(ScriptDrawing, DashedLineFollowsItsPattern) {
  // As a 16-bit value -3856 is 65536 - 3856 = 61680, or $F0F0, so both lines carry the same
  // pattern.
  const auto snap = PlayScreen(ScreenFile({"O4", "d10 20 100 20 $F0F0", "T2", "d10 40 100 40 -3856"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // The highest bit falls on the first pixel; the 16 columns from 10 to 25 show the pattern once.
  EXPECT_EQ(Across(snap, 20, 10, 25, false), "####....####....");
  // The three rows of a T2 line keep their dashes in step.
  for (int y : {39, 40, 41}) EXPECT_EQ(Across(snap, y, 10, 25, false), "####....####....") << y;
  EXPECT_EQ(snap.At(10, 20), 4);
}

TEST(ScriptDrawing, ThickCirclesAndEllipsesGrowOutwards) {
  const auto snap = PlayScreen(ScreenFile({"T3", "C200 100 20", "T2", "E400 100 30 10"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(Across(snap, 100, 218, 224, false), "..###..") << "radius 20, 21 and 22";
  EXPECT_EQ(Across(snap, 100, 176, 182, false), "..###..");
  // T2 adds one ring outside the radius, at x 430 and 431, where a T2 line would be three pixels
  // wide.
  EXPECT_EQ(Across(snap, 100, 429, 433, false), ".##..");
  EXPECT_EQ(Across(snap, 400, 88, 92, true), ".##..") << "ry 10 and 11 above the centre";
}

TEST(ScriptDrawing, NoThicknessDrawsNoCircle) {
  const auto snap = PlayScreen(ScreenFile({"T0", "C100 50 20", "E300 100 30 20"})).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // T0 suppresses circles and ellipses altogether, unlike lines, so the whole screen must still be
  // index 0.
  EXPECT_EQ(snap.Count(0, 0, snap.width - 1, snap.height - 1, 0), snap.width * snap.height);
}

TEST(ScriptDrawing, BoxesTakeTheirDepthFromTheThickness) {
  const auto snap = PlayScreen(ScreenFile({"O4", "T3", "RB10 10 100 60", "O2", "RF200 10 300 60", "T1", "O5",
                                           "R 10 100 100 150"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // The depth grows inwards from the given corner: columns 10, 11 and 12.
  EXPECT_EQ(Across(snap, 30, 9, 14, false), ".###..") << "left edge, 3 columns";
  EXPECT_EQ(Across(snap, 50, 9, 14, true), ".###..") << "top edge, 3 rows";
  EXPECT_EQ(snap.At(50, 30), 0) << "an outline";
  // Both corners belong to the box: 200 to 300 is 101 columns, 10 to 60 is 51 rows.
  EXPECT_EQ(snap.Count(200, 10, 300, 60, 2), 101 * 51) << "filled";
  EXPECT_EQ(Across(snap, 120, 9, 12, false), ".#..");
}

TEST(ScriptDrawing, PointsFillsAndColours) {
  const auto snap =
      PlayScreen(ScreenFile({"O3", "RB10 10 60 60", "O6", "F30 30", "O9", "P100 100", "O7", "P101 100"}))
          .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  // The fill covers the whole interior, 11 to 59 each way, and stops at the outline, which keeps
  // colour 3.
  EXPECT_EQ(snap.Count(11, 11, 59, 59, 6), 49 * 49);
  EXPECT_EQ(snap.At(10, 10), 3);
  EXPECT_EQ(snap.At(100, 100), 9);
  EXPECT_EQ(snap.At(101, 100), 7);
}

TEST(ScriptDrawing, TwoColourModesHaveOnlyBlackAndWhite) {
  const auto snap =
      PlayScreen(ScreenFile({"O9", "RF0 0 20 20", "O7", "RF10 10 20 20"}), "", {"--display", "cga"}).Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_EQ(snap.height, 200) << "mode 6";
  EXPECT_NE(snap.At(5, 5), 0) << "O9: white";
  EXPECT_EQ(snap.palette[snap.At(5, 5)], 0xFFFFFFu);
  // This pixel lies in both squares and was white first, so 0 shows that O7 painted black over it.
  EXPECT_EQ(snap.At(15, 15), 0) << "O7: black";
}

TEST(ScriptDrawing, TextInTheRomFont) {
  // 'ti' and 'tl' take the one line after them as text, while 'te' takes lines until the "~".
  const auto snap = PlayScreen(ScreenFile({"ti320 100 DEFAULT", "MIDDLE", "tl320 200 DEFAULT", "START",
                                           "te320 250 DEFAULT", "ONE", "", "THREE", "~", "O4", "P0 0"}))
                        .Snap();
  ASSERT_FALSE(snap.pixels.empty());
  EXPECT_GT(snap.Count(290, 90, 319, 110, 15), 0) << "'ti' centres: text left of x";
  EXPECT_GT(snap.Count(320, 90, 350, 110, 15), 0) << "and right of it";
  EXPECT_EQ(snap.Count(280, 190, 319, 210, 15), 0) << "'tl' starts at x";
  EXPECT_GT(snap.Count(320, 190, 380, 210, 15), 0);
  const int line = 15;  // the interface line height of mode 16
  EXPECT_GT(snap.Count(320, 250, 360, 250 + line - 1, 15), 0) << "'te' first line, its top at y";
  EXPECT_EQ(snap.Count(320, 250 + line, 360, 250 + 2 * line - 1, 15), 0) << "the empty line keeps its place";
  EXPECT_GT(snap.Count(320, 250 + 2 * line, 360, 250 + 3 * line - 1, 15), 0);
  EXPECT_EQ(snap.Count(300, 250 + 3 * line, 400, 349, 15), 0) << "the ~ line is not drawn";
  // Had the block run on past "~", "P0 0" would be text and this pixel would stay 0.
  EXPECT_EQ(snap.At(0, 0), 4) << "the lines after the block are commands again";
}

}  // namespace
}  // namespace kelpy::testing
