// The fonts add-on drawing a small font made byte by byte, on the kit of a headless host.
#include "gfx/font_addon.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/qfn.h"
#include "support/kit_only.h"
#include "support/run.h"
#include "support/test_font.h"

namespace kelpy {
namespace {

using testing::ExpectPicture;
using testing::kTestAB;
using testing::TestFont;
using testing::TestGlyph;

// Runs each test with no font loaded, justification -1,-1 and colour 15. The slots, the current
// font and the justification belong to the add-on rather than to the fixture, so they would
// otherwise carry over from one test to the next.
class FontAddon : public testing::KitOnlyTest {
 protected:
  void SetUp() override {
    KitOnlyTest::SetUp();
    // Emptying the slots here lets a test count on its first load taking slot 1.
    FontFree(-1);
    FontJustify(-1, -1);
    GfxSetColor(15);
  }
  void TearDown() override {
    FontFree(-1);
    KitOnlyTest::TearDown();
  }
  // Writes the bytes to a file in dir_ and loads it through the public file path. The default name
  // is reused, so a later call overwrites the earlier file. The result is FontLoad's own: the
  // slot, or 0 on refusal.
  int Load(const std::string& bytes, const std::string& name = "TEST.QFN") {
    testing::WriteFile(dir_ / name, bytes);
    return FontLoad((dir_ / name).string());
  }
};

TEST_F(FontAddon, DrawsPixelExactlyAtEachJustification) {
  ASSERT_NE(Load(TestFont()), 0);
  // W = 5, H = 4, D = 1: X' = X - ((h + 1) * 4) / 2, Y' = Y + 1 + ((v + 1) * 2) / 2.
  struct Case {
    int h, v, dx, dy;
  };
  // The factor 4 is W - 1 and the factor 2 is H - D - 1. For justify 0,1 that gives X' = X - (1 *
  // 4) / 2 = X - 2 and Y' = Y + 1 + (2 * 2) / 2 = Y + 3.
  for (const Case& c : {Case{-1, -1, 0, 1},
                        {0, -1, -2, 1},
                        {1, -1, -4, 1},
                        {-1, 0, 0, 2},
                        {0, 0, -2, 2},
                        {1, 0, -4, 2},
                        {-1, 1, 0, 3},
                        {0, 1, -2, 3},
                        {1, 1, -4, 3}}) {
    SCOPED_TRACE(::testing::Message() << "justify " << c.h << "," << c.v);
    GfxErase();
    FontJustify(c.h, c.v);
    GfxMove(100, 50);
    FontDrawText("AB", 2);
    ExpectPicture(kTestAB, 100 + c.dx, 50 + c.dy);
    // The pen advances from the justified start, not from the 100 it was moved to: centred text
    // starts at 98 and leaves the pen at 103.
    EXPECT_EQ(GfxGetX(), 100 + c.dx + 5) << "the pen ends after the text";
    EXPECT_EQ(GfxGetY(), 50) << "on the row where it started";
  }
}

// A glyph 10 pixels wide needs two bytes for each row, so its last two columns come from the
// second byte. The picture sits at row 31 because the font's descent of 1 moves the text down from
// 30.
TEST_F(FontAddon, GlyphRowsWiderThanOneByte) {
  ASSERT_NE(Load(TestFont()), 0);
  GfxMove(20, 30);
  FontDrawText("W", 1);
  ExpectPicture({"##########", "#........#"}, 20, 31);
}

TEST_F(FontAddon, ControlAndHighCodesTakeNoRoom) {
  ASSERT_NE(Load(TestFont()), 0);
  // The literals are split because a hex escape takes in every hex digit after it: "\x1fB" would
  // be read as one escape. The last text ends in the colour escape 0x7F with no colour byte behind
  // it.
  for (const std::string text : {"A\x01\x1f"
                                 "B",
                                 "\x80"
                                 "A\xff"
                                 "B\x9b",
                                 "AB\x7f"}) {
    SCOPED_TRACE(::testing::PrintToString(text));
    GfxErase();
    GfxSetColor(15);
    FontJustify(0, -1);
    GfxMove(200, 100);
    FontDrawText(text, static_cast<int>(text.size()));
    // Centring uses the visible width of 5 only: 200 - 4 / 2 = 198, and the descent puts the text
    // at row 101. Any room given to the skipped codes would shift the picture left.
    ExpectPicture(kTestAB, 198, 101);
    EXPECT_EQ(GfxGetColor(), 15) << "an escape without its colour byte is dropped";
    EXPECT_EQ(FontTextWidth(text, static_cast<int>(text.size())), 5);
    EXPECT_EQ(FontTextHeight(text, static_cast<int>(text.size())), 4);
  }
}

TEST_F(FontAddon, ColourEscapeSwitchesForTheRestAndAfter) {
  ASSERT_NE(Load(TestFont()), 0);
  const std::string text =
      "A\x7f\x04"
      "B";
  // All four bytes count towards the count, but the escape and its colour byte add no width: 3 for
  // the A and 2 for the B.
  EXPECT_EQ(FontTextWidth(text, 4), 5);
  GfxMove(10, 20);
  FontDrawText(text, 4);
  EXPECT_EQ(GfxGetColor(), 4);
  // The descent moves the text down to row 21, so its four rows are 18 to 21. The A covers columns
  // 10 to 12 and the B columns 13 and 14.
  EXPECT_EQ(GfxGetPixel(11, 18), 15) << "the A keeps the colour it began with";
  EXPECT_EQ(GfxGetPixel(13, 19), 4) << "the B is in the escape's colour";
  EXPECT_EQ(GfxGetPixel(14, 21), 4);
  EXPECT_EQ(GfxGetX(), 15);
}

TEST_F(FontAddon, CountLimitsTheText) {
  ASSERT_NE(Load(TestFont()), 0);
  EXPECT_EQ(FontTextWidth("ABAB", 2), 5);
  EXPECT_EQ(FontTextWidth("AB", 10), 5) << "a count beyond the text stops at its end";
  EXPECT_EQ(FontTextWidth("AB", 0), 0);
  GfxMove(10, 20);
  // A negative count acts like 0: nothing is drawn and the pen stays where it was.
  FontDrawText("AB", -1);
  EXPECT_EQ(GfxGetX(), 10);
  ExpectPicture({}, 0, 0);
}

TEST_F(FontAddon, LongTextsAreDrawnWhole) {
  ASSERT_NE(Load(TestFont()), 0);
  const std::string text(200, 'B');
  GfxMove(0, 100);
  FontDrawText(text, 200);
  // 200 glyphs of width 2 move the pen from 0 to 400. The last B starts at column 398, so its
  // right column is 399.
  EXPECT_EQ(GfxGetX(), 400);
  EXPECT_EQ(GfxGetPixel(2 * 199 + 1, 101), 15) << "the 200th B";
}

TEST_F(FontAddon, SixteenBitJustificationArithmetic) {
  // The A's empty last row makes the descent 1. The '|' has no width but 201 rows, so it raises
  // the text height without moving the pen.
  ASSERT_NE(Load(TestFont({{'A', 3, 4, {0x40, 0xA0, 0xE0, 0x00}}, {'|', 0, 201, {}}})), 0);
  // A text without width, centred: (1 x 0xFFFF) shifted right is 0x7FFF.
  GfxMove(100, 50);
  FontJustify(0, -1);
  FontDrawText("|", 1);
  // Halving rounds down, so -57 becomes -29 and not -28. From row 150 the two cases put the text
  // at rows 122 and 94.
  EXPECT_EQ(GfxGetX(), 100 - 0x7FFF);
  // H = 201, D = 1: H - D - 1 = 199 is -57 as a byte; the products -57 and -114 halve to -29 and -57.
  for (const auto& [v, dy] : {std::pair{0, 1 - 29}, std::pair{1, 1 - 57}}) {
    GfxErase();
    FontJustify(-1, v);
    GfxMove(100, 150);
    FontDrawText("A|", 2);
    ExpectPicture({".#.", "#.#", "###", "..."}, 100, 150 + dy);
  }
}

// The descent is the number of empty rows below the A's lowest set pixel, and it shifts text that
// holds no A. An A without set pixels or without width gives 0 rather than its full height. With
// two empty rows the B moves from row 60 to row 62.
TEST_F(FontAddon, DescentOfTheLetterA) {
  struct Case {
    const char* name;
    TestGlyph a;
    int descent;
  };
  for (const Case& c : {Case{"two empty rows", {'A', 3, 3, {0xE0, 0x00, 0x00}}, 2},
                        {"no empty row", {'A', 3, 1, {0xE0}}, 0},
                        {"no set pixel", {'A', 3, 2, {0x00, 0x00}}, 0},
                        {"width 0", {'A', 0, 3, {}}, 0}}) {
    SCOPED_TRACE(c.name);
    FontFree(-1);
    ASSERT_NE(Load(TestFont({c.a, {'B', 2, 3, {0xC0, 0x80, 0x40}}})), 0);
    GfxErase();
    FontJustify(-1, -1);
    GfxMove(50, 60);
    FontDrawText("B", 1);
    ExpectPicture({"##", "#.", ".#"}, 50, 60 + c.descent);
  }
}

TEST_F(FontAddon, FilesBeyondTheLimitsAreNotLoaded) {
  const std::string good = TestFont();
  // Each variant differs from the good file in one byte. Widths start at offset 2 and heights at
  // offset 98, one byte for each code from 32 on, hence the 'B' - 32 in the offsets below.
  auto with = [&](std::size_t at, char value) {
    std::string file = good;
    file[at] = value;
    return file;
  };
  // The record size is the product of the first two bytes, 27 * 26 = 702. The file has its full
  // length, with 702 bytes of record and two size bytes for each of 96 codes, so only the limit of
  // 680 can refuse it.
  std::string big_record(2 + 96 * (702 + 2), '\0');
  big_record[0] = 27;
  big_record[1] = 26;
  struct Case {
    const char* name;
    std::string bytes;
  };
  // The records of the test font hold 6 bytes. A B of 7 rows at one byte a row needs 7, and a W of
  // 4 rows at two bytes a row needs 8, so both are refused. A B of 6 rows just fits and is loaded
  // further down.
  for (const Case& c : {Case{"record size above 680", big_record},
                        {"width above 127", with(2 + ('B' - 32), static_cast<char>(128))},
                        {"glyph larger than its record", with(98 + ('B' - 32), 7)},
                        {"wide glyph larger than its record", with(98 + ('W' - 32), 4)},
                        {"one byte short", good.substr(0, good.size() - 1)},
                        {"header only", good.substr(0, 2)},
                        {"one byte", good.substr(0, 1)},
                        {"empty", ""}}) {
    SCOPED_TRACE(c.name);
    FontFree(-1);
    EXPECT_EQ(Load(c.bytes), 0);
    EXPECT_EQ(FontTextWidth("AB", 2), 0) << "no font is current";
    // The same bytes are refused when they come from memory, so the refusal rests on the content
    // and not on how the file is opened.
    EXPECT_EQ(gfx::FontLoadBytes({reinterpret_cast<const uint8_t*>(c.bytes.data()), c.bytes.size()}), 0);
  }
  EXPECT_EQ(FontLoad((dir_ / "MISSING.QFN").string()), 0);
  EXPECT_NE(Load(good + "trailing bytes are ignored"), 0);
  EXPECT_NE(Load(with(98 + ('B' - 32), 6)), 0) << "a glyph that fills its record exactly";
}

TEST_F(FontAddon, ThirtyTwoSlots) {
  const std::string font = TestFont();
  // Each load becomes the current font, so slot 32 is current when the loop ends, and the refused
  // load after it does not change that.
  for (int slot = 1; slot <= 32; ++slot) ASSERT_EQ(Load(font), slot);
  EXPECT_EQ(Load(font), 0) << "no slot is free";
  FontFree(0);
  FontFree(33);
  EXPECT_EQ(FontTextWidth("A", 1), 3) << "0 and 33 free nothing; slot 32 is still current";
  FontFree(5);
  EXPECT_EQ(FontTextWidth("A", 1), 3) << "freeing another slot keeps the current font";
  // The lowest free slot is taken again and becomes current. Freeing it then leaves no current
  // font, although the other 31 slots are still loaded: there is no falling back to an earlier
  // one.
  EXPECT_EQ(Load(font), 5);
  FontFree(5);
  EXPECT_EQ(FontTextWidth("A", 1), 0) << "freeing the current font leaves none";
  FontFree(-1);
  EXPECT_EQ(Load(font), 1);
}

}  // namespace
}  // namespace kelpy
