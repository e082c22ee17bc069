/*
 * Runs DecodePcx over files built in memory and compares the result, the picture's fields and the
 * rows with what went in. Round trips start from PatternImage and go through EncodePcx, over a
 * range of bit depths, plane counts and line lengths. Where the exact bytes matter, a file is put
 * together by hand from Header, its coded data and, for 256 colours, AppendVgaPalette, in that
 * order. The damaged files are mostly good ones with a byte or two changed or the end cut off, and
 * they check how many rows got out before the refusal.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gfx/picture.h"
#include "picture_files.h"
#include "support/test_pictures.h"

namespace kelpy::gfx {
namespace {

using pictures::EncodePcx;
using pictures::PcxLayout;
using testing::Decoded;
using testing::PatternImage;

struct LayoutCase {
  // A bytes_per_line of 0 is handed on to EncodePcx as it is; the file itself must carry a real
  // length, since ReadHeader refuses lines too short for the width.
  int bits, planes, width, bytes_per_line;
};

class PcxLayouts : public ::testing::TestWithParam<LayoutCase> {};

TEST_P(PcxLayouts, DecodeToTheSourceIndices) {
  const LayoutCase c = GetParam();
  const int colours = 1 << (c.bits * c.planes);
  const auto image = PatternImage(c.width, 7, colours);
  // The window starts away from 0, 0 so that a width taken from xmax alone, without subtracting
  // xmin, would show up as a mismatch.
  const PcxLayout layout{
      .bits = c.bits, .planes = c.planes, .bytes_per_line = c.bytes_per_line, .xmin = 30, .ymin = 12};
  const Decoded decoded = testing::Decode(DecodePcx, EncodePcx(image, layout));
  ASSERT_TRUE(decoded.ok);
  EXPECT_EQ(decoded.picture.width, c.width);
  EXPECT_EQ(decoded.picture.height, 7);
  EXPECT_EQ(decoded.picture.origin_x, 30);
  EXPECT_EQ(decoded.picture.origin_y, 12);
  EXPECT_EQ(decoded.picture.offset_x, 0);
  EXPECT_EQ(decoded.picture.colours, colours);
  // Padding must be gone by here: with 64 pixels in lines of 80 bytes, the last 16 bytes of each
  // line are decoded but not handed to the sink.
  EXPECT_EQ(decoded.pixels, image.pixels);
  for (int i = 0; i < colours; ++i) EXPECT_EQ(decoded.picture.palette[i], image.palette[i]) << i;
}

// Widths such as 13 and 17 end inside a byte in the 1-bit layouts. The 16-pixel case needs 2 bytes
// per plane but stores 6, so its planes start at 0, 6, 12 and 18 and the decoder has to step by
// the stored length.
INSTANTIATE_TEST_SUITE_P(BitsPlanesAndWidths, PcxLayouts,
                         ::testing::Values(LayoutCase{1, 1, 13, 0}, LayoutCase{1, 2, 9, 0},
                                           LayoutCase{1, 3, 17, 0}, LayoutCase{1, 4, 13, 0},
                                           LayoutCase{1, 4, 16, 6}, LayoutCase{2, 1, 11, 0},
                                           LayoutCase{4, 1, 5, 0}, LayoutCase{8, 1, 13, 0},
                                           LayoutCase{8, 1, 13, 13}, LayoutCase{8, 1, 64, 80}));

// A 128-byte header, 8 bits in one plane unless told otherwise; the data and palette follow.
std::vector<uint8_t> Header(int width, int height, int bytes_per_line, int bits = 8, int planes = 1) {
  // The zeros left in place put the window's origin at 0, 0 and make the header palette black.
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;
  out[1] = 5;
  out[2] = 1;
  out[3] = static_cast<uint8_t>(bits);
  // The edges are inclusive and stored low byte first: a width of 100 is written as 99, 0.
  out[8] = static_cast<uint8_t>(width - 1);
  out[9] = static_cast<uint8_t>((width - 1) >> 8);
  out[10] = static_cast<uint8_t>(height - 1);
  out[11] = static_cast<uint8_t>((height - 1) >> 8);
  out[65] = static_cast<uint8_t>(planes);
  out[66] = static_cast<uint8_t>(bytes_per_line);
  out[67] = static_cast<uint8_t>(bytes_per_line >> 8);
  return out;
}

// Must come last, because ReadPalette looks for the marker exactly 769 bytes before the end of the
// file.
void AppendVgaPalette(std::vector<uint8_t>& out) {
  out.push_back(0x0C);
  for (int i = 0; i < 256; ++i) out.insert(out.end(), {uint8_t(i), uint8_t(255 - i), uint8_t(i / 2)});
}

// Written byte by byte rather than by the encoder the other cases share with the decoder: the leftmost
// pixel in bit 7, and plane n giving bit n of the pixel's value.
TEST(Pcx, BitOrderAndPlanesOfHandWrittenLines) {
  struct Case {
    const char* what;
    int bits, planes;
    std::vector<uint8_t> line;  // the unencoded bytes of the one line, plane after plane
    std::vector<uint8_t> pixels;
  };
  // In the first case each plane has 2 bytes, the second being padding. Plane 0 is 0x81, which
  // sets bit 0 of pixels 0 and 7; plane 3 is 0x1F, which sets bit 3 of pixels 3 to 7, so the last
  // pixel is 8 + 1 = 9.
  const Case cases[] = {
      {"four planes", 1, 4, {0x81, 0x00, 0x40, 0x00, 0x20, 0x00, 0x1F, 0x00}, {1, 2, 4, 8, 8, 8, 8, 9}},
      {"two planes", 1, 2, {0xA0, 0x00, 0x60, 0x00}, {1, 2, 3, 0, 0, 0, 0, 0}},
      {"two bits", 2, 1, {0x1B, 0xE4}, {0, 1, 2, 3, 3, 2, 1, 0}},
      {"four bits", 4, 1, {0x12, 0x3F, 0xA0, 0x0B}, {1, 2, 3, 15, 10, 0, 0, 11}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const int bytes_per_line = static_cast<int>(c.line.size()) / c.planes;
    auto file = Header(static_cast<int>(c.pixels.size()), 1, bytes_per_line, c.bits, c.planes);
    for (uint8_t byte : c.line) {
      if (byte >= 0xC0) file.push_back(0xC1);  // a run of one: the byte would read as a count
      file.push_back(byte);
    }
    const Decoded decoded = testing::Decode(DecodePcx, file);
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.pixels, c.pixels);
  }
}

TEST(Pcx, RunsMayCrossLineEnds) {
  auto file = Header(3, 2, 4);
  file.insert(file.end(), {0xC5, 7, 0xC3, 9});  // 5 sevens, then 3 nines: lines 7 7 7 7 | 7 9 9 9
  AppendVgaPalette(file);
  const Decoded decoded = testing::Decode(DecodePcx, file);
  ASSERT_TRUE(decoded.ok);
  // The fourth byte of each line lies beyond the width of 3, so one 7 and one 9 are missing here.
  EXPECT_EQ(decoded.pixels, (std::vector<uint8_t>{7, 7, 7, 7, 9, 9}));
  EXPECT_EQ(decoded.picture.palette[7], 0x07F803u);
}

// Both 16-colour files must fall back to StandardRgb: one because its version is 3, whatever its
// header palette holds, the other because that palette is all black.
TEST(Pcx, PictureWithoutPaletteOfItsOwn) {
  auto image = PatternImage(8, 2, 16);
  image.palette.assign(16, 0);
  const Decoded old_version =
      testing::Decode(DecodePcx, EncodePcx(PatternImage(8, 2, 16), {.bits = 1, .planes = 4, .version = 3}));
  const Decoded black = testing::Decode(DecodePcx, EncodePcx(image, {.bits = 1, .planes = 4}));
  for (const Decoded& decoded : {old_version, black}) {
    ASSERT_TRUE(decoded.ok);
    EXPECT_EQ(decoded.picture.palette[0], 0x000000u);
    // Standard colour 6 is brown, with green at one third rather than the two thirds its bit
    // pattern alone would suggest.
    EXPECT_EQ(decoded.picture.palette[6], 0xAA5500u);
    EXPECT_EQ(decoded.picture.palette[15], 0xFFFFFFu);
  }
  image = PatternImage(8, 2, 2);
  // With two colours the fallback writes entry 1 only; entry 0 is black because Picture starts out
  // that way.
  image.palette = {0, 0};
  const Decoded mono = testing::Decode(DecodePcx, EncodePcx(image, {.bits = 1, .planes = 1}));
  ASSERT_TRUE(mono.ok);
  EXPECT_EQ(mono.picture.palette[0], 0x000000u);
  EXPECT_EQ(mono.picture.palette[1], 0xFFFFFFu);
}

struct HostileCase {
  const char* what;
  std::vector<uint8_t> bytes;
  // A value of -1 stands for a file that breaks partway, where the test accepts 1 to 3 of the 4
  // rows.
  int rows;  // rows that reach the sink before the fault
};

// Takes the file by value, so one good file can serve several cases.
std::vector<uint8_t> Patched(std::vector<uint8_t> bytes, std::size_t at, uint8_t value) {
  bytes[at] = value;
  return bytes;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, std::size_t size) {
  bytes.resize(size);
  return bytes;
}

std::vector<HostileCase> HostileCases() {
  const auto good16 = EncodePcx(PatternImage(16, 4, 16), {.bits = 1, .planes = 4});
  const auto good256 = EncodePcx(PatternImage(16, 4, 256), {});
  auto no_marker = good256;
  no_marker[no_marker.size() - 769] = 0;
  auto huge = Header(100, 100, 100);
  // Edges of 0xFFFF from an origin of 0 give sides of 65536, above kPictureMaxSide, so ReadHeader
  // refuses the file before a line buffer is sized from it.
  huge[8] = huge[9] = huge[10] = huge[11] = 0xFF;
  huge[66] = huge[67] = 0xFF;
  AppendVgaPalette(huge);
  auto dangling = Header(4, 1, 4);
  dangling.push_back(0xC4);  // a run count with no value after it
  // A 16-colour file keeps its palette in the header, so halving the data leaves a valid start and
  // the decoder fails only once the rows run out.
  auto data_ends = good16;
  data_ends.resize(128 + (data_ends.size() - 128) / 2);
  return {
      {"empty", {}, 0},
      {"header cut short", Cut(good16, 100), 0},
      {"not a PCX", Patched(good16, 0, 0x0B), 0},
      {"not run-length encoded", Patched(good16, 2, 0), 0},
      {"right edge left of left edge", Patched(good16, 4, 200), 0},
      {"bottom above top", Patched(good16, 6, 200), 0},
      {"lines too short for the width", Patched(Patched(good16, 66, 1), 67, 0), 0},
      {"24 bits in 3 planes", Patched(good256, 65, 3), 0},
      {"3 bits", Patched(good16, 3, 3), 0},
      {"256 colours without the palette marker", no_marker, 0},
      {"65536 by 65536", huge, 0},
      {"dangling run", dangling, 0},
      {"data ends in the picture", data_ends, -1},
  };
}

TEST(Pcx, HostileFilesAreRefusedAndStopWhereTheyBreak) {
  // Must match the image behind good16, whose leading rows are compared with it below.
  const auto source = PatternImage(16, 4, 16);
  for (const HostileCase& c : HostileCases()) {
    SCOPED_TRACE(c.what);
    const Decoded decoded = testing::Decode(DecodePcx, c.bytes);
    EXPECT_FALSE(decoded.ok);
    if (c.rows >= 0) {
      EXPECT_EQ(decoded.rows, c.rows);
      continue;
    }
    ASSERT_GT(decoded.rows, 0);
    ASSERT_LT(decoded.rows, 4);
    // The length compared is that of the decoded pixels, so the source has to hold at least as
    // many.
    EXPECT_TRUE(std::equal(decoded.pixels.begin(), decoded.pixels.end(), source.pixels.begin()));
  }
}

}  // namespace
}  // namespace kelpy::gfx
