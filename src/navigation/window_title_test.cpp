/*
 * Runs WindowTitle over a table of inputs and compares whole titles. When a list and a count above
 * 0 are given, the title is the list's file name and position; otherwise it is the screen's file
 * name. A state that is not empty is added at the end.
 */
#include "navigation/window_title.h"

#include <gtest/gtest.h>

namespace kelpy {
namespace {

TEST(WindowTitle, NamesThePresentationAndTheScreenOrTheSingleScreen) {
  struct Case {
    std::string_view list;
    int32_t current;
    int count;
    std::string_view screen;
    std::string_view state;
    std::string_view title;
  };
  for (const Case& c : {
           // Folders are cut off at either kind of slash.
           Case{"show.cfg", 3, 12, "intro.scr", "", "show.cfg — 3 of 12"},
           Case{"talks/Show.cfg", 1, 1, "a.scr", "", "Show.cfg — 1 of 1"},
           Case{"C:\\SHOWS\\DEMO.CFG", 7, 9, "b.scr", "", "DEMO.CFG — 7 of 9"},
           Case{"", 0, 0, "intro.scr", "", "intro.scr"},
           Case{"", 0, 0, "screens/intro.scr", "", "intro.scr"},
           Case{"show.cfg", 1, 0, "green.scr", "", "green.scr"},
           Case{"", 0, 0, "", "", ""},
           Case{"show.cfg", 2, 5, "b.scr", "Auto", "show.cfg — 2 of 5 — Auto"},
           Case{"", 0, 0, "a.scr", kSearchHitTitle, "a.scr — Search: Enter goes on, Esc stays"},
       })
    EXPECT_EQ(WindowTitle(c.list, c.current, c.count, c.screen, c.state), c.title)
        << c.list << " " << c.screen;
}

}  // namespace
}  // namespace kelpy
