#include "host/gif_lzw.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

#include <random>

#include "support/run.h"

namespace kelpy::host::detail {
namespace {

// The pixels coded by LzwEncoder, written as a one-image GIF by giflib and read back by giflib's decoder.
std::vector<uint8_t> RoundTrip(LzwEncoder& encoder, const std::vector<uint8_t>& pixels, int width, int bits,
                               const uint8_t* others = nullptr) {
  const auto path = (testing::TestDir() / ("lzw" + std::to_string(bits) + ".gif")).string();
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

}  // namespace
}  // namespace kelpy::host::detail
