#include "script/syntax.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <utility>
#include <vector>

#include "script/reader.h"
#include "support/headless_kit.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

class SyntaxTest : public testing::HeadlessKitTest {};

// The fields a line holds are counted up to its end; one left out is not found and reads as 0, one that
// holds no number is found and reads as 0 too.
TEST_F(SyntaxTest, NumberFieldsAreCountedWhereTheLineHoldsThem) {
  ASSERT_TRUE(SelectVideoMode(16));
  const struct {
    std::string line;
    std::vector<int16_t> values;
    int found;
  } cases[] = {
      {"RF0 0 639 199", {0, 0, 639, 199}, 4},
      {"RF0 0 639", {0, 0, 639, 0}, 3},
      {"RF0 0 639 ", {0, 0, 639, 0}, 3},
      {"R", {0, 0, 0, 0}, 0},
      {"C10 20 5o", {10, 20, 0}, 3},
      {"C10  20", {10, 0, 20}, 3},
      {"mode6", {6}, 1},
      {"mode", {0}, 0},
      {"H LOGO.PCX 10 20", {10, 20}, 2},
      {"HnLOGO.PCX 10", {10, 0}, 1},
      {"H LOGO.PCX", {0, 0}, 0},
      {"KZ1 2 3 4 5 6 7 8", {1, 2, 3, 4, 5, 6, 7, 8}, 8},
      {"n1 2 3 4", {1, 2}, 2},  // palette registers in mode 16
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    Reader.ScriptLine = c.line;
    const CommandSyntax* syntax = FindSyntax(c.line[0], c.line.size() > 1 ? c.line[1] : '\0');
    ASSERT_NE(syntax, nullptr);
    const NumberFields fields = ReadNumberFields(*syntax);
    EXPECT_EQ(fields.wanted, c.values.size());
    EXPECT_EQ(fields.found, c.found);
    for (std::size_t i = 0; i < c.values.size(); ++i) EXPECT_EQ(fields[i], c.values[i]) << i;
  }
  Reader.UnreadableFields.clear();
}

// What follows the fields starts where they end: the font of a text line, the target of a hot spot.
TEST_F(SyntaxTest, TheCursorIsLeftAfterTheLastField) {
  Reader.ScriptLine = "ti320 200 BODY";
  ReadNumberFields(*FindSyntax('t', 'i'));
  EXPECT_EQ(Reader.ScriptLine.substr(Reader.FieldCursor - 1u), "BODY");
  Reader.ScriptLine = "j1 2 3 4 NEXT.SCR";
  ReadNumberFields(*FindSyntax('j', '1'));
  EXPECT_EQ(Reader.ScriptLine.substr(Reader.FieldCursor - 1u), "NEXT.SCR");
}

TEST_F(SyntaxTest, PaletteEntriesTakeWhatTheModesColoursNeed) {
  const std::pair<int16_t, int> cases[] = {{16, 2}, {14, 2}, {18, 4}, {20, 4}, {6, 0}, {4, 0}, {3, 0}};
  for (const auto& [mode, numbers] : cases) {
    ASSERT_TRUE(SelectVideoMode(mode)) << mode;
    EXPECT_EQ(NumbersWanted(*FindSyntax('n', '1')), numbers) << mode;
  }
}

// A sub-letter its family does not name finds the family's row that does nothing; a letter of no
// family finds its one row whatever follows it.
TEST_F(SyntaxTest, FamiliesAnswerForSubLettersTheyDoNotName) {
  const struct {
    char letter, sub_letter;
    bool found, acts;
    Takes takes;
  } cases[] = {
      {'K', 'A', true, true, Takes::PathLines},  {'K', 'X', true, false, Takes::Nothing},
      {'t', 'e', true, true, Takes::TextBlock},  {'t', 'x', true, false, Takes::Nothing},
      {'t', 'v', true, true, Takes::WindowLine}, {'R', 'Q', true, true, Takes::Nothing},
      {'H', ' ', true, true, Takes::Nothing},    {'H', 'X', true, false, Takes::Nothing},
      {'w', 'q', true, false, Takes::Nothing},   {'Q', '1', true, true, Takes::TwoLines},
      {'S', '4', true, true, Takes::Tones},      {'B', 'a', false, false, Takes::Nothing},
      {'#', ' ', false, false, Takes::Nothing},  {'\0', '\0', false, false, Takes::Nothing},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(1, c.letter) + c.sub_letter);
    const CommandSyntax* syntax = FindSyntax(c.letter, c.sub_letter);
    ASSERT_EQ(syntax != nullptr, c.found);
    if (!syntax) continue;
    EXPECT_EQ(syntax->acts, c.acts);
    EXPECT_EQ(syntax->takes, c.takes);
  }
}

// A row said twice would leave one of them unread; a family that names sub-letters needs its row for
// the others; no row reads more fields than a line's fields can hold.
TEST(CommandTable, EachRowIsSaidOnceAndEveryFamilyHasItsCatchAll) {
  std::set<std::pair<char, char>> rows;
  std::set<char> named_families, catch_alls;
  for (const CommandSyntax& row : CommandTable()) {
    EXPECT_TRUE(rows.insert({row.letter, row.sub_letter}).second) << row.letter << row.sub_letter;
    if (row.sub_letter == kAnySubLetter)
      catch_alls.insert(row.letter);
    else
      named_families.insert(row.letter);
    EXPECT_TRUE(row.numbers <= kMostNumbers || row.numbers == kByPalette) << row.letter;
    EXPECT_TRUE(row.first_field == kAfterName || (row.first_field >= 2 && row.first_field <= 5))
        << row.letter;
  }
  for (const char family : named_families) EXPECT_TRUE(catch_alls.count(family)) << family;
}

}  // namespace
}  // namespace kelpy
