#include "host/gif_output.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <thread>

#include "host/gif_lzw.h"
#include "support/gif_read.h"
#include "support/run.h"

namespace kelpy::host::detail {
namespace {

// Codes delivered from several threads, each in an order of its own and none in the file's, come out
// in the order the images were given, with the holds between them in their places; the file is whole.
TEST(GifOutput, ImagesDeliveredOutOfOrderFromSeveralThreadsAreWrittenInTheOrderGiven) {
  const auto path = testing::TestDir() / "ordered.gif";
  GifFile file;
  ASSERT_TRUE(file.Open(path.string()));
  GifOutput output(file);
  ColourTable table = {};
  table[1] = 0xFFFFFF;
  output.Header(16, 16, table, 4);
  constexpr int kImages = 60, kThreads = 4;
  std::vector<std::shared_ptr<GifOutput::Code>> codes;
  for (int i = 0; i < kImages; ++i) {
    codes.push_back(std::make_shared<GifOutput::Code>());
    output.Image(table, 10 + i, codes.back(), 1);
    if (i % 7 == 3) output.Hold(1000 + i);
  }
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([&, t] {
      LzwEncoder encoder;
      for (int i = kImages - 1 - t; i >= 0; i -= kThreads) {
        const uint8_t pixel = static_cast<uint8_t>(i % 2);
        output.Deliver(codes[static_cast<std::size_t>(i)],
                       {.place = {i % 16, i / 16, 1, 1},
                        .coded = {.table_size = 4, .transparent = -1, .code = encoder.Compress(&pixel, 1, 2)},
                        .hold = false});
      }
    });
  }
  for (auto& thread : threads) thread.join();
  ASSERT_TRUE(output.Finish());

  const testing::Recording gif = testing::ReadRecording(path);
  std::size_t at = 0;
  for (int i = 0; i < kImages; ++i) {
    ASSERT_LT(at, gif.images.size());
    const testing::GifImage& image = gif.images[at++];
    EXPECT_EQ(image.delay, 10 + i);
    EXPECT_EQ(image.left, i % 16);
    EXPECT_EQ(image.top, i / 16);
    EXPECT_EQ(image.pixels, std::vector<uint8_t>{static_cast<uint8_t>(i % 2)});
    if (i % 7 == 3) {
      ASSERT_LT(at, gif.images.size());
      EXPECT_EQ(gif.images[at++].delay, 1000 + i);
    }
  }
  EXPECT_EQ(at, gif.images.size());
}

// Images coded behind a front still being coded hold only their codes: the bound lets the player go on
// (a bound that still counted their pixels would wait here for the front, which never comes, and hang).
TEST(GifOutput, ImagesCodedBehindTheFrontHoldOnlyTheirCodes) {
  const auto path = testing::TestDir() / "bound.gif";
  GifFile file;
  ASSERT_TRUE(file.Open(path.string()));
  GifOutput output(file);
  output.Header(16, 16, {}, 4);
  constexpr std::size_t kPixels = 1 << 20;
  auto front = std::make_shared<GifOutput::Code>();
  output.Image({}, 10, front, kPixels);
  LzwEncoder encoder;
  const uint8_t pixel = 1;
  for (int i = 0; i < 8; ++i) {
    auto behind = std::make_shared<GifOutput::Code>();
    output.Image({}, 10, behind, kPixels);
    output.Deliver(behind,
                   {.place = {0, 0, 1, 1},
                    .coded = {.table_size = 4, .transparent = -1, .code = encoder.Compress(&pixel, 1, 2)},
                    .hold = false});
  }
  output.Bound(2 * kPixels);
  output.Deliver(front, {.place = {}, .coded = {}, .hold = true});
  ASSERT_TRUE(output.Finish());
  EXPECT_EQ(testing::ReadRecording(path).images.size(), 9u);
}

// An image whose job found nothing to show is a hold in its place.
TEST(GifOutput, AnImageMadeAsNothingIsAHold) {
  const auto path = testing::TestDir() / "hold.gif";
  GifFile file;
  ASSERT_TRUE(file.Open(path.string()));
  GifOutput output(file);
  output.Header(16, 16, {}, 0);
  auto code = std::make_shared<GifOutput::Code>();
  output.Image({}, 25, code, 0);
  output.Deliver(code, {.place = {}, .coded = {}, .hold = true});
  ASSERT_TRUE(output.Finish());
  const testing::Recording gif = testing::ReadRecording(path);
  ASSERT_EQ(gif.images.size(), 1u);
  EXPECT_EQ(gif.images[0].delay, 25);
  EXPECT_EQ(gif.images[0].width, 1);
  EXPECT_EQ(gif.images[0].transparent, 0);
}

}  // namespace
}  // namespace kelpy::host::detail
