// For the font tests: .QFN files written out byte by byte from a list of glyphs, independently of the
// loader, and whole-screen checks of what a text left on the kit's page.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gfx.h"

namespace kelpy::testing {

struct TestGlyph {
  char code;
  int width;
  int height;
  std::vector<uint8_t> rows;  // top row first, ceil(width / 8) bytes per row
};

// A .QFN file as the format lays it out: A, B, 96 widths, 96 heights, 96 records of A x B bytes.
inline std::string QfnFile(int a, int b, const std::vector<TestGlyph>& glyphs) {
  const int record_size = a * b;
  std::string file(2 + 96 * (record_size + 2), '\0');
  file[0] = static_cast<char>(a);
  file[1] = static_cast<char>(b);
  for (const TestGlyph& glyph : glyphs) {
    const int i = glyph.code - 32;
    file[2 + i] = static_cast<char>(glyph.width);
    file[98 + i] = static_cast<char>(glyph.height);
    for (std::size_t k = 0; k < glyph.rows.size(); ++k)
      file[194 + i * record_size + k] = static_cast<char>(glyph.rows[k]);
  }
  return file;
}

// Records of 2 x 3 = 6 bytes. The A has one empty bottom row, so the descent is 1.
inline const std::vector<TestGlyph> kTestGlyphs = {
    {' ', 4, 0, {}},
    {'A', 3, 4, {0x40, 0xA0, 0xE0, 0x00}},   // .#. #.# ### ...
    {'B', 2, 3, {0xC0, 0x80, 0x40}},         // ## #. .#
    {'W', 10, 2, {0xFF, 0xC0, 0x80, 0x40}},  // ten pixels, then the first and the last
    {'Y', 2, 5, {0x80, 0x80, 0x80, 0x80, 0x00}},
    {'y', 1, 6, {0x80, 0x80, 0x80, 0x80, 0x80, 0x80}},
};

inline std::string TestFont(const std::vector<TestGlyph>& glyphs = kTestGlyphs) {
  return QfnFile(2, 3, glyphs);
}

// "AB" in the test font: 5 wide, 4 high, its bottom row on the glyphs' bottom row.
inline const std::vector<std::string> kTestAB = {
    ".#...",
    "#.###",
    "####.",
    "....#",
};

// The page holds exactly `picture` ('#' in `colour`, all else 0) with its bottom-left pixel at (left,
// bottom).
inline void ExpectPicture(const std::vector<std::string>& picture, int left, int bottom, int colour = 15) {
  const int top = bottom - static_cast<int>(picture.size()) + 1;
  int mismatches = 0;
  for (int y = 0; y <= GfxMaxY(); ++y)
    for (int x = 0; x <= GfxMaxX(); ++x) {
      const int row = y - top, column = x - left;
      const bool inside = row >= 0 && row < static_cast<int>(picture.size()) && column >= 0 &&
                          column < static_cast<int>(picture[row].size());
      const int want = inside && picture[row][column] == '#' ? colour : 0;
      if (GfxGetPixel(x, y) != want && ++mismatches <= 5)
        ADD_FAILURE() << "pixel " << x << "," << y << " is " << GfxGetPixel(x, y) << ", expected " << want;
    }
  EXPECT_EQ(mismatches, 0);
}

inline std::vector<uint8_t> CapturePage() {
  std::vector<uint8_t> pixels;
  for (int y = 0; y <= GfxMaxY(); ++y)
    for (int x = 0; x <= GfxMaxX(); ++x) pixels.push_back(static_cast<uint8_t>(GfxGetPixel(x, y)));
  return pixels;
}

}  // namespace kelpy::testing
