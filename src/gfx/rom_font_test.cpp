/*
 * Checks the font through RomGlyph alone, by measuring its glyphs instead of comparing them with
 * stored pictures. The RomFont tests run once per height, while the RomFontHeights tests set one
 * height against another. Glyph copies a character's rows out of the font, and small helpers turn
 * those rows into numbers or strings: first and last inked row, lit pixels, spans, edges. The
 * tests then compare these between characters, or with the exact bytes a block must have.
 */
#include "gfx/rom_font.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <bit>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace kelpy::gfx {
namespace {

using Rows = std::vector<uint8_t>;

// The copy gives the rows value comparison, which a span lacks, so they can be compared with ==
// and serve as keys of a map or set.
Rows Glyph(int height, uint8_t code) {
  const auto rows = RomGlyph(height, code);
  return Rows(rows.begin(), rows.end());
}

bool Blank(const Rows& rows) {
  return std::all_of(rows.begin(), rows.end(), [](uint8_t row) { return row == 0; });
}

// A blank glyph gives the row count, one past the last row.
int TopRow(const Rows& rows) {
  return static_cast<int>(std::find_if(rows.begin(), rows.end(), [](uint8_t row) { return row != 0; }) -
                          rows.begin());
}

// A blank glyph gives -1, which lies above any real baseline.
int BottomRow(const Rows& rows) {
  for (int row = static_cast<int>(rows.size()) - 1; row >= 0; --row) {
    if (rows[row] != 0) return row;
  }
  return -1;
}

int LitPixels(const Rows& rows) {
  int lit = 0;
  for (uint8_t row : rows) lit += std::popcount(row);
  return lit;
}

class RomFont : public ::testing::TestWithParam<int> {
 protected:
  int height() const { return GetParam(); }
  Rows Of(uint8_t code) const { return Glyph(height(), code); }
};

INSTANTIATE_TEST_SUITE_P(Heights, RomFont, ::testing::Values(8, 14, 16),
                         [](const auto& info) { return "Rows" + std::to_string(info.param); });

TEST_P(RomFont, EveryCodeHasOneRowPerPixelOfHeight) {
  // The counter is an int because a uint8_t would wrap from 255 to 0 and the loop would never end.
  for (int code = 0; code < 256; ++code) EXPECT_EQ(RomGlyph(height(), code).size(), height()) << code;
}

TEST_P(RomFont, NulSpaceAndNoBreakSpaceAreBlank) {
  for (uint8_t code : {0x00, 0x20, 0xFF}) EXPECT_TRUE(Blank(Of(code))) << int(code);
}

TEST_P(RomFont, PrintableCharactersAreDrawnAndTellApart) {
  std::map<Rows, int> seen;
  for (int code = 33; code <= 126; ++code) {
    const Rows rows = Of(code);
    EXPECT_FALSE(Blank(rows)) << char(code);
    // When the same drawing is already in the map, emplace keeps the earlier entry, so the failure
    // message can name the character that had it first.
    const auto [it, fresh] = seen.emplace(rows, code);
    EXPECT_TRUE(fresh) << char(code) << " looks like " << char(it->second);
  }
}

// Everything stands on the baseline of 'x'; only the descenders go below it, and they do.
TEST_P(RomFont, LettersShareABaselineAndDescendersDropBelowIt) {
  const int baseline = BottomRow(Of('x'));
  for (char letter : std::string("ABCDEFGHIKLMNOPRSTUVWXYZacehkmnorsuvwxz0123456789")) {
    EXPECT_EQ(BottomRow(Of(letter)), baseline) << letter;
  }
  for (char letter : std::string("gjpqy")) EXPECT_GT(BottomRow(Of(letter)), baseline) << letter;
}

TEST_P(RomFont, LettersShareACapHeightAndAnXHeight) {
  const int cap = TopRow(Of('H'));
  for (char letter : std::string("BDEFHIKLMNPRTUVWXZbdhkl")) EXPECT_EQ(TopRow(Of(letter)), cap) << letter;
  const int x = TopRow(Of('x'));
  EXPECT_GT(x, cap);
  for (char letter : std::string("mnruvwxz")) EXPECT_EQ(TopRow(Of(letter)), x) << letter;
}

// The extent of the lit pixels of a row (or, transposed, a column): last minus first lit pixel.
int RowSpan(const Rows& rows, int row) {
  if (rows[row] == 0) return -1;
  // Counting zeros from both ends finds the outermost pixels: 0x3C has two clear bits on each
  // side, so the span is 7 - 2 - 2 = 3, from column 2 to column 5. Gaps in between do not matter.
  // A blank row is -1 so that even a single pixel, span 0, beats it.
  return 7 - std::countr_zero(rows[row]) - std::countl_zero(rows[row]);
}

// An empty column gives 0, the same as a column with one pixel, since both ends stay at -1.
int ColumnSpan(const Rows& rows, int column) {
  int first = -1, last = -1;
  for (int row = 0; row < static_cast<int>(rows.size()); ++row) {
    if (!(rows[row] & (0x80 >> column))) continue;
    if (first < 0) first = row;
    last = row;
  }
  return last - first;
}

// An arrow's head is its widest part across the shaft, at the end it points to.
TEST_P(RomFont, ArrowsPointTheirWay) {
  std::set<Rows> arrows;
  for (uint8_t code : {24, 25, 26, 27}) arrows.insert(Of(code));
  EXPECT_EQ(arrows.size(), 4u);
  // The strict comparison keeps the topmost row when several are equally wide.
  auto widest_row = [&](uint8_t code) {
    const Rows rows = Of(code);
    int widest = 0;
    for (int row = 0; row < height(); ++row)
      widest = RowSpan(rows, row) > RowSpan(rows, widest) ? row : widest;
    return widest;
  };
  auto tallest_column = [&](uint8_t code) {
    const Rows rows = Of(code);
    int tallest = 0;
    for (int col = 0; col < 8; ++col)
      tallest = ColumnSpan(rows, col) > ColumnSpan(rows, tallest) ? col : tallest;
    return tallest;
  };
  const Rows up = Of(24), down = Of(25);
  // The midpoint is that of the inked rows, not of the cell, so an arrow drawn off centre is still
  // judged by its own shape. Ink from row 2 to row 13 puts it at 7.
  EXPECT_LT(widest_row(24), (TopRow(up) + BottomRow(up)) / 2);
  EXPECT_GT(widest_row(25), (TopRow(down) + BottomRow(down)) / 2);
  // Columns 4 to 7 are the right half of the cell, 0 to 3 the left half.
  EXPECT_GE(tallest_column(26), 4);
  EXPECT_LE(tallest_column(27), 3);
}

// Which lines leave a line-drawing character through each side: 0 none, 1 single, 2 double.
struct Arms {
  int up, down, left, right;
};

// Covers 0xB3 to 0xDA without a gap. As an example, 0xB5 is {1, 1, 2, 0}: a single line up and
// down, a double one to the left and nothing to the right.
const std::map<uint8_t, Arms>& LineCharacters() {
  static const std::map<uint8_t, Arms> arms = {
      {0xB3, {1, 1, 0, 0}}, {0xB4, {1, 1, 1, 0}}, {0xB5, {1, 1, 2, 0}}, {0xB6, {2, 2, 1, 0}},
      {0xB7, {0, 2, 1, 0}}, {0xB8, {0, 1, 2, 0}}, {0xB9, {2, 2, 2, 0}}, {0xBA, {2, 2, 0, 0}},
      {0xBB, {0, 2, 2, 0}}, {0xBC, {2, 0, 2, 0}}, {0xBD, {2, 0, 1, 0}}, {0xBE, {1, 0, 2, 0}},
      {0xBF, {0, 1, 1, 0}}, {0xC0, {1, 0, 0, 1}}, {0xC1, {1, 0, 1, 1}}, {0xC2, {0, 1, 1, 1}},
      {0xC3, {1, 1, 0, 1}}, {0xC4, {0, 0, 1, 1}}, {0xC5, {1, 1, 1, 1}}, {0xC6, {1, 1, 0, 2}},
      {0xC7, {2, 2, 0, 1}}, {0xC8, {2, 0, 0, 2}}, {0xC9, {0, 2, 0, 2}}, {0xCA, {2, 0, 2, 2}},
      {0xCB, {0, 2, 2, 2}}, {0xCC, {2, 2, 0, 2}}, {0xCD, {0, 0, 2, 2}}, {0xCE, {2, 2, 2, 2}},
      {0xCF, {1, 0, 2, 2}}, {0xD0, {2, 0, 1, 1}}, {0xD1, {0, 1, 2, 2}}, {0xD2, {0, 2, 1, 1}},
      {0xD3, {2, 0, 0, 1}}, {0xD4, {1, 0, 0, 2}}, {0xD5, {0, 1, 0, 2}}, {0xD6, {0, 2, 0, 1}},
      {0xD7, {2, 2, 1, 1}}, {0xD8, {1, 1, 2, 2}}, {0xD9, {1, 0, 1, 0}}, {0xDA, {0, 1, 0, 1}},
  };
  return arms;
}

// The pixels of a column, top row first, as a string of '#' and '.'.
std::string Column(const Rows& rows, int column) {
  std::string pixels;
  for (uint8_t row : rows) pixels += (row & (0x80 >> column)) ? '#' : '.';
  return pixels;
}

std::string Row(uint8_t row) {
  std::string pixels;
  for (int column = 0; column < 8; ++column) pixels += (row & (0x80 >> column)) ? '#' : '.';
  return pixels;
}

// A line leaving through a side must meet the same line entering its neighbour through the opposite side,
// so every character with a given arm shows the same pixels on that edge, and the opposite edges match.
TEST_P(RomFont, LineDrawingCharactersJoinAcrossCells) {
  // For a side and a kind of line, the set gathers the distinct edge patterns seen; a second
  // pattern in it means that two characters would not line up with the same neighbour.
  std::array<std::map<int, std::set<std::string>>, 4> edges;  // up, down, left, right
  for (const auto& [code, arms] : LineCharacters()) {
    const Rows rows = Of(code);
    // The order must be that of the indexes into `edges`, as the loop below pairs them by `side`.
    const std::array<std::pair<int, std::string>, 4> sides = {{
        {arms.up, Row(rows.front())},
        {arms.down, Row(rows.back())},
        {arms.left, Column(rows, 0)},
        {arms.right, Column(rows, 7)},
    }};
    for (int side = 0; side < 4; ++side) {
      const auto& [kind, edge] = sides[side];
      const bool empty = edge.find('#') == std::string::npos;
      // Ink on an edge without an arm would touch the neighbouring cell, and an arm that stops
      // short would leave a gap, so both directions are checked.
      EXPECT_EQ(empty, kind == 0) << "code " << int(code) << " side " << side;
      edges[side][kind].insert(edge);
    }
  }
  for (int side = 0; side < 4; ++side) {
    for (int kind : {1, 2}) EXPECT_EQ(edges[side][kind].size(), 1u) << "side " << side << " kind " << kind;
  }
  for (int kind : {1, 2}) {
    EXPECT_EQ(edges[0][kind], edges[1][kind]) << "vertical kind " << kind;
    EXPECT_EQ(edges[2][kind], edges[3][kind]) << "horizontal kind " << kind;
  }
  // Without these two checks, a font that drew single and double lines alike would pass everything
  // above.
  EXPECT_NE(edges[0][1], edges[0][2]);
  EXPECT_NE(edges[2][1], edges[2][2]);
}

TEST_P(RomFont, BlocksFillTheirPartOfTheCell) {
  // With 14 rows the halves are rows 0 to 6 and 7 to 13; the lower and upper half blocks must
  // split there without overlap or gap.
  const int half = height() / 2;
  for (int row = 0; row < height(); ++row) {
    EXPECT_EQ(Of(0xDB)[row], 0xFF) << row;
    EXPECT_EQ(Of(0xDC)[row], row < half ? 0x00 : 0xFF) << row;
    EXPECT_EQ(Of(0xDF)[row], row < half ? 0xFF : 0x00) << row;
    EXPECT_EQ(Of(0xDD)[row], 0xF0) << row;
    EXPECT_EQ(Of(0xDE)[row], 0x0F) << row;
  }
  // The shades are held only to their order, from more than nothing to less than a full cell,
  // which is 128 pixels at 16 rows; their patterns are free.
  const int light = LitPixels(Of(0xB0)), medium = LitPixels(Of(0xB1)), dark = LitPixels(Of(0xB2));
  EXPECT_LT(0, light);
  EXPECT_LT(light, medium);
  EXPECT_LT(medium, dark);
  EXPECT_LT(dark, 8 * height());
}

TEST(RomFontHeights, OtherHeightsGiveTheSixteenRowFont) {
  for (int height : {-1, 0, 1, 9, 15, 17, 32, 1000}) {
    for (uint8_t code : {0x00, 0x41, 0x67, 0xC9, 0xFF})
      EXPECT_EQ(Glyph(height, code), Glyph(16, code)) << height;
  }
}

// Each height is its own table, not a slice of a taller one.
TEST(RomFontHeights, EachHeightHasItsOwnDrawing) {
  for (int height : {8, 14}) {
    int differing = 0;
    for (int code = 0; code < 256; ++code) {
      Rows sixteen = Glyph(16, code);
      // Cuts the tall glyph to its top rows, so that the comparison is between drawings and not
      // lengths.
      sixteen.resize(height);
      // Adds 1 for a glyph that differs. One is enough, because some, such as the blank ones, are
      // bound to be equal.
      differing += Glyph(height, code) != sixteen;
    }
    EXPECT_GT(differing, 0) << height;
  }
}

}  // namespace
}  // namespace kelpy::gfx
