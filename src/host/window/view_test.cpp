#include "host/window/view.h"

#include <gtest/gtest.h>

namespace kelpy::host::detail {
namespace {

TEST(View, EveryModeFillsA43PictureWithSharpWholeScales) {
  const struct {
    int width, height;
    double aspect;
    int out_width, out_height;
    bool integer;
    Layout expected;
  } cases[] = {
      {640, 200, 2.4, 1280, 960, false, {0, 0, 1280, 960, 2, 5}},
      {320, 200, 1.2, 1280, 960, false, {0, 0, 1280, 960, 4, 5}},
      {640, 350, 480.0 / 350, 640, 480, false, {0, 0, 640, 480, 1, 2}},
      {640, 480, 1.0, 1920, 1080, false, {240, 0, 1440, 1080, 3, 3}},  // bars left and right
      {640, 480, 1.0, 800, 1000, false, {0, 200, 800, 600, 2, 2}},     // bars above and below
      {640, 480, 1.0, 1280, 960, false, {0, 0, 1280, 960, 2, 2}},      // a whole fit is never smoothed
      {640, 350, 1.0, 1300, 1000, false, {0, 144, 1300, 711, 3, 3}},   // square pixels
      {640, 200, 2.4, 1400, 1100, true, {60, 50, 1280, 1000, 2, 5}},   // whole numbers only
      {640, 480, 1.0, 500, 300, true, {-70, -90, 640, 480, 1, 1}},     // never below 1
  };
  for (const auto& c : cases) {
    const Layout got = FitPicture(c.width, c.height, c.aspect, c.out_width, c.out_height, c.integer);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " in " << c.out_width << "x"
                                    << c.out_height);
    EXPECT_EQ(got.x, c.expected.x);
    EXPECT_EQ(got.y, c.expected.y);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
    EXPECT_EQ(got.sharp_x, c.expected.sharp_x);
    EXPECT_EQ(got.sharp_y, c.expected.sharp_y);
  }
}

TEST(View, WindowPointsMapBackToModePixels) {
  const Layout layout = FitPicture(640, 200, 2.4, 1920, 1080, false);  // 1440x1080 at x 240
  int x = 0, y = 0;
  OutputToFrame(layout, 640, 200, 240, 0, x, y);
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  OutputToFrame(layout, 640, 200, 240 + 1439.9, 1079.9, x, y);
  EXPECT_EQ(x, 639);
  EXPECT_EQ(y, 199);
  OutputToFrame(layout, 640, 200, 100, 540, x, y);
  EXPECT_LT(x, 0);  // on the bar: GetMouse clamps it
}

// The player's pointer is drawn where its pixel begins in the output: every pixel must map back to
// itself from there, or the drawn pointer would point beside the pixel the player uses.
TEST(View, EveryPixelSurvivesTheTripThroughTheOutput) {
  const struct {
    int width, height;
    double aspect;
    int out_width, out_height;
  } cases[] = {
      {640, 350, 480.0 / 350, 640, 480},  // rows 1.37 output pixels high
      {640, 200, 2.4, 1920, 1080},       {720, 348, 540.0 / 348, 1000, 700},
      {320, 200, 1.2, 3840, 2160},       {640, 480, 1.0, 641, 481},
  };
  for (const auto& c : cases) {
    const Layout layout = FitPicture(c.width, c.height, c.aspect, c.out_width, c.out_height, false);
    for (int py = 0; py < c.height; ++py) {
      for (int px = 0; px < c.width; ++px) {
        int ox = 0, oy = 0, x = 0, y = 0;
        FrameToOutput(layout, c.width, c.height, px, py, ox, oy);
        OutputToFrame(layout, c.width, c.height, ox, oy, x, y);
        ASSERT_EQ(x, px) << c.width << "x" << c.height << " pixel " << px << "," << py;
        ASSERT_EQ(y, py) << c.width << "x" << c.height << " pixel " << px << "," << py;
      }
    }
  }
}

// The window's first size: the largest picture in 90 % of the usable desktop, 4:3 for every mode shown
// with its aspect; whole multiples only when asked; an explicit scale as it says.
TEST(View, TheWindowOpensAtTheLargestPictureInNinetyPercentOfTheDesktop) {
  const struct {
    int width, height;
    double aspect;
    Size usable;
    bool integer;
    int scale;
    Size expected;
  } cases[] = {
      {640, 480, 1.0, {1920, 1080}, false, 0, {1296, 972}},
      {640, 350, 480.0 / 350, {1920, 1080}, false, 0, {1296, 972}},
      {320, 200, 1.2, {1920, 1080}, false, 0, {1296, 972}},
      {640, 480, 1.0, {1920, 1080}, true, 0, {1280, 960}},
      {640, 200, 2.4, {1920, 1080}, true, 0, {640, 400}},  // 1280x1000 is too high
      {640, 480, 1.0, {3840, 2160}, false, 0, {2592, 1944}},
      {640, 480, 1.0, {1366, 728}, false, 0, {873, 655}},  // a laptop with a panel
      {640, 480, 1.0, {800, 600}, true, 0, {640, 480}},    // never below one
      {640, 350, 1.0, {1920, 1080}, false, 0, {1728, 945}},
      {640, 480, 1.0, {1920, 1080}, false, 3, {1920, 1440}},
  };
  for (const auto& c : cases) {
    const Size got = WindowSize(c.width, c.height, c.aspect, c.usable, c.integer, c.scale);
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " on " << c.usable.width << "x"
                                    << c.usable.height);
    EXPECT_EQ(got.width, c.expected.width);
    EXPECT_EQ(got.height, c.expected.height);
  }
}

}  // namespace
}  // namespace kelpy::host::detail
