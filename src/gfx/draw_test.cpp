/*
 * Checks lines, boxes, ellipses, fills and their clipping by reading the page back pixel by pixel.
 * The fixture starts every test in a 640 by 480 mode with drawing colour 15, and most tests
 * compare the set of non-zero pixels with a set built by hand or by simple loops. Position,
 * drawing colour, box depth and page persist between calls, so cases that share a test erase the
 * page or set the mode again first. Extreme int coordinates recur throughout, because the drawing
 * code must clip them without overflowing.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"

namespace kelpy {
namespace {

using Pixel = std::pair<int, int>;

class Drawing : public ::testing::Test {
 protected:
  // The tests count on a page of zeros after the mode is set, since Lit takes every non-zero pixel
  // as drawn.
  void SetUp() override {
    GfxSetDisplay(Display::Svga);
    GfxSetMode(18);
    GfxSetColor(15);
  }
  // Every pixel of the active page that is not 0.
  static std::set<Pixel> Lit() {
    std::set<Pixel> lit;
    for (int y = 0; y <= GfxMaxY(); ++y) {
      for (int x = 0; x <= GfxMaxX(); ++x) {
        if (GfxGetPixel(x, y)) lit.insert({x, y});
      }
    }
    return lit;
  }
  // Both ends are inclusive and the order is x1, x2, y1, y2, as in GfxRect, so the same numbers
  // can be given to both.
  static std::set<Pixel> RectPixels(int x1, int x2, int y1, int y2) {
    std::set<Pixel> pixels;
    for (int y = y1; y <= y2; ++y) {
      for (int x = x1; x <= x2; ++x) pixels.insert({x, y});
    }
    return pixels;
  }
};

TEST_F(Drawing, LinesRunFromThePositionWhichMovesToTheEnd) {
  GfxMove(10, 20);
  GfxDrawTo(14, 22);
  EXPECT_EQ(GfxGetX(), 14);
  EXPECT_EQ(GfxGetY(), 22);
  const std::set<Pixel> lit = Lit();
  EXPECT_EQ(lit.size(), 5u);
  EXPECT_TRUE(lit.contains({10, 20}));
  EXPECT_TRUE(lit.contains({14, 22}));
  // The line falls 2 rows over 4 columns. Divided by 4, the test says that each pixel lies within
  // half a row of the true line, without using fractions.
  for (auto [x, y] : lit) EXPECT_LE(std::abs((y - 20) * 4 - (x - 10) * 2), 2) << x << "," << y;
}

// Worked by hand: pixel t of a line stands t steps along its longer axis and t x minor / major steps
// along the other, rounded to the nearer pixel, a half away from the line's start.
TEST_F(Drawing, LinePixelsWorkedByHand) {
  struct Case {
    int x0, y0, x1, y1;
    std::set<Pixel> pixels;
  };
  // In the steep case y is the longer axis with 4 steps: at t = 2 the x offset is exactly 2 * 1 /
  // 4 = 0.5, which rounds away from the start to x = 6.
  const Case cases[] = {
      {10, 20, 14, 21, {{10, 20}, {11, 20}, {12, 21}, {13, 21}, {14, 21}}},  // t = 2 is a half: taken up
      {14, 21, 10, 20, {{14, 21}, {13, 21}, {12, 20}, {11, 20}, {10, 20}}},  // the same line drawn back
      {10, 10, 14, 9, {{10, 10}, {11, 10}, {12, 9}, {13, 9}, {14, 9}}},
      {20, 20, 23, 21, {{20, 20}, {21, 20}, {22, 21}, {23, 21}}},  // 1/3 and 2/3 of a step
      {5, 5, 6, 9, {{5, 5}, {5, 6}, {6, 7}, {6, 8}, {6, 9}}},      // steep
      {30, 30, 27, 33, {{30, 30}, {29, 31}, {28, 32}, {27, 33}}},  // a diagonal
      {40, 3, 46, 1, {{40, 3}, {41, 3}, {42, 2}, {43, 2}, {44, 2}, {45, 1}, {46, 1}}},
      {7, 7, 7, 7, {{7, 7}}},
  };
  for (const Case& c : cases) {
    GfxErase();
    GfxMove(c.x0, c.y0);
    GfxDrawTo(c.x1, c.y1);
    EXPECT_EQ(Lit(), c.pixels) << c.x0 << "," << c.y0 << " to " << c.x1 << "," << c.y1;
  }
}

TEST_F(Drawing, LinesClipAtEveryEdgeWhateverTheCoordinates) {
  struct Case {
    int x0, y0, x1, y1;
  };
  // Several of these spans, such as INT_MIN to INT_MAX, do not fit in an int. This loop checks
  // only that the position ends at the unclipped end point; the pixels are checked below.
  const Case cases[] = {
      {INT_MIN, 100, INT_MAX, 100}, {100, INT_MIN, 100, INT_MAX}, {INT_MAX, INT_MAX, INT_MIN, INT_MIN},
      {-5, -5, 700, 500},           {INT_MIN, 0, 700, 0},         {639, 479, 640, 480},
      {INT_MAX, 0, INT_MAX, 10},
  };
  for (const Case& c : cases) {
    GfxErase();
    GfxMove(c.x0, c.y0);
    GfxDrawTo(c.x1, c.y1);
    EXPECT_EQ(GfxGetX(), c.x1);
    EXPECT_EQ(GfxGetY(), c.y1);
  }
  // The horizontal and vertical ones cover their whole row and column.
  GfxErase();
  GfxMove(INT_MIN, 100);
  GfxDrawTo(INT_MAX, 100);
  EXPECT_EQ(Lit(), RectPixels(0, 639, 100, 100));
  GfxErase();
  GfxMove(100, INT_MIN);
  GfxDrawTo(100, INT_MAX);
  EXPECT_EQ(Lit(), RectPixels(100, 100, 0, 479));
  // A diagonal entering from far away is the same line as the part drawn from on screen.
  GfxErase();
  GfxMove(-1000, -1000);
  GfxDrawTo(2000, 2000);
  std::set<Pixel> diagonal;
  // The line passes through (0, 0) and leaves at the bottom edge, so the 480 rows limit it and not
  // the 640 columns.
  for (int i = 0; i < 480; ++i) diagonal.insert({i, i});
  EXPECT_EQ(Lit(), diagonal);
}

TEST_F(Drawing, DashedLinesDrawThePatternsSetBits) {
  GfxMove(0, 5);
  GfxDashTo(39, 5, 0xF0F3);  // 1111 0000 1111 0011
  for (int i = 0; i < 40; ++i) {
    // The highest bit belongs to the first pixel, and the pattern repeats every 16 pixels.
    const bool on = (0xF0F3 >> (15 - i % 16)) & 1;
    EXPECT_EQ(GfxGetPixel(i, 5), on ? 15 : 0) << "pixel " << i;
  }
  // The count starts at the line's own first pixel, even off screen.
  GfxErase();
  GfxMove(-3, 7);
  GfxDashTo(20, 7, 0x1000);  // pixel 3, 19, 35 ...
  // 0x1000 is bit 12, which is pixel 3 of each 16. Counted from x = -3, pixels 3 and 19 fall on x
  // = 0 and 16.
  EXPECT_EQ(Lit(), (std::set<Pixel>{{0, 7}, {16, 7}}));
}

TEST_F(Drawing, RectanglesFillNormalisedAndClipped) {
  GfxRect(12, 10, 8, 6);
  EXPECT_EQ(Lit(), RectPixels(10, 12, 6, 8));
  GfxErase();
  GfxClipRect(INT_MIN, INT_MAX, INT_MIN, INT_MAX);
  EXPECT_EQ(Lit().size(), 640u * 480u);
  GfxErase();
  // Reversed and out of range at once: the columns run from 630 past the right edge, the rows from
  // above the top down to 2.
  GfxRect(630, INT_MAX, INT_MIN, 2);
  EXPECT_EQ(Lit(), RectPixels(630, 639, 0, 2));
  GfxErase();
  // One rectangle lies wholly left of the page and the other wholly below it. Clamping their
  // corners to the page would wrongly light an edge.
  GfxRect(INT_MIN, -1, 0, 479);
  GfxRect(0, 639, 480, INT_MAX);
  EXPECT_TRUE(Lit().empty());
}

TEST_F(Drawing, BoxEdgesHaveTheBoxDepthInsideTheRectangle) {
  GfxSetBoxDepth(2, 3);
  GfxBox(20, 10, 30, 40);
  std::set<Pixel> expected = RectPixels(10, 20, 30, 40);
  // Two rows at top and bottom and three columns at each side leave x 13 to 17 and y 32 to 38
  // empty.
  for (const Pixel& p : RectPixels(13, 17, 32, 38)) expected.erase(p);
  EXPECT_EQ(Lit(), expected);
}

TEST_F(Drawing, XorBoxIsTheBoxInvertedOnceAndTwiceRemovesIt) {
  struct Case {
    int rows, columns, x1, x2, y1, y2;
  };
  // With depth 6 on an 11 by 11 box, opposite edges overlap in row 35 and column 15. A pixel
  // inverted once for each edge would return to its old colour there, so overlaps must be inverted
  // only once.
  const Case cases[] = {
      {1, 1, 10, 20, 30, 40}, {3, 3, 10, 20, 30, 40},   {6, 6, 10, 20, 30, 40},
      {0, 2, 5, 9, 5, 9},     {3, 3, 630, 700, -10, 5}, {2, 2, INT_MIN, INT_MAX, INT_MIN, INT_MAX},
  };
  for (const Case& c : cases) {
    GfxSetMode(18);
    GfxSetColor(15);
    GfxSetBoxDepth(c.rows, c.columns);
    GfxBox(c.x1, c.x2, c.y1, c.y2);
    // The pixels of GfxBox serve as the reference, so the two functions are held to the same
    // shape, clipping included.
    const std::set<Pixel> box = Lit();
    GfxErase();
    GfxSetColor(7);
    GfxRect(0, 639, 0, 479);
    GfxSetColor(10);
    GfxXorBox(c.x1, c.x2, c.y1, c.y2);
    for (int y = 0; y < 480; ++y) {
      for (int x = 0; x < 640; ++x) {
        // A pixel inverted once holds 7 ^ 10 = 13; one missed or inverted twice still holds 7.
        ASSERT_EQ(GfxGetPixel(x, y), box.contains({x, y}) ? (7 ^ 10) : 7)
            << x << "," << y << " depth " << c.rows;
      }
    }
    GfxXorBox(c.x1, c.x2, c.y1, c.y2);
    for (int y = 0; y < 480; y += 7) {
      for (int x = 0; x < 640; x += 3) ASSERT_EQ(GfxGetPixel(x, y), 7);
    }
  }
}

// The outline is closed when a 4-connected fill from its centre stays inside it.
void ExpectClosedAround(int cx, int cy) {
  // Leaves 2 as the drawing colour, so the caller's later ellipses are drawn in 2. Their checks
  // still hold because Lit accepts any non-zero colour.
  GfxSetColor(2);
  GfxPaint(cx, cy);
  EXPECT_EQ(GfxGetPixel(cx, cy), 2);
  // The corner lies outside the outline, and a fill that escaped would spread over the background
  // and reach it.
  EXPECT_EQ(GfxGetPixel(0, 0), 0) << "the fill leaked out";
}

void ExpectSymmetricAbout(const std::set<Pixel>& lit, int cx, int cy) {
  for (auto [x, y] : lit) {
    // The mirror of x about cx is 2 * cx - x: 310 about 300 gives 290.
    EXPECT_TRUE(lit.contains({2 * cx - x, y})) << x << "," << y;
    EXPECT_TRUE(lit.contains({x, 2 * cy - y})) << x << "," << y;
  }
}

TEST_F(Drawing, EllipsesAreClosedSymmetricOutlinesThroughTheirExtremes) {
  struct Case {
    int rx, ry;
  };
  for (const Case& c : {Case{50, 20}, Case{20, 50}, Case{37, 37}, Case{1, 1}, Case{100, 3}, Case{0, 10}}) {
    GfxErase();
    GfxMove(300, 200);
    GfxEllipse(c.rx, c.ry);
    const std::set<Pixel> lit = Lit();
    for (Pixel extreme :
         {Pixel{300 + c.rx, 200}, Pixel{300 - c.rx, 200}, Pixel{300, 200 + c.ry}, Pixel{300, 200 - c.ry}}) {
      EXPECT_TRUE(lit.contains(extreme)) << c.rx << "x" << c.ry;
    }
    for (auto [x, y] : lit) {
      EXPECT_LE(std::abs(x - 300), c.rx);
      EXPECT_LE(std::abs(y - 200), c.ry);
      // Must come before the divisions, since a radius of 0 would divide by zero. For radii of 1
      // the tolerance below would be too wide to prove anything.
      if (std::min(c.rx, c.ry) < 3) continue;
      const double dx = double(x - 300) / c.rx, dy = double(y - 200) / c.ry;
      // Scaled by its radii, the true curve is at distance 1. The tolerance is one pixel of the
      // smaller radius, so 0.05 for 50 by 20.
      EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 1.0, 1.0 / std::min(c.rx, c.ry)) << x << "," << y;
    }
    ExpectSymmetricAbout(lit, 300, 200);
    // The 0 by 10 ellipse is a vertical line through its own centre and has no inside to fill.
    if (std::min(c.rx, c.ry) > 1) ExpectClosedAround(300, 200);
  }
}

TEST_F(Drawing, CirclesKeepThePixelAspect) {
  struct Case {
    int mode, r, vertical;
  };
  // The vertical radius is r divided by the pixel aspect: 48 across and 20 down in mode 14 means
  // an aspect of about 2.4. The pixel just beyond each radius must stay 0, so both radii are
  // exact.
  for (const Case& c :
       {Case{18, 40, 40}, Case{14, 48, 20}, Case{16, 48, 35}, Case{20, 60, 50}, Case{23, 60, 120}}) {
    GfxSetMode(c.mode);
    GfxSetColor(1);
    GfxMove(150, 150);
    GfxCircle(c.r);
    EXPECT_EQ(GfxGetPixel(150 + c.r, 150), 1) << "mode " << c.mode;
    EXPECT_EQ(GfxGetPixel(150 + c.r + 1, 150), 0) << "mode " << c.mode;
    EXPECT_EQ(GfxGetPixel(150, 150 - c.vertical), 1) << "mode " << c.mode;
    EXPECT_EQ(GfxGetPixel(150, 150 - c.vertical - 1), 0) << "mode " << c.mode;
  }
}

TEST_F(Drawing, HugeCurvesClipWithoutHarm) {
  GfxMove(320, 240);
  GfxCircle(INT_MAX);
  GfxEllipse(INT_MAX, INT_MAX);
  EXPECT_TRUE(Lit().empty());
  // A huge circle whose edge crosses the screen draws that arc.
  GfxMove(320, 1000000240);
  // The centre is 1000000000 rows below row 240, so the top of the curve touches that row. Over
  // 320 columns it drops far less than a pixel.
  GfxEllipse(1000000000, 1000000000);
  const std::set<Pixel> lit = Lit();
  EXPECT_TRUE(lit.contains({320, 240}));
  for (auto [x, y] : lit) EXPECT_NEAR(y, 240, 1);
}

TEST_F(Drawing, PaintFillsTheFourConnectedRegionOfTheSeed) {
  // A maze of walls in colour 1: a serpentine corridor through the whole screen.
  GfxSetColor(1);
  // Walls two rows thick alternate between a gap at the right, for y = 2, 10, 18, and one at the
  // left, for y = 6, 14, 22. The fill has to turn back at each end to get through.
  for (int y = 2; y < 478; y += 4) {
    GfxRect(y % 8 == 2 ? 0 : 2, y % 8 == 2 ? 637 : 639, y, y + 1);
  }
  GfxRect(0, 639, 478, 478);
  GfxSetColor(12);
  GfxPaint(0, 0);
  int painted = 0, walls = 0;
  for (int y = 0; y < 480; ++y) {
    for (int x = 0; x < 640; ++x) {
      const int c = GfxGetPixel(x, y);
      painted += c == 12;
      walls += c == 1;
      if (y < 478 && c == 0) ADD_FAILURE() << "unpainted " << x << "," << y;
    }
  }
  for (int x = 0; x < 640; ++x) EXPECT_EQ(GfxGetPixel(x, 479), 0) << "the row beyond the wall";
  // The 640 are the pixels of row 479, cut off by the wall in row 478; with them every pixel is
  // accounted for.
  EXPECT_EQ(painted + walls + 640, 640 * 480);
}

TEST_F(Drawing, PaintDoesNotLeakThroughDiagonalGaps) {
  GfxSetColor(1);
  GfxRect(0, 639, 0, 479);
  GfxSetColor(0);
  // The two pixels touch only at a corner, so a fill that also stepped diagonally would colour the
  // second.
  GfxPoint(10, 10);
  GfxPoint(11, 11);
  GfxSetColor(5);
  GfxPaint(10, 10);
  EXPECT_EQ(GfxGetPixel(10, 10), 5);
  EXPECT_EQ(GfxGetPixel(11, 11), 0);
}

TEST_F(Drawing, PaintDoesNothingOnTheDrawingColourOrOffScreen) {
  // The page is already 0, so the seed has the drawing colour and there is nothing to change.
  GfxSetColor(0);
  GfxPaint(5, 5);
  GfxSetColor(3);
  GfxPaint(-1, 5);
  GfxPaint(INT_MAX, INT_MIN);
  EXPECT_TRUE(Lit().empty());
  // Colour 3 does fill the page from a seed on it, so the empty result above came from the seeds
  // and not from a fill that never paints.
  GfxPaint(5, 5);
  EXPECT_EQ(Lit().size(), 640u * 480u);
}

}  // namespace
}  // namespace kelpy
