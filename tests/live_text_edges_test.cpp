// Live Text windows at the edges: rows that reach below the screen, and paging back over the start of
// the part of a long file the window holds.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

constexpr uint8_t kText = 14;

// Lines "Line N" (N from 1), each padded with dashes to `length` bytes with its CR LF.
std::string NumberedLines(int first, int last, std::size_t length) {
  std::string text;
  for (int n = first; n <= last; ++n) {
    std::string line = "Line " + std::to_string(n) + " ";
    line.resize(length - 2, '-');
    text += line + "\r\n";
  }
  return text;
}

// Mode 16 (640x350), a blue panel, and the window over it in the ROM font (15 pixels a line).
std::string WindowScreen(const std::string& window, const std::string& file) {
  return ScreenFile({"O1", "RF0 0 639 349", "O14", "tv" + window + " DEFAULT", "10 " + file});
}

bool SameArea(const Snapshot& a, const Snapshot& b, int x1, int y1, int x2, int y2) {
  if (a.pixels.empty() || b.pixels.empty()) return false;
  for (int y = y1; y <= y2; ++y)
    for (int x = x1; x <= x2; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// 'tv0 250 300 400' in a 350-line mode has (400 - 250) div 15 = 10 rows, of which 6 are whole on the
// screen and the 7th is cut by its bottom: Page Down moves 9 lines, and the cut row is drawn.
TEST(LiveTextEdges, RowsBelowTheScreenCountAndTheCutRowIsDrawn) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", NumberedLines(1, 40, 20));
  WriteFile(dir / "from10.txt", NumberedLines(10, 40, 20));
  const Played paged = PlayScreen(WindowScreen("0 250 300 400", "notes.txt"), Paced("key PgDn"), {}, dir);
  const Played reference = PlayScreen(WindowScreen("0 250 300 400", "from10.txt"), "", {}, dir);
  const Snapshot shot = paged.Snap();
  ASSERT_EQ(shot.height, 350);
  EXPECT_TRUE(SameArea(shot, reference.Snap(), 0, 250, 300, 349)) << "line 10 on top";
  EXPECT_GT(shot.Count(0, 340, 300, 349, kText), 0) << "the row cut by the screen's bottom is drawn";
}

// 200 lines of 288 bytes in 10 rows: End shows lines 191 to 200, and each Page Up goes back 9 lines.
// The sixth crosses the start of the part of the file the window holds; it must still land on a
// line's start, line 137, not on a line's tail.
TEST(LiveTextEdges, PageUpOverTheWindowsStartLandsOnALinesStart) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", NumberedLines(1, 200, 288));
  std::string events = "key End\n";
  for (int i = 0; i < 6; ++i) events += "key PgUp\nsnap up" + std::to_string(i + 1) + ".png\n";
  const Played paged = PlayScreen(WindowScreen("20 20 300 170", "notes.txt"), Paced(events), {}, dir);
  for (int i = 1; i <= 6; ++i) {
    const int top = 191 - 9 * i;
    SCOPED_TRACE("Page Up " + std::to_string(i) + ": line " + std::to_string(top));
    WriteFile(dir / "top.txt", NumberedLines(top, 200, 288));
    const Played reference = PlayScreen(WindowScreen("20 20 300 170", "top.txt"), "", {}, dir);
    EXPECT_TRUE(SameArea(paged.Snap(("up" + std::to_string(i) + ".png").c_str()), reference.Snap(), 20, 20,
                         300, 170));
  }
}

}  // namespace
}  // namespace kelpy::testing
