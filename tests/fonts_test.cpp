// Presentation fonts end to end: kelpy-font builds .QFN files from the DejaVu and Terminus packages,
// the player draws screen text in them, and the builder's glyphs stand on one baseline.
#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>
#include <string>
#include <vector>

#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "support/headless_kit.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

const std::string kFontTool = std::string(KELPY_TOOLS_DIR) + "/kelpy-font";
// The tests need these fonts installed at exactly these paths; where one is missing, kelpy-font
// fails and BuildFont reports it.
const std::string kDejaVuSans = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
const std::string kDejaVuSerifBold = "/usr/share/fonts/truetype/dejavu/DejaVuSerif-Bold.ttf";
const std::string kTerminus = "/usr/share/fonts/X11/misc/ter-u16b_iso-8859-1.pcf.gz";

// A failed ASSERT leaves only this function. The calling test runs on and usually fails again at
// its next check, so the first message is the one to read.
void BuildFont(const std::filesystem::path& dir, const std::string& source, int size,
               const std::string& name) {
  const auto run = testing::Run(kFontTool, {"--size", std::to_string(size), source, name}, dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
}

// The starting values lie outside any screen, so the first pixel found sets all four edges. With
// no ink they stay as they are, so check count before trusting an edge. All edges are inclusive.
struct Box {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1, count = 0;
};

// Pixels are matched by colour number over the whole screen, so the text must be the only thing
// drawn in that colour.
Box InkOf(const Snapshot& snap, uint8_t colour) {
  Box box;
  for (int y = 0; y < snap.height; ++y)
    for (int x = 0; x < snap.width; ++x)
      if (snap.At(x, y) == colour) {
        box.left = std::min(box.left, x);
        box.right = std::max(box.right, x);
        box.top = std::min(box.top, y);
        box.bottom = std::max(box.bottom, y);
        ++box.count;
      }
  return box;
}

TEST(FontText, CentredTitleInAFreeTypeFont) {
  const auto dir = TestDir();
  BuildFont(dir, kDejaVuSerifBold, 28, "TITLE.QFN");
  const auto snap = PlayScreen("O14\r\nti320 175 TITLE\r\nKelpy Fonts\r\n", "", {}, dir).Snap();
  const Box ink = InkOf(snap, 14);
  ASSERT_GT(ink.count, 200);
  // The middle is taken between the outermost lit pixels, which need not fill the width the text
  // was centred by; hence the tolerance of 4. Dividing by 2.0 keeps the half pixel of an odd sum.
  EXPECT_NEAR((ink.left + ink.right) / 2.0, 320, 4) << "centred on x";
  EXPECT_GT(ink.bottom - ink.top, 16) << "taller than the ROM font: the font file was used";
  EXPECT_LT(ink.top, 175);
  EXPECT_GT(ink.bottom, 175) << "centred about y";
}

TEST(FontText, MissingFontFallsBackToTheRomFont) {
  const auto dir = TestDir();
  const auto snap = PlayScreen("O14\r\ntl100 175 NOFONT\r\nKelpy\r\n", "", {}, dir).Snap();
  const Box ink = InkOf(snap, 14);
  ASSERT_GT(ink.count, 20);
  EXPECT_GE(ink.left, 100);
  // Kelpy is five characters of 8 pixels, so its cells cover columns 100 to 139.
  EXPECT_LE(ink.right, 100 + 5 * 8);
  EXPECT_LE(ink.bottom - ink.top, 14);
}

TEST(FontText, ATextLongerThan255CharactersAfterItsTabsIsCutThere) {
  // 17 tabs, 20 X and 63 tabs make 420 characters; centred on x = 320, the first 255 of them put the
  // X at x = -20 to 140, while the whole text would put them far off the left edge.
  const std::string text = std::string(17, '\t') + std::string(20, 'X') + std::string(63, '\t');
  // At 8 pixels a character, 255 characters are 2040 wide and start at 320 - 1020 = -700. Each tab
  // counts as 5 characters, so 17 of them take 680 pixels and the X run from -20 to 140. All 420
  // characters would start at -1360 and put the X at -680.
  const auto snap = PlayScreen("O14\r\nti320 175\r\n" + text + "\r\n", "", {}, TestDir()).Snap();
  const Box ink = InkOf(snap, 14);
  ASSERT_GT(ink.count, 50);
  EXPECT_EQ(ink.left, 0) << "the X standing across the left edge";
  // The last X has the cell from 132 to 139, and its ink may stop short of the cell's edge.
  EXPECT_GE(ink.right, 130);
  EXPECT_LT(ink.right, 140);
}

// The line height kelpy-font --show reports for a font file in `dir`.
int LineHeightOf(const std::filesystem::path& dir, const std::string& name) {
  const auto run = testing::Run(kFontTool, {"--show", name}, dir);
  const auto at = run.out.find("line height ");
  // ASSERT cannot be used in a function that returns a value, so a missing field is recorded here
  // and 0 returned, which the caller's own check on the height then stops.
  EXPECT_NE(at, std::string::npos) << run.out << run.err;
  // "line height " is 12 characters long, and stoi stops at the first character after the number.
  return at == std::string::npos ? 0 : std::stoi(run.out.substr(at + 12));
}

// The topmost row from `from` down that holds `colour`, or -1.
int FirstRowWith(const Snapshot& snap, uint8_t colour, int from) {
  for (int y = from; y < snap.height; ++y)
    if (snap.Count(0, y, snap.width - 1, y, colour) > 0) return y;
  return -1;
}

TEST(FontText, ColourEscapeStaysForTheBlockOfLines) {
  const auto dir = TestDir();
  BuildFont(dir, kDejaVuSans, 16, "BODY.QFN");
  const int line = LineHeightOf(dir, "BODY.QFN");
  ASSERT_GT(line, 10);
  // Byte 7F starts the escape and the next byte, 0C, is colour 12. The compiler ends \x0c at the r
  // of "red"; a word beginning with a to f would be swallowed into the number. No second O command
  // comes before the te block, so its lines are in colour 12 only if the escape's colour lasts.
  const auto snap = PlayScreen(
                        "O15\r\ntl100 60 BODY\r\nWhite \x7f\x0cred\r\n"
                        "te100 150 BODY\r\nFirst\r\n\r\nThird\r\n~\r\n",
                        "", {}, dir)
                        .Snap();
  const Box white = InkOf(snap, 15);
  ASSERT_GT(white.count, 20);
  EXPECT_LT(white.bottom, 100) << "only the words before the escape are white";
  // Counting starts one column right of the last white pixel, so it covers only what follows the
  // escape.
  EXPECT_GT(snap.Count(white.right + 1, 40, 639, 80, 12), 20) << "the escape's colour after them";
  // Starting at row 100 passes over the word "red" near the top, which has the same colour.
  EXPECT_EQ(FirstRowWith(snap, 12, 100), 150) << "the block's first line has its top at y";
  // The search starts where the second line would be. With a line height of 19, say, it starts at
  // row 169 and must find nothing before row 188.
  EXPECT_EQ(FirstRowWith(snap, 12, 150 + line), 150 + 2 * line)
      << "the empty second line keeps its place; the third is two line heights down";
}

// The parameter is the path of the source font, so each test runs once for every font in the list
// below.
class BuiltFonts : public HeadlessKitTest, public ::testing::WithParamInterface<std::string> {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    // Any colour but 0 would do: InkInRows takes every pixel that is not 0 for ink.
    GfxSetColor(15);
    FontFree(-1);
    FontJustify(-1, -1);
  }
  void TearDown() override {
    // The font is released before the base class takes down what SetUp prepared, the reverse of
    // the order there.
    FontFree(-1);
    HeadlessKitTest::TearDown();
  }
  // The rows from `top` to `bottom` of the columns the text covered, and whether any is lit.
  static bool InkInRows(int left, int right, int top, int bottom) {
    // Both rows are included but the column `right` is not, as it is the position the drawing
    // stopped at, just past the text.
    for (int y = top; y <= bottom; ++y)
      for (int x = left; x < right; ++x)
        if (GfxGetPixel(x, y) != 0) return true;
    return false;
  }
};

