// The software arrow of a run without a mouse: where a screen with a hot spot puts it, how keys move it,
// and what it leaves behind.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <string_view>

#include "support/run.h"

namespace kelpy::testing {
namespace {

constexpr int kBackground = 1;

// B colour 0, W colour 15, '.' the picture underneath.
constexpr std::array<std::string_view, 16> kArrow = {
    "BB..........", "BWB.........", "BWWB........", "BWWWB.......", "BWWWWB......", "BWWWWWB.....",
    "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..", "BWWWWWWWWWB.", "BWWWWWWWWWWB", "BWWWWWWWBBB.",
    "BWWWWWWWB...", "BWWBBWWWB...", "BWB..BWWB...", "BB....BWB...",
};

int CellsOf(char cell) {
  int n = 0;
  for (std::string_view row : kArrow)
    for (char c : row) n += c == cell;
  return n;
}

// The arrow with its tip at (x0, y0) on a screen of the background colour, and nothing else on it.
void ExpectOnlyTheArrowAt(const Snapshot& snap, int x0, int y0) {
  ASSERT_EQ(snap.width, 640);
  ASSERT_EQ(snap.height, 350);
  for (int row = 0; row < 16; ++row)
    for (int column = 0; column < 12; ++column) {
      const char cell = kArrow[row][column];
      const int want = cell == 'B' ? 0 : cell == 'W' ? 15 : kBackground;
      EXPECT_EQ(snap.At(x0 + column, y0 + row), want) << "row " << row << " column " << column;
    }
  EXPECT_EQ(snap.Count(0, 0, 639, 349, 0), CellsOf('B')) << "no outline left behind";
  EXPECT_EQ(snap.Count(0, 0, 639, 349, 15), CellsOf('W')) << "no fill left behind";
}

TEST(UiPointer, WithoutAMouseTheArrowStartsAtTheCentreAndKeysMoveItToTheHotSpot) {
  const auto dir = TestDir();
  WriteFile(dir / "SPOT.SCR", "O1\r\nRF0 0 639 349\r\nj340 180 345 185 HIT.SCR\r\n");
  WriteFile(dir / "HIT.SCR", "O2\r\nRF0 0 50 50\r\n");
  // Enter at the centre misses the hot spot, so the wait goes on; Right, Left twice, "6", "3" and Down
  // then take the arrow from (319, 174) to (342, 183), inside it.
  const std::string events =
      "snap centre.png\nkey Enter\nkey Right\nsnap right.png\nkey Left\nkey Left\nsnap left.png\n"
      "key 6\nkey 3\nkey Down\nsnap moved.png\nkey Enter\n";
  const auto run = RunHeadless(dir, Paced(events), {"--no-mouse", "--screenshot", "end.png", "SPOT.SCR"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  {
    SCOPED_TRACE("at the centre");
    ExpectOnlyTheArrowAt(ReadSnapshot(dir / "centre.png"), 639 / 2, 349 / 2);
  }
  {
    SCOPED_TRACE("after Right");
    ExpectOnlyTheArrowAt(ReadSnapshot(dir / "right.png"), 320, 174);
  }
  {
    SCOPED_TRACE("after Left twice");
    ExpectOnlyTheArrowAt(ReadSnapshot(dir / "left.png"), 318, 174);
  }
  {
    SCOPED_TRACE("after 6, 3 and Down");
    ExpectOnlyTheArrowAt(ReadSnapshot(dir / "moved.png"), 342, 183);
  }
  const auto end = ReadSnapshot(dir / "end.png");
  ASSERT_FALSE(end.pixels.empty());
  EXPECT_EQ(end.At(25, 25), 2) << "Enter inside the hot spot led to its target";
}

TEST(UiPointer, AScreenThatLeftDrawingOnPageOneStillShowsTheArrow) {
  const auto dir = TestDir();
  WriteFile(dir / "SPOT.SCR", "O1\r\nRF0 0 639 349\r\nx\r\nj0 0 639 349 SPOT.SCR\r\n");
  const auto run = RunHeadless(dir, Paced("snap centre.png\n"), {"--no-mouse", "SPOT.SCR"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  ExpectOnlyTheArrowAt(ReadSnapshot(dir / "centre.png"), 319, 174);
}

}  // namespace
}  // namespace kelpy::testing
