/*
 * Checks image blocks by taking them from a screen where the colour of a pixel follows from its
 * position, putting them elsewhere and reading single pixels back. The position set by GfxMove is
 * the block's lower left corner, so a block of height h at row y covers rows y - h + 1 to y. The
 * tests also cover blocks partly off the screen, buffers too small for their block, mirrored
 * blocks and the copying of a whole page.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"

namespace kelpy {
namespace {

class Images : public ::testing::Test {
 protected:
  void SetUp() override {
    GfxSetDisplay(Display::Svga);
    GfxSetMode(20);
    // Each pixel's colour tells where it is.
    for (int y = 0; y < 200; ++y) {
      for (int x = 0; x < 320; ++x) gfx::PutPixel(x, y, Pattern(x, y));
    }
  }
  // Gives 1 to 255 and never 0, so a 0 on the screen means cleared or read from off screen. At
  // 40,50 it is (280 + 650) % 255 + 1 = 166.
  static int Pattern(int x, int y) { return (x * 7 + y * 13) % 255 + 1; }
};

TEST_F(Images, SizeIsAHeaderAndOneBytePerPixelWithoutWrapping) {
  const uint32_t header = GfxImageSize(0, 5);
  EXPECT_EQ(GfxImageSize(-3, 5), header);
  EXPECT_EQ(GfxImageSize(5, INT_MIN), header);
  EXPECT_EQ(GfxImageSize(10, 20), header + 200);
  EXPECT_EQ(GfxImageSize(640, 350), header + 224000);  // beyond 16 bits
  // The product fits in 64 bits but not in 32, so the size stops at the largest 32-bit value. In
  // 32 bits, 65536 x 65536 would wrap to 0.
  EXPECT_EQ(GfxImageSize(INT_MAX, INT_MAX), UINT32_MAX);
  EXPECT_EQ(GfxImageSize(65536, 65536), UINT32_MAX);
}

TEST_F(Images, GetAndPutRoundTripAtTheLowerLeftCorner) {
  std::vector<uint8_t> block(GfxImageSize(30, 20));
  GfxMove(40, 69);  // rows 50 .. 69
  GfxGetImage(block, 30, 20);
  GfxMove(200, 150);
  GfxPutImage(block, 30, 20);
  for (int y = 0; y < 20; ++y) {
    // At row 150 a block of 20 rows has its top at 150 - 20 + 1 = 131, so the pixel at 200,131
    // shows the one from 40,50.
    for (int x = 0; x < 30; ++x) ASSERT_EQ(GfxGetPixel(200 + x, 131 + y), Pattern(40 + x, 50 + y));
  }
  // The first column right of the block and the first row above it keep their own pattern.
  EXPECT_EQ(GfxGetPixel(230, 140), Pattern(230, 140));
  EXPECT_EQ(GfxGetPixel(210, 130), Pattern(210, 130));
}

TEST_F(Images, WidthsAreInTheModesUnits) {
  GfxSetMode(16);
  GfxSetColor(9);
  GfxRect(0, 39, 0, 9);
  // The size is asked for in pixels, while the calls below take units: 20 units of two pixels are
  // the same 40 columns.
  std::vector<uint8_t> block(GfxImageSize(40, 10));
  GfxMove(0, 9);
  GfxGetImage(block, 20, 10);  // two pixels a unit
  GfxErase();
  GfxMove(100, 109);
  GfxPutImage(block, 20, 10);
  EXPECT_EQ(GfxGetPixel(139, 100), 9);
  EXPECT_EQ(GfxGetPixel(140, 100), 0);
}

TEST_F(Images, OffScreenPixelsReadAsZeroAndAreNotDrawn) {
  std::vector<uint8_t> block(GfxImageSize(20, 10));
  GfxMove(-10, 4);  // columns -10 .. 9, rows -5 .. 4
  GfxGetImage(block, 20, 10);
  GfxMove(310, 199);  // half of it lands past the right edge
  GfxPutImage(block, 20, 10);
  for (int y = 0; y < 10; ++y) {
    for (int x = 0; x < 10; ++x) {
      const int source_x = x - 10, source_y = y - 5;
      // The columns that land on the screen are the block's first ten, which were read from left
      // of it. They are 0 and still replace the pattern beneath them, because a put treats 0 like
      // any other colour.
      const int expected = source_x >= 0 && source_y >= 0 ? Pattern(source_x, source_y) : 0;
      ASSERT_EQ(GfxGetPixel(310 + x, 190 + y), expected) << x << "," << y;
    }
  }
  // Neither call reaches the screen from here. The put draws nothing, and the get fills the whole
  // block with 0, which the last put makes visible.
  GfxMove(INT_MAX, INT_MIN);
  GfxPutImage(block, 20, 10);
  GfxGetImage(block, 20, 10);
  GfxMove(0, 9);
  GfxPutImage(block, 20, 10);
  EXPECT_EQ(GfxGetPixel(0, 0), 0);
  EXPECT_EQ(GfxGetPixel(19, 9), 0);
}

TEST_F(Images, ATooSmallBufferKeepsTheRowsNearestTheCorner) {
  const uint32_t header = GfxImageSize(0, 0);
  // Less than a row: the columns nearest the corner.
  std::vector<uint8_t> tiny(header + 4);
  GfxMove(100, 100);
  GfxGetImage(tiny, 10, 10);
  std::vector<uint8_t> guard(GfxImageSize(10, 10) + 16, 0xEE);
  // 35 bytes hold three whole rows, so the block becomes 10 x 3 and covers rows 57 to 59. The last
  // 5 bytes hold no part of it.
  const std::span<uint8_t> block(guard.data(), header + 35);  // three and a half rows of ten
  GfxMove(50, 59);
  GfxGetImage(block, 10, 10);
  for (size_t i = block.size(); i < guard.size(); ++i) ASSERT_EQ(guard[i], 0xEE) << "written past the buffer";
  GfxSetColor(0);
  GfxRect(0, 319, 0, 199);
  GfxMove(50, 59);
  GfxPutImage(block, 10, 10);
  for (int y = 50; y < 60; ++y) {
    for (int x = 50; x < 60; ++x) ASSERT_EQ(GfxGetPixel(x, y), y >= 57 ? Pattern(x, y) : 0) << x << "," << y;
  }
  GfxMove(0, 0);
  GfxPutImage(tiny, 10, 10);
  for (int x = 0; x < 4; ++x) EXPECT_EQ(GfxGetPixel(x, 0), Pattern(100 + x, 100));
  EXPECT_EQ(GfxGetPixel(4, 0), 0);
  // Without room for the header, nothing is written at all.
  std::vector<uint8_t> nothing(header - 1, 0xEE);
  GfxGetImage(nothing, 10, 10);
  for (uint8_t b : nothing) EXPECT_EQ(b, 0xEE);
}

TEST_F(Images, PutIsBoundedByTheBufferWhateverTheHeaderSays) {
  std::vector<uint8_t> block(GfxImageSize(10, 10));
  GfxMove(0, 9);
  GfxGetImage(block, 10, 10);
  const std::span<const uint8_t> cut(block.data(), block.size() - 25);  // two and a half rows missing
  GfxSetColor(0);
  GfxRect(0, 319, 0, 199);
  GfxMove(100, 109);
  GfxPutImage(cut, 10, 10);
  for (int y = 100; y < 110; ++y) {
    for (int x = 100; x < 110; ++x) {
      // The header still says 10 rows, so the top stays at row 100. The 75 bytes of pixels left
      // hold 7 full rows, which are drawn at 100 to 106.
      ASSERT_EQ(GfxGetPixel(x, y), y < 107 ? Pattern(x - 100, y - 100) : 0) << x << "," << y;
    }
  }
  // Three bytes cannot hold the header, so the put returns before reading it.
  GfxPutImage(std::span<const uint8_t>(block.data(), 3), 10, 10);
}

TEST_F(Images, FlipMirrorsLeftToRight) {
  std::vector<uint8_t> block(GfxImageSize(12, 5));
  GfxMove(20, 24);
  GfxGetImage(block, 12, 5);
  GfxFlipImage(block, 12, 5);
  for (int y = 20; y < 25; ++y) {
    // The block covers columns 20 to 31 and is put back in place, so column 20 takes the colour of
    // column 31 and the other way round.
    for (int x = 0; x < 12; ++x) ASSERT_EQ(GfxGetPixel(20 + x, y), Pattern(31 - x, y));
  }
}

TEST_F(Images, PagesCopyWhole) {
  GfxSetMode(25);
  GfxSetColor(200);
  GfxRect(0, 639, 0, 479);
  GfxCopyPage(0, 1);
  GfxSetPage(1);
  // The corner pixels are the first and last of the page, so a copy cut short at either end would
  // show.
  EXPECT_EQ(GfxGetPixel(639, 479), 200);
  EXPECT_EQ(GfxGetPixel(0, 0), 200);
}

}  // namespace
}  // namespace kelpy
