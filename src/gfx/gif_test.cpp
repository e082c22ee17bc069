/*
 * Checks DecodeGif on files built in memory by EncodeGif from a pattern image whose indices and
 * palette are known. Decode gathers what the decoder delivers: the picture's description, the
 * pixels, the number of rows and the final result. Some tests patch the encoded bytes at offsets
 * taken from AfterGlobalTable, which holds for files with a global table. Failures are told apart
 * by the row count: a file refused early delivers no rows, while a cut one delivers those before
 * the cut.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/picture.h"
#include "picture_files.h"
#include "support/test_pictures.h"

namespace kelpy::gfx {
namespace {

using pictures::EncodeGif;
using pictures::GifLayout;
using testing::Decoded;
using testing::PatternImage;

struct GifCase {
  const char* what;
  int colours;
  GifLayout layout;
};

TEST(Gif, FirstImageDecodesToTheSourceIndices) {
  const GifCase cases[] = {
      {"plain", 16, {}},
      {"interlaced", 256, {.interlaced = true}},
      {"placed on its screen", 4, {.left = 40, .top = 9}},
      {"local colour table", 32, {.interlaced = true, .local_table = true}},
  };
  for (const GifCase& c : cases) {
    SCOPED_TRACE(c.what);
    // 19 rows are no multiple of 8, so the interlaced passes end unevenly: 3, 2, 5 and 9 rows.
    const auto image = PatternImage(21, 19, c.colours);
    const Decoded decoded = testing::Decode(DecodeGif, EncodeGif(image, c.layout));
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.picture.width, 21);
    EXPECT_EQ(decoded.picture.height, 19);
    EXPECT_EQ(decoded.picture.origin_x, c.layout.left);
    EXPECT_EQ(decoded.picture.offset_x, c.layout.left);
    EXPECT_EQ(decoded.picture.origin_y, c.layout.top);
    EXPECT_EQ(decoded.picture.offset_y, c.layout.top);
    EXPECT_EQ(decoded.picture.colours, c.colours);
    EXPECT_EQ(decoded.pixels, image.pixels);
    // Only the entries of the image's own table are compared, as the picture's palette may have
    // room for more.
    for (int i = 0; i < c.colours; ++i) EXPECT_EQ(decoded.picture.palette[i], image.palette[i]) << i;
  }
}

// 6 bytes of signature, 7 of screen descriptor, then the global table.
std::size_t AfterGlobalTable(int colours) {
  // With 16 colours of three bytes each, the first byte after the table is 13 + 48 = 61.
  return 13 + 3 * static_cast<std::size_t>(colours);
}

TEST(Gif, ExtensionsBeforeTheImageAreSkippedAndTransparencyIgnored) {
  const auto image = PatternImage(8, 8, 16);
  auto file = EncodeGif(image);
  const std::vector<uint8_t> control = {0x21, 0xF9, 0x04, 0x01,
                                        0x00, 0x00, 0x03, 0x00};  // colour 3 transparent
  const std::vector<uint8_t> comment = {0x21, 0xFE, 0x02, 'h', 'i', 0x00};
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(AfterGlobalTable(16)), comment.begin(),
              comment.end());
  // Inserted at the same offset as the comment, so it ends up in front of it: control, comment,
  // image.
  file.insert(file.begin() + static_cast<std::ptrdiff_t>(AfterGlobalTable(16)), control.begin(),
              control.end());
  const Decoded decoded = testing::Decode(DecodeGif, file);
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.pixels, image.pixels);
}

TEST(Gif, BrokenFilesAreRefused) {
  const auto image = PatternImage(64, 40, 256);
  const auto good = EncodeGif(image);
  auto no_table = EncodeGif(PatternImage(8, 8, 2));
  // Bit 7 of the screen descriptor's flags announces the global table. The table's 6 bytes have to
  // go as well, or they would be read as records.
  no_table[10] &= 0x7F;  // neither a global table nor a local one
  no_table.erase(no_table.begin() + 13, no_table.begin() + static_cast<std::ptrdiff_t>(AfterGlobalTable(2)));
  auto huge = good;
  const std::size_t descriptor = AfterGlobalTable(256);
  // 0x2C opens an image descriptor. The check makes sure that the patch below hits the width,
  // which follows the separator and two bytes each of left and top.
  ASSERT_EQ(huge[descriptor], 0x2C);
  huge[descriptor + 5] = huge[descriptor + 6] = 0xFF;  // width 65535
  const std::vector<uint8_t> only_trailer = {'G', 'I', 'F', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0, 0x3B};
  const std::vector<std::vector<uint8_t>> files = {
      {}, {'G', 'I', 'F'}, {'P', 'N', 'G', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, only_trailer, no_table, huge,
  };
  for (const auto& file : files) {
    const Decoded decoded = testing::Decode(DecodeGif, file);
    EXPECT_FALSE(decoded.ok);
    // A refusal has to come before the first row, so that the sink is left without part of a
    // picture.
    EXPECT_EQ(decoded.rows, 0);
  }
}

TEST(Gif, CutLzwStopsAfterTheRowsItHolds) {
  const auto image = PatternImage(64, 40, 256);
  auto file = EncodeGif(image);
  file.resize(file.size() / 2);
  const Decoded decoded = testing::Decode(DecodeGif, file);
  EXPECT_FALSE(decoded.ok);
  // The cut has to fall within the pixel data: some rows arrive, but not all 40.
  ASSERT_GT(decoded.rows, 0);
  ASSERT_LT(decoded.rows, 40);
  // The image is not interlaced, so the delivered rows are its topmost ones and can be compared as
  // a prefix of the source.
  EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), image.pixels.begin()));
}

}  // namespace
}  // namespace kelpy::gfx
