/*
 * Runs single script lines through the block, wipe and page commands and checks what they leave
 * behind: pixels, the current page, the drawing colour and the time on the virtual clock. Execute
 * puts a line into Reader.ScriptLine, parses its fields and calls the command, so most tests need
 * no file. An animation reads its path from the screen file, so its tests call OpenScreen and
 * ReadScriptLine first.
 */
#include "script/blocks.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/reader.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "ui/input.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

// Block, wipe and page lines on a headless host in mode 16, drawing in colour 7.
class BlocksTest : public testing::HeadlessKitTest {
 protected:
  void SetUp() override {
    HeadlessKitTest::SetUp();
    UseMode(16);
  }
  void TearDown() override {
    CloseScreenFile();
    HeadlessKitTest::TearDown();
  }
  static void UseMode(int16_t mode) {
    // A failed ASSERT ends only this helper, so the calling test records the failure but still
    // goes on.
    ASSERT_TRUE(SelectVideoMode(mode));
    // Both colours are set, because the block commands end by setting the drawing colour back to
    // ScriptColour.
    ScriptColour = 7;
    GfxSetColor(ScriptColour);
  }
  // Carries out one line of the block, wipe or page family, as the dispatcher does.
  static void Execute(const std::string& line) {
    Reader.ScriptLine = line;
    const CommandSyntax* syntax = FindSyntax(line[0], line[1]);
    ASSERT_NE(syntax, nullptr) << line;
    const NumberFields fields = ReadNumberFields(*syntax);
    if (line[0] == 'K') BlockCommand(line[1], fields);
    // `line` may be Reader.ScriptLine itself, which an animation replaces while it reads its path.
    // It stops on an empty line, which matches neither of the tests below.
    if (line[0] == 'w') WipeScreen(line[1], fields);
    if (line[0] == 'x') PageCommand();
  }
  // Opens a screen file of `lines` (CR LF ends) so that commands can read on from it.
  void OpenScreen(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    testing::WriteFile(dir_ / "screen.scr", text);
    CurrentScreenName = "screen.scr";
    OpenScreenFile();
  }
  // The order is x1, x2, y1, y2 as in GfxRect, not the corner order of the script lines. The
  // drawing colour stays changed.
  static void Fill(int colour, int x1, int x2, int y1, int y2) {
    GfxSetColor(colour);
    GfxRect(x1, x2, y1, y2);
  }
};

