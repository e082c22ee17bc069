#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "host/host.h"
#include "support/run.h"

namespace kelpy {
namespace {

bool StartHeadless(bool mouse, std::string& error) {
  host::Options options;
  options.headless = true;
  options.no_mouse = !mouse;
  return host::Start(options, error);
}

class KitOnHost : public ::testing::Test {
 protected:
  void SetUp() override {
    std::string error;
    ASSERT_TRUE(StartHeadless(true, error)) << error;
    GfxSetDisplay(Display::Svga);
    GfxInit();
  }
  void TearDown() override { host::Stop(); }
  testing::Snapshot Snap() {
    const std::string path = (testing::TestDir() / "frame.png").string();
    EXPECT_TRUE(host::WriteSnapshot(path));
    return testing::ReadSnapshot(path);
  }
};

TEST_F(KitOnHost, TheFrameIsPageZeroInTheColoursShownNow) {
  GfxSetMode(16);
  GfxSetColor(4);
  GfxRect(10, 19, 20, 29);
  GfxSetPage(1);
  GfxSetColor(9);
  GfxRect(0, 639, 0, 349);
  GfxSetPalette(4, 63);
  testing::Snapshot snap = Snap();
  ASSERT_EQ(snap.width, 640);
  ASSERT_EQ(snap.height, 350);
  EXPECT_EQ(snap.Count(10, 20, 19, 29, 4), 100);
  EXPECT_EQ(snap.Count(0, 0, 639, 349, 4), 100);
  EXPECT_EQ(snap.palette[4], 0xFFFFFFu) << "a palette change recolours what is on the screen";
  EXPECT_NEAR(snap.pixel_aspect, 1.3714, 0.01);

  GfxSetMode(20);
  GfxSetRgb(7, 63, 0, 0);
  snap = Snap();
  EXPECT_EQ(snap.width, 320);
  EXPECT_EQ(snap.palette[7], 0xFF0000u);
}

TEST_F(KitOnHost, DissolveSetsEveryPixelInVisibleSteps) {
  struct Case {
    Display display;
    int mode, colour;
  };
  for (const Case& c : {Case{Display::Svga, 4, 2}, Case{Display::Svga, 16, 13}, Case{Display::Svga, 18, 5},
                        Case{Display::Svga, 25, 77}, Case{Display::Hercules, 11, 1}}) {
    GfxSetDisplay(c.display);
    GfxSetMode(c.mode);
    GfxSetColor(c.colour);
    const uint32_t start = host::Now();
    GfxDissolve(3);
    EXPECT_EQ(host::Now() - start, 64u * 3u) << "mode " << c.mode;
    for (uint8_t pixel : gfx::State().pages[0]) ASSERT_EQ(pixel, c.colour) << "mode " << c.mode;
  }
  GfxSetDisplay(Display::Svga);
}

TEST_F(KitOnHost, MouseGoesThroughTheHost) {
  GfxSetMode(18);
  EXPECT_EQ(MouseInit(), 3);
  MouseMoveTo(123, 45);
  int x = 0, y = 0, buttons = -1;
  MouseState(x, y, buttons);
  EXPECT_EQ(x, 123);
  EXPECT_EQ(y, 45);
  EXPECT_EQ(buttons, 0);
}

TEST(KitOnHostWithoutMouse, MouseInitGivesNoButtons) {
  std::string error;
  ASSERT_TRUE(StartHeadless(false, error)) << error;
  EXPECT_EQ(MouseInit(), 0);
  host::Stop();
}

}  // namespace
}  // namespace kelpy
