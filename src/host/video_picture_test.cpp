#include "host/video_picture.h"

#include <gtest/gtest.h>

namespace kelpy::host::detail {
namespace {

TEST(VideoPicture, TheCanvasIsScaledByWholeNumbersToAtLeast720LinesAndAnEvenSize) {
  const struct {
    CanvasSize canvas;
    int scale;
    int width, height, used_scale;
  } cases[] = {
      {{640, 480}, 0, 1280, 960, 2},  {{720, 348}, 0, 2160, 1044, 3}, {{800, 600}, 0, 1600, 1200, 2},
      {{1024, 768}, 0, 1024, 768, 1}, {{640, 480}, 1, 640, 480, 1},   {{641, 481}, 1, 642, 482, 1},
      {{640, 480}, 3, 1920, 1440, 3},
  };
  for (const auto& c : cases) {
    const VideoSize size = ChooseVideoSize(c.canvas, c.scale);
    EXPECT_EQ(size.width, c.width) << c.canvas.width << "x" << c.canvas.height << " at " << c.scale;
    EXPECT_EQ(size.height, c.height) << c.canvas.width << "x" << c.canvas.height << " at " << c.scale;
    EXPECT_EQ(size.scale, c.used_scale);
  }
}

// A 2x1 mode on a 5x3 canvas at scale 3: each mode pixel becomes 6x9 video pixels (the mode is
// doubled across and tripled down on the canvas, then tripled); the canvas column the mode leaves,
// and the column and line that make the size even, are black.
TEST(VideoPicture, EachCanvasPixelBecomesABlockOfItsColourAndTheRestIsBlack) {
  ShownPicture picture{.width = 2, .height = 1, .text = false, .pixels = {1, 2}, .rgb = {}};
  picture.rgb[1] = 0x102030;
  picture.rgb[2] = 0xffeedd;
  const CanvasSize canvas{5, 3};
  const VideoSize size = ChooseVideoSize(canvas, 3);
  ASSERT_EQ(size.width, 16);
  ASSERT_EQ(size.height, 10);
  std::vector<uint32_t> pixels(static_cast<std::size_t>(size.width) * size.height, 0xdeadbeef);
  VideoPlanes planes;
  planes.data[0] = reinterpret_cast<uint8_t*>(pixels.data());
  planes.stride[0] = size.width * 4;
  PaintBgr0(picture, canvas, size, planes);
  for (int y = 0; y < size.height; ++y) {
    for (int x = 0; x < size.width; ++x) {
      const uint32_t expected = y >= 9 || x >= 12 ? 0u : x < 6 ? 0x102030u : 0xffeeddu;
      EXPECT_EQ(pixels[static_cast<std::size_t>(y) * size.width + x], expected) << x << "," << y;
    }
  }
}

}  // namespace
}  // namespace kelpy::host::detail
