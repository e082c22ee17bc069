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
  void TearDown() override {
    AutoModeActive = false;
    StatusBarEnabled = true;
    HeadlessKitTest::TearDown();
  }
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
  AutoModeActive = true;
  const uint32_t start = host::Now();
  LiveText(20, 20, 300, 100, "notes.txt", "", 0);
  const uint32_t spent = host::Now() - start;
  EXPECT_GE(spent, 2 * 1000u);
  EXPECT_LT(spent, 4 * 1100u);
  EXPECT_FALSE(StatusBandSaved);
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

}  // namespace
}  // namespace kelpy