// What each wipe costs on the virtual clock is its number of steps times the wait after each step.
TEST_F(BlocksTest, WipesWaitAfterEveryStep) {
  struct Case {
    int16_t mode;
    const char* line;
    uint32_t steps;
  };
  // WipeAcross counts from 0 to GfxMaxX() / step: 639 / 4 and 319 / 2 both give 159, hence 160
  // steps. 'wc' and 'wo' paint two strips a step and need half as many. 'wv' only sets a flag and
  // 'wq' names no wipe, so neither waits.
  const Case cases[] = {
      {16, "ww10", 160},  // 640 pixels in steps of 4
      {20, "ww10", 160},  // 320 pixels in steps of 2
      {16, "wc10", 80},  {16, "wo10", 80},
      {20, "wc10", 80},  {16, "ws10", 350},
      {18, "ws10", 480}, {16, "we10 100 100 200 200", 12},  // half sides 1, 3, 6, 10, 15, 20 ... 50
      {16, "wv10", 0},   {16, "wq10", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    UseMode(c.mode);
    const uint32_t start = host::Now();
    Execute(c.line);
    EXPECT_EQ(host::Now() - start, c.steps * 10);
  }
  EXPECT_TRUE(SkipErase) << "'wv' keeps the picture for the next screen";
  SkipErase = false;
}

TEST_F(BlocksTest, WipesFillWithTheDrawingColour) {
  GfxSetColor(5);
  Execute("ww0");
  EXPECT_EQ(GfxGetPixel(0, 0), 5);
  // The last strip, i = 159, runs from x = 636 to 640 and so takes in the right edge.
  EXPECT_EQ(GfxGetPixel(639, 349), 5);
}

TEST_F(BlocksTest, OpeningOfAReversedRectangleFillsItInOneStep) {
  // The lines reverse both axes, then y alone, then x alone. For the first, hw is -100 and hh is
  // -50, so shrink is 0 and the half sides start at their final values; the loop body runs once
  // and waits once.
  for (const char* line : {"we10 300 200 100 100", "we10 100 200 300 100", "we10 300 100 100 200"}) {
    SCOPED_TRACE(line);
    GfxErase();
    GfxSetColor(5);
    const uint32_t start = host::Now();
    Execute(line);
    EXPECT_EQ(host::Now() - start, 10u);
    for (int y = 0; y <= GfxMaxY(); ++y)
      for (int x = 0; x <= GfxMaxX(); ++x) {
        const bool inside = x >= 100 && x <= 300 && y >= 100 && y <= 200;
        ASSERT_EQ(GfxGetPixel(x, y), inside ? 5 : 0) << x << " " << y;
      }
  }
}

TEST_F(BlocksTest, PageSwitchesGoToAClearedPageOneAndBack) {
  Fill(5, 0, 639, 0, 349);
  // Two characters are enough to make this the copy form; a lone 'x' switches pages.
  Execute("xx");
  Execute("x");
  EXPECT_EQ(GfxGetPage(), 1);
  EXPECT_EQ(GfxGetPixel(100, 100), 0) << "page 1 is cleared although page 0 was just copied there";
  Fill(9, 0, 50, 0, 50);
  Execute("x");
  EXPECT_EQ(GfxGetPage(), 0);
  // Neither the 9 drawn on page 1 nor the switch back has touched page 0.
  EXPECT_EQ(GfxGetPixel(10, 10), 5);
}

TEST_F(BlocksTest, CopyingPagesFillsPageOneWithPageZero) {
  Fill(5, 0, 639, 0, 349);
  // Only the length of the line chooses the copy form; the word after the 'x' is not looked at.
  Execute("x copy");
  GfxSetPage(1);
  EXPECT_EQ(GfxGetPixel(320, 175), 5);
  GfxSetPage(0);
}

TEST_F(BlocksTest, WithoutAPageOneSwitchingLeavesThePictureAlone) {
  int mode = -1;
  // The kit is asked which of these modes has a page 0 but no page 1; the last match in the list
  // is used.
  for (int m : {18, 25, 23, 20, 14, 16})
    if (GfxTestMode(m, 0) == 1 && GfxTestMode(m, 1) == 0) mode = m;
  if (mode < 0) GTEST_SKIP() << "every mode has a second page";
  UseMode(static_cast<int16_t>(mode));
  Fill(5, 0, GfxMaxX(), 0, GfxMaxY());
  Execute("x");
  EXPECT_EQ(GfxGetPage(), 0);
  EXPECT_EQ(GfxGetPixel(10, 10), 5);
}

TEST_F(BlocksTest, ABlockOfMoreThan16BitsOfBytesCopiesWhole) {
  UseMode(25);
  ASSERT_GT(GfxImageSize(600, 400), 65535u);
  Fill(3, 0, 639, 0, 479);
  Fill(4, 0, 0, 400, 400);
  Fill(6, 599, 599, 1, 1);
  // The last two numbers place the image's lower-left corner. The marked pixel at (0, 400) lands
  // on (30, 470), and the one at (599, 1) on (30 + 599, 470 - 400 + 1) = (629, 71), so both ends
  // of the image must arrive.
  Execute("KC0 0 600 400 30 470");
  EXPECT_EQ(GfxGetPixel(30, 470), 4);
  EXPECT_EQ(GfxGetPixel(629, 71), 6);
}

// Every block command gives the chunk buffer back only for its own work, on every path, so the file
// reads on at the right place, across the chunk boundary too.
TEST_F(BlocksTest, TheScreenFileReadsOnAfterEveryBlockCommand) {
  // Besides plain copies and scales, the list holds an unknown sub-letter, negative widths and
  // heights, and sides above the limit of four screens, which is 2560 by 1400 in mode 16. Those
  // return early from inside the helpers. The last line scales to a single pixel, where the factor
  // is taken as 0 instead of dividing by 0.
  const std::vector<std::string> commands = {
      "KC10 10 110 60 200 150",
      "KV10 10 110 60 300 150",
      "KF10 10 110 60",
      "KZ10 10 60 60 100 100 200 200",
      "KQ1 2 3 4 5 6",
      "KC0 0 30000 30000 0 0",
      "KV10 10 0 0 5 5",
      "KF10 10 110 -60",
      "KZ0 0 -5 5 0 0 5 5",
      "KZ0 0 30000 30000 0 0 5 5",
      "KZ0 0 5 5 0 0 32000 32000",
      "KZ0 0 5 5 9 9 9 9",
  };
  // With its CR LF a padding line has 99 bytes, so fifteen after each of the twelve commands make
  // the file nearly 18,000 bytes long.
  const std::string padding = " " + std::string(96, '.');
  std::vector<std::string> lines;
  for (std::size_t i = 0; i < commands.size(); ++i) {
    lines.push_back(commands[i]);
    lines.push_back("#" + std::to_string(i));
    for (int k = 0; k < 15; ++k) lines.push_back(padding);
  }
  OpenScreen(lines);
  for (std::size_t i = 0; i < commands.size(); ++i) {
    ReadScriptLine();
    ASSERT_EQ(Reader.ScriptLine, commands[i]);
    // A colour other than ScriptColour, so that the check below proves the command set it back.
    // 'KQ' returns before it gets that far.
    GfxSetColor(1);
    Execute(Reader.ScriptLine);
    EXPECT_TRUE(Reader.ChunkBufferHeld) << commands[i];
    if (Reader.ScriptLine[1] != 'Q') {
      EXPECT_EQ(GfxGetColor(), ScriptColour) << commands[i];
    }
    ReadScriptLine();
    ASSERT_EQ(Reader.ScriptLine, "#" + std::to_string(i));
    for (int k = 0; k < 15; ++k) ReadScriptLine();
  }
}

TEST_F(BlocksTest, AnimationEndsAtTheEndOfTheFileOnPageZero) {
  Fill(4, 10, 30, 10, 30);
  // No empty line closes the path, so the end of the file has to. The block is 20 by 20 and its
  // lower-left corner goes to (x, y + 20): the last point, 100 120, covers x 100 to 119 and y 121
  // to 140.
  OpenScreen({"KA10 10 30 30 0", "20 20", "100 120"});
  ReadScriptLine();
  Execute(Reader.ScriptLine);
  EXPECT_EQ(Reader.BytesRemaining, 0);
  EXPECT_EQ(GfxGetPage(), 0);
  EXPECT_EQ(GfxGetColor(), ScriptColour);
  EXPECT_EQ(PointerX, 10);
  EXPECT_EQ(PointerY, 10);
  // The empty line is noticed before the background is put back, so the sprite stays at its last
  // point.
  EXPECT_EQ(GfxGetPixel(100, 121), 4);
  EXPECT_EQ(GfxGetPixel(119, 140), 4);
  EXPECT_EQ(GfxGetPixel(30, 30), 4) << "the start keeps the colour found inside its corner";
  EXPECT_EQ(GfxGetPixel(35, 35), 0) << "the places passed get their background back";
}

TEST_F(BlocksTest, AnimationWithoutDoubleBufferingDrawsOnPageZero) {
  UseMode(20);
  Fill(4, 10, 30, 10, 30);
  OpenScreen({"KA10 10 30 30 0", "200 100", ""});
  ReadScriptLine();
  Execute(Reader.ScriptLine);
  EXPECT_EQ(GfxGetPage(), 0);
  EXPECT_EQ(GfxGetPixel(210, 110), 4);
}

// In modes 11, 14, 16 and 19 the animation is drawn on page 1 and copied to page 0 after every step;
// other modes draw on page 0 and leave a page 1 they have alone.
TEST_F(BlocksTest, AnimationDrawsOnPageOneInTheDoubleBufferedModes) {
  struct Case {
    int mode;
    Display display;
    bool double_buffered;
  };
  for (const Case& c : {Case{11, Display::Hercules, true}, Case{14, Display::Svga, true},
                        Case{16, Display::Svga, true}, Case{25, Display::Svga, false}}) {
    SCOPED_TRACE(c.mode);
    StartKit({.mode = c.mode, .display = c.display});
    ASSERT_EQ(GfxTestMode(c.mode, 1), 1) << "a mode with a page 1";
    // Colour 1 is used because mode 11 has only two colours.
    Fill(1, 10, 30, 10, 30);
    OpenScreen({"KA10 10 30 30 0", "100 50", ""});
    ReadScriptLine();
    Execute(Reader.ScriptLine);
    EXPECT_EQ(GfxGetPage(), 0);
    EXPECT_EQ(GfxGetPixel(110, 60), 1);
    GfxSetPage(1);
    EXPECT_EQ(GfxGetPixel(110, 60), c.double_buffered ? 1 : 0);
    GfxSetPage(0);
  }
}

TEST_F(BlocksTest, ScalingShrinksByNearestNeighbour) {
  // Colours run from 1 to 15 and never 0, so a copied column always differs from the empty screen.
  for (int c = 0; c <= 100; ++c) Fill(c % 15 + 1, 10 + c, 10 + c, 10, 110);
  Execute("KZ10 10 110 110 300 10 325 35");
  // Widths of 100 and 25 give a factor of 4, so column c shows source column 4c: for c = 7 that is
  // column 28, colour 28 % 15 + 1 = 14. Both edges belong to the block, so c = 25 still takes
  // column 100.
  for (int c = 0; c <= 25; ++c) EXPECT_EQ(GfxGetPixel(300 + c, 20), (c * 4) % 15 + 1) << c;
  EXPECT_EQ(GfxGetPixel(326, 20), 0);
  EXPECT_EQ(GfxGetPixel(310, 36), 0);
}

}  // namespace
}  // namespace kelpy