// With the bottom justification the baseline is on y: letters that sit on it end on row y, and
// descenders reach below it.
TEST_P(BuiltFonts, GlyphsStandOnOneBaseline) {
  BuildFont(dir_, GetParam(), 20, "BUILT.QFN");
  ASSERT_NE(FontLoad("BUILT.QFN"), 0);
  for (const std::string text : {"A", "x", "HAM", "gpq", "Agx"}) {
    SCOPED_TRACE(text);
    // Without clearing, ink left by one text could pass for the next one's, as all are drawn at
    // the same place.
    GfxErase();
    GfxMove(100, 100);
    FontDrawText(text, static_cast<int>(text.size()));
    // Drawing moves the current position to the end of the text, which gives its width without
    // measuring it.
    const int right = GfxGetX();
    const bool descends = text.find_first_of("gpq") != std::string::npos;
    EXPECT_TRUE(InkInRows(100, right, 95, 100)) << "ink ends on the baseline row";
    // Comparing with `descends` checks both ways: g, p and q must reach below row 100, and A, x
    // and HAM must not.
    EXPECT_EQ(InkInRows(100, right, 101, 120), descends);
  }
}

// One source is a scalable outline font, the other a bitmap font in a gzip file, so both ways into
// the builder are held to the same baseline.
INSTANTIATE_TEST_SUITE_P(FreeTypeSources, BuiltFonts, ::testing::Values(kDejaVuSans, kTerminus));

