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
      {640, 200, 2.4, 1280, 960, false, {0, 0, 1280, 960, 2, 4}},
      {320, 200, 1.2, 1280, 960, false, {0, 0, 1280, 960, 4, 4}},
      {640, 350, 480.0 / 350, 640, 480, false, {0, 0, 640, 480, 1, 1}},
      {640, 480, 1.0, 1920, 1080, false, {240, 0, 1440, 1080, 2, 2}},  // bars left and right
      {640, 480, 1.0, 800, 1000, false, {0, 200, 800, 600, 1, 1}},     // bars above and below
      {640, 350, 1.0, 1300, 1000, false, {0, 144, 1300, 711, 2, 2}},   // square pixels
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

// A pointer moved by keys is put into the window and read back from the window's motion event: every
// pixel must survive that trip, or the keys could not move the pointer one pixel at a time.
TEST(View, EveryPixelSurvivesTheTripThroughWholeWindowPoints) {
  const struct {
    int width, height;
    double aspect;
    int out_width, out_height;
    double per_window;
  } cases[] = {
      {640, 350, 480.0 / 350, 640, 480, 1.0},  // rows 1.37 output pixels high
      {640, 200, 2.4, 1920, 1080, 1.0},
      {720, 348, 540.0 / 348, 1000, 700, 1.0},
      {320, 200, 1.2, 1920, 1440, 2.0},  // a high-density screen
  };
  for (const auto& c : cases) {
    const Layout layout = FitPicture(c.width, c.height, c.aspect, c.out_width, c.out_height, false);
    for (int py = 0; py < c.height; ++py) {
      for (int px = 0; px < c.width; ++px) {
        int wx = 0, wy = 0, x = 0, y = 0;
        FrameToWindow(layout, c.width, c.height, px, py, c.per_window, wx, wy);
        OutputToFrame(layout, c.width, c.height, wx * c.per_window, wy * c.per_window, x, y);
        ASSERT_EQ(x, px) << c.width << "x" << c.height << " pixel " << px << "," << py;
        ASSERT_EQ(y, py) << c.width << "x" << c.height << " pixel " << px << "," << py;
      }
    }
  }
}

}  // namespace
}  // namespace kelpy::host::detail
