// The font in effect, its loading and the ROM-font fallback, drawn on the kit of a headless host.
#include "fonts/fonts.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "support/test_font.h"
#include "ui/draw_state.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

using testing::CapturePage;
using testing::ExpectPicture;
using testing::kTestAB;
using testing::TestFont;

// Each test starts and ends with the ROM font in effect and no font loaded. That takes FreeFonts
// and then InitFonts: FreeFonts leaves CurrentFontName standing, and InitFonts alone would not
// free a loaded font.
class Fonts : public testing::HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    Reset();
  }
  void TearDown() override {
    FreeFonts();
    InitFonts();
    GfxSetDisplay(Display::Svga);
    HeadlessKitTest::TearDown();
  }
  void EnterMode(Display display, int mode) {
    StartKit({.mode = mode, .display = display});
    Reset();
  }
  static void Reset() {
    FreeFonts();
    InitFonts();
    SetTextJustify(-1, -1);
    GfxSetColor(15);
  }
  void Write(const std::string& name, const std::string& bytes) { testing::WriteFile(dir_ / name, bytes); }
  // What the ROM font draws of `text` at (x, y), on a clean page that is erased again afterwards.
  static std::vector<uint8_t> RomText(const std::string& text, int x, int y) {
    GfxErase();
    GfxMove(x, y);
    GfxText(text, static_cast<int>(text.size()));
    auto page = CapturePage();
    GfxErase();
    return page;
  }
};

TEST_F(Fonts, LoadsTheNamedFontOnceAndRetriesAfterFreeFonts) {
  Write("TITLE.QFN", TestFont());
  GfxMove(100, 50);
  DrawTextInFont("AB", "TITLE");
  ExpectPicture(kTestAB, 100, 51);
  EXPECT_EQ(CurrentFontName, "TITLE");
  EXPECT_TRUE(FontReady);

  std::filesystem::remove(dir_ / "TITLE.QFN");
  GfxErase();
  GfxMove(100, 50);
  DrawTextInFont("AB", "TITLE");
  ExpectPicture(kTestAB, 100, 51);  // the font in effect is not read again

  FreeFonts();
  // RomText moves the drawing position and erases the page, so it runs before the GfxMove for the
  // text under test.
  const auto rom = RomText("AB", 100, 50);
  GfxMove(100, 50);
  // FreeFonts cleared FontReady, so the font no longer counts as in effect although its name is
  // still TITLE, and the load is tried again.
  DrawTextInFont("AB", "TITLE");
  EXPECT_EQ(CapturePage(), rom) << "the file is gone: the ROM font stands in";
  EXPECT_EQ(CurrentFontName, "DEFAULT");
  EXPECT_FALSE(FontReady) << "a failed load leaves FontReady as it was";
}

TEST_F(Fonts, MissingOrMalformedFontFallsBackToTheRomFont) {
  const std::string good = TestFont();
  std::string wide = good;
  // Byte 2 + (65 - 32) = 35 becomes 200 while the length stays the same, so this file is bad in
  // content where SHORT only lacks its last byte.
  wide[2 + ('A' - 32)] = static_cast<char>(200);
  Write("SHORT.QFN", good.substr(0, good.size() - 1));
  Write("WIDE.QFN", wide);
  for (const char* font : {"NOFONT", "SHORT", "WIDE"}) {
    SCOPED_TRACE(font);
    // Sets FontReady, which a failed load leaves alone; that is why it is still true at the end
    // here but false after FreeFonts in the test above.
    DrawTextInFont("", "DEFAULT");
    ASSERT_TRUE(FontReady);
    const auto rom = RomText("Hello", 200, 100);
    GfxMove(200, 100);
    DrawTextInFont("Hello", font);
    EXPECT_EQ(CapturePage(), rom);
    EXPECT_EQ(CurrentFontName, "DEFAULT");
    EXPECT_TRUE(FontReady);
    GfxErase();
  }
}

// The comparison with "DEFAULT" heeds case, so this name goes the way of any other font and loads
// its file.
TEST_F(Fonts, DefaultInLowerCaseNamesAFontFile) {
  Write("default.QFN", TestFont());
  GfxMove(100, 50);
  DrawTextInFont("AB", "default");
  ExpectPicture(kTestAB, 100, 51);
  EXPECT_EQ(CurrentFontName, "default");
}

TEST_F(Fonts, EmptyTextOnlyMakesTheFontCurrent) {
  Write("BODY.QFN", TestFont());
  GfxMove(100, 50);
  DrawTextInFont("", "BODY");
  ExpectPicture({}, 0, 0);
  EXPECT_EQ(CurrentFontName, "BODY");
  EXPECT_TRUE(FontReady);
  // Two ROM characters would measure 2 * 8 = 16, so 5 comes from the loaded font.
  EXPECT_EQ(MeasureText("AB"), 5);
}

