/*
 * Writes small screen files, runs them through the dispatcher and checks the state the commands
 * leave: colours, hot spots, flags, the virtual clock and pixels. Open writes the lines, resets
 * the screen state and opens the file, and ExecuteAll calls ExecuteNextLine until no bytes remain.
 * Many files contain 'O' lines as markers: the value left in ScriptColour tells which lines were
 * carried out and which were skipped or taken as text.
 */
#include "script/commands.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "common/shared.h"
#include "fonts/fonts.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "script/reader.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

// The dispatcher on a screen file of the test's own directory, in mode 16 of a headless host.
class CommandsTest : public testing::HeadlessKitTest {
 protected:
  void TearDown() override {
    CloseScreenFile();
    HeadlessKitTest::TearDown();
  }
  void Open(const std::vector<std::string>& lines) {
    std::string text;
    for (const auto& line : lines) text += line + "\r\n";
    testing::WriteFile(dir_ / "screen.scr", text);
    Presentation.CurrentScreenName = "screen.scr";
    ResetScreenState();
    OpenScreenFile();
  }
  static void ExecuteAll() {
    while (Reader.BytesRemaining > 0) ExecuteNextLine("");
  }
};

TEST_F(CommandsTest, HotSpotTableKeepsThirtyWithShortTargets) {
  std::vector<std::string> lines;
  for (int i = 0; i < 31; ++i) lines.push_back("j" + std::to_string(i) + " 2 30 40 SPOT" + std::to_string(i));
  // The first entry checks a negative coordinate and a target that is cut after 18 characters.
  lines[0] = "j-5 2 30 40 A TARGET OF MORE THAN EIGHTEEN";
  Open(lines);
  ExecuteAll();
  // HotSpotCommand returns once the table is full, so the 31st line is dropped and no earlier
  // entry is replaced.
  ASSERT_EQ(HotSpotTable.count, 30u);
  const HotSpot& first = HotSpotTable.entries[0];
  EXPECT_EQ(first.x1, -5);
  EXPECT_EQ(first.y1, 2);
  EXPECT_EQ(first.x2, 30);
  EXPECT_EQ(first.y2, 40);
  EXPECT_EQ(first.Target, "A TARGET OF MORE T");
  EXPECT_EQ(HotSpotTable.entries[29].Target, "SPOT29");
}

TEST_F(CommandsTest, ChainAndIncludeNamesAreCutToSixty) {
  const std::string long_name(70, 'N');
  Open({"J " + long_name});
  ExecuteAll();
  EXPECT_TRUE(Presentation.ChainRequested);
  EXPECT_EQ(Presentation.CurrentScreenName, std::string(60, 'N'));
  Open({"I " + long_name, "O4"});
  // IncludeCommand saves the byte count before it sets it to 0; the other way round the place in
  // this file would be lost.
  ExecuteNextLine("");
  EXPECT_EQ(Presentation.CurrentScreenName, std::string(60, 'N'));
  EXPECT_EQ(Reader.PendingScreenName, "screen.scr");
  EXPECT_EQ(Reader.BytesRemaining, 0) << "the including file ends at once";
  EXPECT_EQ(Reader.SavedBytesRemaining, 5) << "the LF of the include line and the line after it";
}

