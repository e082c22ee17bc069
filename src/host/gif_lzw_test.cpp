#include "host/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <random>

#include "support/run.h"

namespace kelpy::host::detail {
namespace {

// The pixels coded by LzwEncoder, written as a one-image GIF by giflib at `path` and read back by
// giflib's decoder.
std::vector<uint8_t> RoundTrip(LzwEncoder& encoder, const std::vector<uint8_t>& pixels, int width, int bits,
                               const uint8_t* others = nullptr,
                               const std::filesystem::path& path = testing::TestDir() / "lzw.gif") {
  int error = 0;
  GifFileType* out = EGifOpenFileName(path.c_str(), false, &error);
  EXPECT_NE(out, nullptr);
  std::vector<GifColorType> colours(std::size_t{1} << bits);
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  const int height = static_cast<int>(pixels.size()) / width;
  EXPECT_EQ(EGifPutScreenDesc(out, width, height, 8, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(out, 0, 0, width, height, false, nullptr), GIF_OK);
  const auto& code = encoder.Compress(pixels.data(), pixels.size(), std::max(2, bits), others);
  for (std::size_t at = 0; at < code.size(); at += code[at] + 1u) {
    EXPECT_LE(code[at], 255);
    EXPECT_EQ(EGifPutCodeNext(out, code.data() + at), GIF_OK);
  }
  EXPECT_EQ(EGifPutCodeNext(out, nullptr), GIF_OK);
  EXPECT_EQ(EGifCloseFile(out, nullptr), GIF_OK);
  GifFreeMapObject(map);

  GifFileType* in = DGifOpenFileName(path.c_str(), &error);
  EXPECT_NE(in, nullptr);
  if (!in || DGifSlurp(in) != GIF_OK || in->ImageCount != 1) {
    ADD_FAILURE() << "giflib cannot read the image back";
    return {};
  }
  const SavedImage& image = in->SavedImages[0];
  std::vector<uint8_t> read(image.RasterBits, image.RasterBits + static_cast<std::size_t>(width) * height);
  DGifCloseFile(in, nullptr);
  return read;
}

// The same pixels written by giflib's own coder, which clears its table as soon as it fills.
void WriteWithGiflib(const std::vector<uint8_t>& pixels, int width, int bits,
                     const std::filesystem::path& path) {
  int error = 0;
  GifFileType* out = EGifOpenFileName(path.c_str(), false, &error);
  ASSERT_NE(out, nullptr);
  std::vector<GifColorType> colours(std::size_t{1} << bits);
  ColorMapObject* map = GifMakeMapObject(1 << bits, colours.data());
  const int height = static_cast<int>(pixels.size()) / width;
  EXPECT_EQ(EGifPutScreenDesc(out, width, height, 8, 0, map), GIF_OK);
  EXPECT_EQ(EGifPutImageDesc(out, 0, 0, width, height, false, nullptr), GIF_OK);
  std::vector<GifPixelType> row(static_cast<std::size_t>(width));
  for (int y = 0; y < height; ++y) {
    std::copy_n(pixels.begin() + static_cast<std::ptrdiff_t>(y) * width, width, row.begin());
    EXPECT_EQ(EGifPutLine(out, row.data(), width), GIF_OK);
  }
  EXPECT_EQ(EGifCloseFile(out, nullptr), GIF_OK);
  GifFreeMapObject(map);
}

// What a decoder sees of the table in a code stream: the size of the table at each clear code after
// the first, and how many codes came while it was full.
struct TableUse {
  std::vector<int> cleared_at;
  int codes_while_full = 0;
};

TableUse ReadTableUse(const std::vector<uint8_t>& blocks, int min_code_size) {
  std::vector<uint8_t> data;
  for (std::size_t at = 0; at < blocks.size(); at += blocks[at] + 1u)
    data.insert(data.end(), blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1,
                blocks.begin() + static_cast<std::ptrdiff_t>(at) + 1 + blocks[at]);
  const int clear = 1 << min_code_size;
  TableUse use;
  int width = min_code_size + 1, next = clear + 2;
  bool first = true, started = false;
  for (std::size_t bit = 0; bit + static_cast<std::size_t>(width) <= data.size() * 8;) {
    int code = 0;
    for (int k = 0; k < width; ++k, ++bit) code |= (data[bit / 8] >> (bit % 8) & 1) << k;
    if (code == clear) {
      if (started) use.cleared_at.push_back(next);
      started = true;
      width = min_code_size + 1, next = clear + 2, first = true;
      continue;
    }
    if (code == clear + 1) break;
    if (!first && next < 4096)
      ++next;
    else if (!first)
      ++use.codes_while_full;
    first = false;
    if (next >= (1 << width) && width < 12) ++width;
  }
  return use;
}

// A background of four rows repeated down the screen, as a pattern fill is: four values in no order
// along each row.
std::vector<uint8_t> PatternScreen(int width, int height, int bits, unsigned seed) {
  std::mt19937 random(seed);
  std::array<uint8_t, 4> values;
  for (auto& value : values) value = static_cast<uint8_t>(random() % (1u << bits));
  std::vector<uint8_t> rows(static_cast<std::size_t>(width) * 4);
  for (auto& pixel : rows) pixel = values[random() % 4];
  std::vector<uint8_t> screen(static_cast<std::size_t>(width) * height);
  for (std::size_t i = 0; i < screen.size(); ++i) screen[i] = rows[i % rows.size()];
  return screen;
}

// Noise fills the table many times over (each clear and each widening of the codes on the way); runs
// make long strings; a single pixel is the shortest image.
TEST(LzwEncoder, WhatItCodesGiflibDecodesPixelForPixelAtEveryCodeSize) {
  LzwEncoder encoder;  // one coder for all, as a recording keeps it: its table must be clean each time
  std::mt19937 random(7);
  for (int bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(bits);
    const int width = 640, height = 200;
    std::vector<uint8_t> noise(static_cast<std::size_t>(width) * height);
    for (auto& pixel : noise) pixel = static_cast<uint8_t>(random() % (1u << bits));
    EXPECT_EQ(RoundTrip(encoder, noise, width, bits), noise);
    std::vector<uint8_t> runs(noise.size());
    for (std::size_t i = 0; i < runs.size(); ++i)
      runs[i] = static_cast<uint8_t>((i / 997 + i / 13) % (1u << bits));
    EXPECT_EQ(RoundTrip(encoder, runs, width, bits), runs);
    const std::vector<uint8_t> one = {static_cast<uint8_t>((1u << bits) - 1)};
    EXPECT_EQ(RoundTrip(encoder, one, 1, bits), one);
  }
}

// Runs of one value are crossed in one step: runs longer than any run string the table holds, runs of
// every length (the table fills and is cleared inside them), and a run that is the whole image.
TEST(LzwEncoder, LongRunsComeBackPixelForPixel) {
  LzwEncoder encoder;
  std::mt19937 random(11);
  for (int bits = 1; bits <= 8; ++bits) {
    SCOPED_TRACE(bits);
    const int width = 640, height = 400;
    std::vector<uint8_t> runs;
    while (runs.size() < static_cast<std::size_t>(width) * height) {
      const auto value = static_cast<uint8_t>(random() % (1u << bits));
      runs.insert(runs.end(), 1 + random() % 700, value);
    }
    runs.resize(static_cast<std::size_t>(width) * height);
    EXPECT_EQ(RoundTrip(encoder, runs, width, bits), runs);
    std::vector<uint8_t> flat(runs.size(), static_cast<uint8_t>((1u << bits) - 1));
    EXPECT_EQ(RoundTrip(encoder, flat, width, bits), flat);
    for (std::size_t i = 0; i < flat.size(); i += 4093) flat[i] = 0;
    EXPECT_EQ(RoundTrip(encoder, flat, width, bits), flat);
  }
}

// With choices, each pixel comes back as its value or its choice, also where the choices break into a
// run the coder crosses.
TEST(LzwEncoder, EachPixelComesBackAsItsValueOrItsChoice) {
  LzwEncoder encoder;
  std::mt19937 random(5);
  for (int bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    const int width = 320, height = 200;
    std::vector<uint8_t> values, choices;
    while (values.size() < static_cast<std::size_t>(width) * height) {
      const auto value = static_cast<uint8_t>(random() % (1u << bits));
      const auto other = random() % 3 == 0 ? static_cast<uint8_t>(random() % (1u << bits)) : value;
      const std::size_t length = 1 + random() % 90;
      values.insert(values.end(), length, value);
      choices.insert(choices.end(), length, other);
    }
    values.resize(static_cast<std::size_t>(width) * height);
    choices.resize(values.size());
    const std::vector<uint8_t> read = RoundTrip(encoder, values, width, bits, choices.data());
    ASSERT_EQ(read.size(), values.size());
    std::size_t chosen = 0;
    for (std::size_t i = 0; i < read.size(); ++i) {
      ASSERT_TRUE(read[i] == values[i] || read[i] == choices[i]) << "pixel " << i;
      chosen += read[i] != values[i];
    }
    EXPECT_GT(chosen, 0u);  // the choices were taken somewhere, so the test saw them
  }
}

// A pattern fill repeats the strings a table learned long after it fills: the full table is kept, for
// less code than giflib's coder makes clearing each time its table fills, and a decoder reads it back;
// with choices too.
TEST(LzwEncoder, AFullTableOfStringsThatStillPayIsKept) {
  LzwEncoder encoder;
  for (int bits : {2, 4, 8}) {
    SCOPED_TRACE(bits);
    const int width = 640, height = 480;
    const std::vector<uint8_t> pattern = PatternScreen(width, height, bits, 3);
    const auto ours = testing::TestDir() / "ours.gif", giflib = testing::TestDir() / "giflib.gif";
    EXPECT_EQ(RoundTrip(encoder, pattern, width, bits, nullptr, ours), pattern);
    const TableUse use =
        ReadTableUse(encoder.Compress(pattern.data(), pattern.size(), std::max(2, bits)), std::max(2, bits));
    EXPECT_GT(use.codes_while_full, 1000);
    WriteWithGiflib(pattern, width, bits, giflib);
    EXPECT_LT(std::filesystem::file_size(ours), std::filesystem::file_size(giflib) * 90 / 100);

    std::vector<uint8_t> transparent = pattern, drawn = pattern;
    for (std::size_t i = 0; i < pattern.size(); ++i)
      if (pattern[i] == 0) transparent[i] = static_cast<uint8_t>((1u << bits) - 1);
    const std::vector<uint8_t> read = RoundTrip(encoder, transparent, width, bits, drawn.data(), ours);
    ASSERT_EQ(read.size(), pattern.size());
    for (std::size_t i = 0; i < read.size(); ++i)
      ASSERT_TRUE(read[i] == transparent[i] || read[i] == drawn[i]) << "pixel " << i;
  }
}

// Bands of patterns seen nowhere else: the strings of one band are no use in the next, so the table is
// cleared before it fills, at a narrower code than a full one's, for less code than giflib's.
TEST(LzwEncoder, ATableOfStringsThatNoLongerPayIsClearedEarly) {
  LzwEncoder encoder;
  std::mt19937 random(9);
  const int width = 640, height = 480, bits = 8;
  std::vector<uint8_t> bands(static_cast<std::size_t>(width) * height);
  for (int band = 0; band < height / 4; ++band) {
    std::array<uint8_t, 40> pattern;
    for (auto& pixel : pattern) pixel = static_cast<uint8_t>(random());
    for (int y = band * 4; y < band * 4 + 4; ++y)
      for (int x = 0; x < width; ++x)
        bands[static_cast<std::size_t>(y) * width + x] = pattern[x % pattern.size()];
  }
  const auto ours = testing::TestDir() / "ours.gif", giflib = testing::TestDir() / "giflib.gif";
  EXPECT_EQ(RoundTrip(encoder, bands, width, bits, nullptr, ours), bands);
  const TableUse use = ReadTableUse(encoder.Compress(bands.data(), bands.size(), bits), bits);
  ASSERT_FALSE(use.cleared_at.empty());
  EXPECT_LT(*std::min_element(use.cleared_at.begin(), use.cleared_at.end()), 4096);
  WriteWithGiflib(bands, width, bits, giflib);
  EXPECT_LT(std::filesystem::file_size(ours), std::filesystem::file_size(giflib));
}

}  // namespace
}  // namespace kelpy::host::detail