TEST(FontTool, ShowsTheHeaderAndEveryGlyph) {
  const auto dir = TestDir();
  BuildFont(dir, kDejaVuSans, 16, "BODY.QFN");
  const auto run = testing::Run(kFontTool, {"--show", "BODY.QFN"}, dir);
  ASSERT_EQ(run.exit_code, 0) << run.err;
  std::istringstream out(run.out);
  std::string header;
  // The header is the first line alone, so its fields are not looked for among the glyphs that
  // follow.
  std::getline(out, header);
  for (const char* field : {"A ", "B ", "S ", "descent ", "line height "})
    EXPECT_NE(header.find(field), std::string::npos) << header;
  // A glyph is listed by its decimal code and its character in quotes.
  EXPECT_NE(run.out.find("65 'A'"), std::string::npos);
  EXPECT_NE(run.out.find("126 '~'"), std::string::npos);
  // 127 is 7F, the byte that starts a colour change in screen text, so the list must end at 126.
  EXPECT_EQ(run.out.find("127 "), std::string::npos) << "the colour escape has no glyph";
  EXPECT_NE(run.out.find('#'), std::string::npos);
}

TEST(FontTool, BadInputGivesOneErrorLine) {
  const auto dir = TestDir();
  WriteFile(dir / "notes.txt", "not a font\n");
  // The count and character form is needed, as a literal of zero bytes would end at the first.
  WriteFile(dir / "SHORT.QFN", std::string(100, '\0'));
  struct Case {
    std::vector<std::string> args;
    int exit_code;
  };
  // Exit code 1 is for input that cannot be used, 2 for a wrong command line. A size of 200 is a
  // number out of range and gives 1; "zero" is no number and gives 2, as does a source without an
  // output name.
  for (const Case& c : {Case{{"notes.txt", "OUT.QFN"}, 1},
                        {{"missing.ttf", "OUT.QFN"}, 1},
                        {{"--size", "200", kDejaVuSans, "OUT.QFN"}, 1},
                        {{"--show", "SHORT.QFN"}, 1},
                        {{"--show", "notes.txt"}, 1},
                        {{"--size", "zero", kDejaVuSans, "OUT.QFN"}, 2},
                        {{kDejaVuSans}, 2}}) {
    const auto run = testing::Run(kFontTool, c.args, dir);
    EXPECT_EQ(run.exit_code, c.exit_code) << c.args[0] << ": " << run.err;
    EXPECT_EQ(run.err.rfind("kelpy-font: ", 0), 0u) << run.err;
    if (c.exit_code == 1) {
      EXPECT_EQ(LineCount(run.err), 1) << run.err;
    } else {
      // A usage error adds the pointer to --help, and the line feed opening the text below makes
      // sure it stands on a line of its own.
      EXPECT_EQ(LineCount(run.err), 2) << run.err;
      EXPECT_NE(run.err.find("\nTry 'kelpy-font --help' for more information.\n"), std::string::npos)
          << run.err;
    }
    // A failed build must leave no output file behind, not even an incomplete one.
    EXPECT_FALSE(std::filesystem::exists(dir / "OUT.QFN"));
  }
}

}  // namespace
}  // namespace kelpy::testing