TEST_F(CommandsTest, ColourThicknessAndInterfaceColours) {
  Open({"O9", "T300", "a1 2 3 4 5 6 7 8 9"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 9);
  EXPECT_EQ(GfxGetColor(), 9);
  // The field is cast to uint8_t, so 300 becomes 300 - 256 = 44.
  EXPECT_EQ(LineThickness, 300 % 256);
  // Each number equals its position in the line, so a field stored in the wrong colour would show.
  EXPECT_EQ(UiColours.FaceColour, 1);
  EXPECT_EQ(UiColours.MenuTextColour, 2);
  EXPECT_EQ(UiColours.TextColour, 3);
  EXPECT_EQ(UiColours.FrameColour, 6);
  EXPECT_EQ(UiColours.ShadowColour, 7);
}

TEST_F(CommandsTest, TwoColourModesRoundTheColour) {
  struct Case {
    const char* line;
    int16_t colour;
  };
  for (const auto& [mode, display] : {std::pair{6, Display::Cga}, std::pair{11, Display::Hercules}}) {
    SCOPED_TRACE(mode);
    StartKit({.mode = mode, .display = display});
    // 7 and 8 lie on either side of the split: the lower values here, -3 included, become 0 and
    // the higher ones 15.
    for (const Case& c : {Case{"O9", 15}, Case{"O7", 0}, Case{"O8", 15}, Case{"O-3", 0}}) {
      Open({c.line});
      ExecuteAll();
      EXPECT_EQ(ScriptColour, c.colour) << c.line;
    }
  }
}

TEST_F(CommandsTest, FlagCommands) {
  Startup.SuppressBanner = false;
  Open({"A", "u"});
  ExecuteAll();
  EXPECT_TRUE(Startup.SuppressBanner);
  EXPECT_TRUE(Startup.SkipFinalWait);
  Startup.SuppressBanner = false;
}

TEST_F(CommandsTest, WaitsKeepTheirMilliseconds) {
  struct Case {
    const char* line;
    uint32_t ms;
  };
  // WaitField reads the signed field as unsigned, so a negative number becomes a long wait: 65536
  // - 1000 = 64536, and 65536 - 3000 = 62536.
  for (const Case& c : {Case{"D500", 500}, Case{"D0", 0}, Case{"D-1000", 64536},
                        Case{"D-30000", 62536} /* five characters: -3000 */}) {
    Open({c.line});
    const uint32_t start = host::Now();
    ExecuteAll();
    EXPECT_EQ(host::Now() - start, c.ms) << c.line;
  }
}

TEST_F(CommandsTest, WaitForInputIsSkippedInAutoMode) {
  // Set before Open, so the test relies on ResetScreenState leaving this flag alone.
  Presentation.AutoModeActive = true;
  Open({"U", "O4"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 4);
}

TEST_F(CommandsTest, SkipTakesTwoLinesAndStopsAtTheEnd) {
  Open({"Q", "O4", "O5", "O6"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 6);
  // Only one line follows 'Q', so its second read meets the end of the file; 'O4' is still skipped
  // and the 3 stands.
  Open({"O3", "Q", "O4"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 3);
}

TEST_F(CommandsTest, TextBlockWithoutEndMarkTakesTheRestOfTheFile) {
  Open({"te10 10 DEFAULT", "ONE", "O4", "TWO"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 15) << "'O4' was a line of text";
  EXPECT_EQ(Reader.BytesRemaining, 0);
  EXPECT_FALSE(FontReady) << "every 't' line gives its fonts back";
}

TEST_F(CommandsTest, TextLineTakesTheNextLineAndItsFontName) {
  // 'ti' takes its text from the following line, so 'O4' is used up as text and only 'O5' sets the
  // colour.
  Open({"ti10 10 NOFONT", "O4", "O5"});
  ExecuteAll();
  EXPECT_EQ(InputText, "NOFONT");
  EXPECT_EQ(ScriptColour, 5);
}

TEST_F(CommandsTest, LiveTextLineGivesSpeedAndFileName) {
  struct Case {
    const char* line;
    int16_t speed;
    const char* file_name;
  };
  // A field that holds no number reads as 0, and a missing name gives an empty string.
  for (const Case& c : {Case{"5 NOTES.TXT", 5, "NOTES.TXT"}, Case{"5", 5, ""}, Case{"x", 0, ""}}) {
    Open({c.line});
    const LiveTextLine line = ReadLiveTextLine();
    EXPECT_EQ(line.speed, c.speed) << c.line;
    EXPECT_EQ(line.file_name, c.file_name) << c.line;
  }
  // This test writes no NOTES.TXT; the second line must be used up all the same, or 'O4' would not
  // be reached as a command.
  Open({"tv10 10 200 100 DEFAULT", "5 NOTES.TXT", "O4"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 4) << "'tv' takes two lines";
}

TEST_F(CommandsTest, LinesThatNameNoCommandDoNothing) {
  // The empty line is run as two spaces. In ' O4' the first character is the space, so the 'O'
  // after it is not taken as a command.
  Open({"B1 2", "G1", "5 NOTES", "", " O4", "Y"});
  ExecuteAll();
  EXPECT_EQ(ScriptColour, 15);
  EXPECT_EQ(HotSpotTable.count, 0u);
}

// The window's hints show while it is open even where the screen has the status bar off, and the
// screen gets its setting back; the search phrase of the screen search goes to the window.
TEST_F(CommandsTest, TheTvLineOpensTheWindowWithTheStatusBarOnAndTheSearchPhrase) {
  testing::WriteFile(dir_ / "notes.txt", "one\r\ntwo\r\nthe lighthouse\r\nfour\r\n");
  // The 'tv' line does not return while its window is open, so the keys that close it are scripted
  // beforehand. The picture is saved before the first Esc, while the hit is still shown.
  testing::WriteFile(dir_ / "events.txt", "wait 500\nsnap open.png\nkey Esc\nwait 200\nkey Esc\n");
  StartKit({.events_file = "events.txt"});
  testing::WriteFile(dir_ / "screen.scr",
                     "O1\r\nRF10 10 320 110\r\nO14\r\ntv20 20 300 100 DEFAULT\r\n10 notes.txt\r\n");
  Presentation.CurrentScreenName = "screen.scr";
  ResetScreenState();
  OpenScreenFile();
  StatusBar.StatusBarEnabled = false;
  while (Reader.BytesRemaining > 0) ExecuteNextLine("LIGHTHOUSE");
  CloseScreenFile();
  EXPECT_FALSE(StatusBar.StatusBarEnabled);
  const testing::Snapshot open = testing::ReadSnapshot(dir_ / "open.png");
  // The strip is 640 by 15 = 9600 pixels, so more than half of it must have the bar's face colour.
  EXPECT_GT(open.Count(0, 0, 639, 14, UiColours.FaceColour), 5000) << "the search's hint in the status bar";
  // The page of the hit is pulled back to the text's first line, so the hit stands on the third row.
  EXPECT_GT(open.Count(20, 50, 300, 64, 7), 1000) << "the hit highlighted";
  // The two text rows above the hit, 15 pixels each, must show no highlight.
  EXPECT_EQ(open.Count(20, 20, 300, 49, 7), 0);
}

// What the checker calls "no command" must be no command to the dispatcher: such lines change nothing
// on the screen, whatever fields follow them.
TEST_F(CommandsTest, LettersThatNameNoCommandDoNothing) {
  // A visible drawing colour comes first, so that anything drawn by a later line would change the
  // pixels checked below.
  std::vector<std::string> lines = {"O14"};
  // The range also takes in the punctuation between 'Z' and 'a'. The fields would give a drawing
  // command a large area to mark and a hot spot a target to store.
  for (char c = 'A'; c <= 'z'; ++c)
    if (!NamesCommand(c)) lines.push_back(std::string(1, c) + "10 10 200 200 5 5 5 5 TARGET");
  // Guards against an almost empty list, with which the checks below would pass without testing
  // anything.
  ASSERT_GT(lines.size(), 20u);
  Open(lines);
  ExecuteAll();
  EXPECT_EQ(GfxGetPixel(100, 100), 0);
  EXPECT_EQ(GfxGetPixel(10, 10), 0);
  EXPECT_EQ(HotSpotTable.count, 0u);
  EXPECT_FALSE(Presentation.ChainRequested);
  EXPECT_TRUE(NamesCommand('R'));
  EXPECT_FALSE(NamesCommand('\0'));
}

}  // namespace
}  // namespace kelpy
