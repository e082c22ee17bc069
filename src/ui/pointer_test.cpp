/*
 * Checks the software arrow over a patterned picture in mode 16 with no mouse, so that a misplaced
 * or unrestored pixel shows up. The usual course is to capture the picture, place the pointer,
 * show it and compare, then hide it and expect the first capture again. The position is written
 * straight into the shared Pointer record before ShowPointer, which saves and draws from it.
 */
#include <gtest/gtest.h>

#include <array>
#include <string_view>

#include "common/shared.h"
#include "support/test_screen.h"
#include "ui/input.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

using testing::Capture;
using testing::PatternColour;

// The arrow as it must appear: B colour 0, W colour 15, '.' the picture underneath.
constexpr std::array<std::string_view, 16> kExpectedArrow = {
    "BB..........", "BWB.........", "BWWB........", "BWWWB.......", "BWWWWB......", "BWWWWWB.....",
    "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..", "BWWWWWWWWWB.", "BWWWWWWWWWWB", "BWWWWWWWBBB.",
    "BWWWWWWWB...", "BWWBBWWWB...", "BWB..BWWB...", "BB....BWB...",
};

class PointerTest : public testing::InteractionTest {
 protected:
  void SetUp() override {
    InteractionTest::SetUp();
    Start(testing::NoMouse(), 16);
    ASSERT_EQ(Pointer.MouseButtons, 0);
    // 9 is neither arrow colour, so a drawing colour of 0 or 15 left behind by the arrow would be
    // noticed.
    ScriptColour = 9;
    testing::FillPattern();
  }
  void ExpectArrowAt(int x0, int y0) {
    for (int row = 0; row < 16; ++row)
      for (int column = 0; column < 12; ++column) {
        const int x = x0 + column, y = y0 + row;
        if (x > GfxMaxX() || y > GfxMaxY()) continue;
        const char cell = kExpectedArrow[row][column];
        const int want = cell == 'B' ? 0 : cell == 'W' ? 15 : PatternColour(x, y);
        EXPECT_EQ(GfxGetPixel(x, y), want) << "row " << row << " column " << column;
      }
  }
};

TEST_F(PointerTest, TheArrowIsDrawnPixelForPixelAndErasedExactly) {
  const auto before = Capture();
  Pointer.PointerX = 100;
  Pointer.PointerY = 60;
  ShowPointer();
  EXPECT_TRUE(Pointer.SoftPointerDrawn);
  ExpectArrowAt(100, 60);
  EXPECT_EQ(GfxGetColor(), 9) << "drawing colour back to the script's";
  EXPECT_EQ(GfxGetX(), 100);
  EXPECT_EQ(GfxGetY(), 60);
  HidePointer();
  EXPECT_FALSE(Pointer.SoftPointerDrawn);
  EXPECT_FALSE(Pointer.PointerVisible);
  EXPECT_TRUE(Capture() == before);
}

TEST_F(PointerTest, AtTheBottomRightCornerOnlyTheTipShowsAndOnlyItComesBack) {
  const auto before = Capture();
  Pointer.PointerX = static_cast<int16_t>(GfxMaxX());
  Pointer.PointerY = static_cast<int16_t>(GfxMaxY());
  ShowPointer();
  auto expected = before;
  // With the pointer on the last pixel the kept block clamps to 1 by 1, and the one visible cell
  // is the 'B' tip, colour 0.
  expected.pixels.back() = 0;
  EXPECT_TRUE(Capture() == expected);
  HidePointer();
  EXPECT_TRUE(Capture() == before);
}

TEST_F(PointerTest, NearTheRightEdgeTheArrowIsCut) {
  const auto before = Capture();
  Pointer.PointerX = static_cast<int16_t>(GfxMaxX() - 4);
  Pointer.PointerY = 200;
  ShowPointer();
  ExpectArrowAt(GfxMaxX() - 4, 200);
  EXPECT_EQ(GfxGetPixel(0, 201), before.At(0, 201)) << "nothing wraps to the next row";
  HidePointer();
  EXPECT_TRUE(Capture() == before);
}

TEST_F(PointerTest, ShowingTwiceDrawsOnceAndHidingTwiceChangesNothing) {
  const int x = 200, y = 100;
  Pointer.PointerX = x;
  Pointer.PointerY = y;
  ShowPointer();
  // A pixel beside the arrow's tip changes while the arrow is up; a second show must not save it anew.
  GfxSetColor(14);
  // Cell 5 of row 0 is a '.', which the arrow leaves alone, but the erase writes back the whole 12
  // by 16 block, so the 14 gives way to the saved pattern colour.
  GfxPoint(x + 5, y);
  ShowPointer();
  HidePointer();
  EXPECT_EQ(GfxGetPixel(x + 5, y), PatternColour(x + 5, y));
  GfxSetColor(14);
  // The tip lies inside the block last saved; with SoftPointerDrawn already false the second hide
  // must not write it back.
  GfxPoint(x, y);
  HidePointer();
  EXPECT_EQ(GfxGetPixel(x, y), 14);
}

TEST_F(PointerTest, KeysMoveTheArrowAndThePictureComesBackBehindIt) {
  const auto before = Capture();
  const int x = Pointer.PointerX, y = Pointer.PointerY;
  ShowPointer();
  host::PushKey(0);
  host::PushKey(77);
  PollInput();
  ExpectArrowAt(x + 1, y);
  // The old tip lies just left of the moved arrow, so it is the erase that must have brought its
  // pattern back.
  EXPECT_EQ(GfxGetPixel(x, y), PatternColour(x, y));
  HidePointer();
  EXPECT_TRUE(Capture() == before);
}

// A screen may leave drawing on page 1 ('x'), which is never shown; the arrow must still be seen.
TEST_F(PointerTest, WhileDrawingGoesToPageOneTheArrowStandsOnTheShownPage) {
  const auto before = Capture();
  GfxSetPage(1);
  ASSERT_EQ(GfxGetPage(), 1);
  GfxErase();
  Pointer.PointerX = 100;
  Pointer.PointerY = 60;
  ShowPointer();
  EXPECT_EQ(GfxGetPage(), 1) << "the script's page is given back";
  EXPECT_EQ(GfxGetPixel(100, 60), 0) << "page 1 is left alone";
  // The tip would be 0 on the erased page in any case; this cell is a 'W' and would read 15 had
  // the arrow landed here.
  EXPECT_EQ(GfxGetPixel(101, 61), 0);
  GfxSetPage(0);
  ExpectArrowAt(100, 60);
  // Page 1 is chosen again so that the hide, too, has to switch to page 0 and back.
  GfxSetPage(1);
  HidePointer();
  EXPECT_EQ(GfxGetPage(), 1);
  GfxSetPage(0);
  EXPECT_TRUE(Capture() == before);
}

TEST_F(PointerTest, NothingIsDrawnLeftOfTheScreenOrWhileHidden) {
  const auto before = Capture();
  Pointer.PointerX = -3;
  Pointer.PointerY = 10;
  ShowPointer();
  EXPECT_FALSE(Pointer.SoftPointerDrawn);
  HidePointer();
  // X is now valid, so it is the cleared PointerVisible that keeps RedrawPointer from drawing.
  Pointer.PointerX = 50;
  RedrawPointer();
  EXPECT_TRUE(Capture() == before);
}

}  // namespace
}  // namespace kelpy
