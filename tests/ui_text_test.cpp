// Interface text in the ROM font stays inside the line the interface gives it.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

// The status bar covers the band of one interface line and puts back only that band, so a glyph that
// reached below it would be left on the screen when the bar goes. Descenders test the cell's depth.
TEST(UiText, StatusBarTextStaysInsideItsBandInEveryMode) {
  struct Case {
    const char* script_mode;
    int band_rows;  // the interface line's height, and the bar's one-row edge
  };
  for (const Case& c :
       {Case{"8", 13}, Case{"4", 16}, Case{"6", 19}, Case{"9", 19}, Case{"7", 11}, Case{"0", 11}}) {
    const auto played = PlayScreen(ScreenFile(
        {std::string("mode") + c.script_mode, "O1", "RF0 0 1000 1000", "rgypsy jig, quay; Typing _|"}));
    const Snapshot snap = played.Snap();
    ASSERT_GT(snap.width, 0) << "mode code " << c.script_mode;
    const int below = snap.height - c.band_rows;
    EXPECT_EQ(snap.Count(0, c.band_rows, snap.width - 1, snap.height - 1, 1), snap.width * below)
        << "mode code " << c.script_mode;
    EXPECT_GT(snap.Count(0, 1, snap.width - 1, c.band_rows - 2, 0), 0) << "mode code " << c.script_mode;
  }
}

}  // namespace
}  // namespace kelpy::testing
