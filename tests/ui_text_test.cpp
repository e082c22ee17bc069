// Interface text in the ROM font stays inside the line the interface gives it.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

// The status bar's face is one interface line; its text reaches the ROM font's cell below row 1, which
// in mode 23 (16-row cells, lines 12 apart) lies below the face. The band it saves covers both, so the
// text stays inside what is put back, and a second bar (here an empty one) leaves nothing of the first.
// Descenders test the cell's depth.
TEST(UiText, StatusBarTextStaysInsideItsBandInEveryMode) {
  struct Case {
    const char* script_mode;
    int face_rows;  // the interface line's height, and the bar's one-row edge
    int band_rows;  // what the bar saves: the face, or the text's cell where that reaches further
  };
  for (const Case& c : {Case{"8", 13, 17}, Case{"4", 16, 16}, Case{"6", 19, 19}, Case{"9", 19, 19},
                        Case{"7", 11, 11}, Case{"0", 11, 11}}) {
    SCOPED_TRACE(std::string("mode code ") + c.script_mode);
    const auto played = PlayScreen(ScreenFile({std::string("mode") + c.script_mode, "O1", "RF0 0 1000 1000",
                                               "rgypsy jig, quay; Typing _|", "D100", "r"}),
                                   "wait 50\nsnap bar.png\n");
    const Snapshot bar = played.Snap("bar.png");
    ASSERT_GT(bar.width, 0);
    const int below = bar.height - c.band_rows;
    EXPECT_EQ(bar.Count(0, c.band_rows, bar.width - 1, bar.height - 1, 1), bar.width * below);
    EXPECT_GT(bar.Count(0, 1, bar.width - 1, c.face_rows - 2, 0), 0);
    if (c.band_rows > c.face_rows) {
      EXPECT_GT(bar.Count(0, c.face_rows, bar.width - 1, c.band_rows - 1, 0), 0) << "the cell's lower rows";
    }
    const Snapshot after = played.Snap();
    EXPECT_EQ(after.Count(0, c.face_rows, after.width - 1, after.height - 1, 1),
              after.width * (after.height - c.face_rows))
        << "nothing of the first bar is left below the second";
  }
}

}  // namespace
}  // namespace kelpy::testing