TEST_F(Fonts, TabsAreFiveSpaces) {
  Write("BODY.QFN", TestFont());
  for (const char* font : {"BODY", "DEFAULT"}) {
    SCOPED_TRACE(font);
    GfxErase();
    GfxMove(10, 60);
    DrawTextInFont("A     B     A", font);
    const auto spaced = CapturePage();
    GfxErase();
    GfxMove(10, 60);
    DrawTextInFont("A\tB\tA", font);
    EXPECT_EQ(CapturePage(), spaced);
  }
  // The loop ends on DEFAULT: three characters, the tab among them, at 8 pixels each. In BODY the
  // tab adds nothing to the 5 of "AB".
  EXPECT_EQ(MeasureText("A\tB"), 24) << "measuring does not expand tabs";
  DrawTextInFont("", "BODY");
  EXPECT_EQ(MeasureText("A\tB"), 5);
}

TEST_F(Fonts, MeasureAndLineHeight) {
  DrawTextInFont("", "DEFAULT");
  EXPECT_EQ(MeasureText("abc"), 24);
  SetLineHeight();
  EXPECT_EQ(FontLineHeight, 15) << "the ROM font's line height of the mode";

  Write("BODY.QFN", TestFont());
  DrawTextInFont("", "BODY");
  EXPECT_EQ(MeasureText("AB"), 5);
  SetLineHeight();
  EXPECT_EQ(FontLineHeight, 6) << "the taller of Y and y";

  // Frees the font but keeps its name, so measuring still asks the add-on, which has no font to
  // measure with and gives 0.
  FreeFonts();
  EXPECT_EQ(CurrentFontName, "BODY");
  EXPECT_EQ(MeasureText("AB"), 0);
  SetLineHeight();
  EXPECT_EQ(FontLineHeight, 0) << "until a text reloads the font";
  DrawTextInFont("", "BODY");
  SetLineHeight();
  EXPECT_EQ(FontLineHeight, 6);

  Write("FLAT.QFN", TestFont({{'A', 3, 1, {0xE0}}}));
  DrawTextInFont("", "FLAT");
  SetLineHeight();
  EXPECT_EQ(FontLineHeight, 0) << "a font without Y and y has no line height";
}

TEST_F(Fonts, LongNamesLoadTheWholeNameAndKeepEightCharacters) {
  Write("LONGFONTNAME.QFN", TestFont());
  GfxMove(100, 50);
  DrawTextInFont("AB", "LONGFONTNAME");
  ExpectPicture(kTestAB, 100, 51);
  EXPECT_EQ(CurrentFontName, "LONGFONT");
  std::filesystem::remove(dir_ / "LONGFONTNAME.QFN");
  GfxErase();
  GfxMove(100, 50);
  DrawTextInFont("AB", "LONGFONTNAME");
  ExpectPicture(kTestAB, 100, 51);  // still in effect, not read again
  // CurrentFontName already reads LONGFONT at this point; only the full name kept in NamedFont
  // tells the two apart, and so the new file is loaded.
  Write("LONGFONT.QFN", TestFont({{'A', 3, 1, {0xE0}}}));
  GfxErase();
  GfxMove(100, 50);
  DrawTextInFont("A", "LONGFONT");  // a name that shares the first eight characters is another font
  ExpectPicture({"###"}, 100, 50);
}

TEST_F(Fonts, ModeElevenRomTextStandsEightPixelsApart) {
  EnterMode(Display::Hercules, 11);
  for (const int h : {-1, 0}) {
    SCOPED_TRACE(h);
    SetTextJustify(static_cast<int16_t>(h), 0);
    GfxErase();
    // Centred text starts 4 pixels further left for each of its 3 characters: 300 - 12 = 288, then
    // 296 and 304. Otherwise it starts at 300.
    const int first = h == 0 ? 300 - 4 * 3 : 300;
    for (int i = 0; i < 3; ++i) {
      GfxMove(first + 8 * i, 100);
      GfxText(std::string(1, "KLP"[i]), 1);
    }
    const auto expected = CapturePage();
    GfxErase();
    GfxMove(300, 100);
    DrawTextInFont("KLP", "DEFAULT");
    EXPECT_EQ(CapturePage(), expected);
    EXPECT_NE(RomText("KLP", 300, 100), expected) << "the kit alone would set them 9 pixels apart";
  }
  // 3 * 8, the pitch DrawTextInFont keeps here, and not 3 * 9 = 27.
  EXPECT_EQ(MeasureText("KLP"), 24);
}

}  // namespace
}  // namespace kelpy
