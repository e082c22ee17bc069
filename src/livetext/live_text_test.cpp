#include "livetext/live_text.h"

#include <gtest/gtest.h>

#include <string>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

class LiveTextTest : public testing::HeadlessKitTest {
 protected:
  void Notes(int lines) {
    std::string text;
    for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\r\n";
    testing::WriteFile(dir_ / "notes.txt", text);
  }
};

// Speed 0 scrolls at speed 2 in the demonstration mode, about a second a line, and the viewer ends
// by itself once the last line is on the page: 8 lines in 5 rows take three steps.
TEST_F(LiveTextTest, TheDemonstrationModeScrollsAStandingTextAndClosesAtItsEnd) {
  Notes(8);
  Presentation.AutoModeActive = true;
  const uint32_t start = host::Now();
  LiveText(20, 20, 300, 100, "notes.txt", "", 0);
  const uint32_t spent = host::Now() - start;
  EXPECT_GE(spent, 2 * 1000u);
  EXPECT_LT(spent, 4 * 1100u);
  EXPECT_FALSE(StatusBar.StatusBandSaved);
}

TEST_F(LiveTextTest, NothingIsDrawnForAFileThatCannotBeOpened) {
  std::filesystem::create_directory(dir_ / "folder");
  for (const char* name : {"", "missing.txt", "folder"}) {
    SCOPED_TRACE(name);
    GfxSetColor(5);
    GfxRect(0, GfxMaxX(), 0, GfxMaxY());
    const uint32_t start = host::Now();
    LiveText(20, 20, 300, 100, name, "", 10);
    EXPECT_EQ(host::Now(), start) << "returns at once";
    EXPECT_EQ(GfxGetPixel(0, 0), 5) << "no hint";
    EXPECT_EQ(GfxGetPixel(30, 25), 5);
  }
}

// Windows that hold no row draw nothing, and the keys still work: End, Page Down, then Esc leaves.
TEST_F(LiveTextTest, AWindowWithoutRowsDrawsNothingAndStillEnds) {
  Notes(40);
  testing::WriteFile(dir_ / "events.txt",
                     "wait 40\nkey End\nwait 40\nkey PgDn\nwait 40\nkey Up\nwait 40\nkey Esc\n");
  struct Case {
    const char* what;
    int16_t x1, y1, x2, y2;
  };
  const Case cases[] = {
      {"bottom above top", 20, 100, 300, 20},
      {"right left of left", 300, 20, 20, 100},
      {"lower than a line", 20, 20, 300, 30},
      {"below the screen", 20, 400, 300, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    StartKit({.events_file = "events.txt"});
    GfxSetColor(5);
    GfxRect(0, GfxMaxX(), 0, GfxMaxY());
    const uint32_t start = host::Now();
    LiveText(c.x1, c.y1, c.x2, c.y2, "notes.txt", "", 0);
    int changed = 0;
    for (int y = 0; y <= GfxMaxY(); ++y)
      for (int x = 0; x <= GfxMaxX(); ++x) changed += GfxGetPixel(x, y) != 5;
    EXPECT_EQ(changed, 0);
    EXPECT_GE(host::Now() - start, 160u) << "open until the Esc";
  }
}

}  // namespace
}  // namespace kelpy
