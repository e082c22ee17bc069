/*
 * These tests drive the script's program, picture, fade, video mode and palette entry commands and
 * look at what they leave behind. Commands are called directly, with Reader.ScriptLine set by hand
 * where a line is needed, so no screen file is opened. Results are read back from pixels, DACs,
 * the host clock, the global InputText and a file written by a small shell script.
 */
#include "script/pictures.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>
#include <tuple>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "host/host.h"
#include "picture_files.h"
#include "script/programs.h"
#include "script/reader.h"
#include "support/headless_kit.h"
#include "support/run.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

// The picture and program commands in the test's own directory, on a headless host in mode 16.
using PicturesTest = testing::HeadlessKitTest;

TEST_F(PicturesTest, RunProgramHandlesProgramsAndPicturesByTheirLastFourCharacters) {
  struct Case {
    const char* command;
    bool handled;
    const char* parameters;
  };
  // "A.EX" and ".EXE" fail because a name needs more than four characters. "missing.exe" counts as
  // handled though no such file is made here: the name alone decides. The last case shows that
  // parameters are stored even when nothing is run.
  const Case cases[] = {
      {"NOTES.TXT", false, ""},
      {"A.EX", false, ""},
      {".EXE", false, ""},
      {"missing.exe", true, ""},
      {"X.COM a  b", true, "a  b"},
      {"RUN.BAT /q", true, "/q"},
      {"AB C.EXE", true, ""},
      {"TITLE.PCX", true, ""},
      {"logo.gif 1 2", true, "1 2"},
      {"PROG.EXEC", false, ""},
      {"NOTES.TXT GO.EXE", false, "GO.EXE"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    EXPECT_EQ(RunProgram(c.command, false), c.handled);
    EXPECT_EQ(InputText, c.parameters);
  }
}

// Script lines are too short for it, but a screen name run by RunScreen may be long enough.
TEST_F(PicturesTest, CommandTailIsCutTo126Characters) {
  // This command interpreter writes each argument it receives on a line of its own, so the split
  // can be checked along with the cut.
  testing::WriteFile(dir_ / "command.com", "#!/bin/sh\nprintf '%s\\n' \"$@\" > tail.txt\n");
  std::filesystem::permissions(dir_ / "command.com", std::filesystem::perms::owner_all);
  const std::string batch = std::string(130, 'B') + ".BAT";
  EXPECT_TRUE(RunProgram(batch + " A", false));
  // "/c " takes 3 of the 126 characters, which leaves 123 of the 134 in the name; the parameter "
  // A" is lost altogether.
  EXPECT_EQ(testing::ReadFile(dir_ / "tail.txt"), "/c\n" + batch.substr(0, 123) + "\n");
}

TEST_F(PicturesTest, PictureLineTakesItsFieldsAfterTheName) {
  pictures::Image image{6, 3, std::vector<uint8_t>(18, 9), {}};
  for (uint32_t i = 0; i < 16; ++i) image.palette.push_back(i * 0x111111);
  const auto bytes = pictures::EncodePcx(image, {.bits = 1, .planes = 4});
  testing::WriteFile(dir_ / "P.PCX", std::string(bytes.begin(), bytes.end()));
  for (const auto& [line, x, y] :
       {std::tuple{"HYp.pcx 5 7", 5, 7}, std::tuple{"H P.PCX", 0, 0}, std::tuple{"Hnp.pcx $10 -1", 16, -1}}) {
    SCOPED_TRACE(line);
    // Otherwise a case could pass on pixels drawn by the one before.
    GfxErase();
    Reader.ScriptLine = line;
    PictureCommand();
    EXPECT_EQ(Reader.ScriptLine, "  ");
    // The image is 6 by 3, so this is its bottom right pixel and the next check looks just beyond
    // it. With y at -1 the top row is off the screen, yet this pixel still lands on row 1.
    EXPECT_EQ(GfxGetPixel(x + 5, y + 2), 9);
    EXPECT_EQ(GfxGetPixel(x + 6, y + 2), 0);
  }
  Reader.ScriptLine = "H";
  PictureCommand();
  EXPECT_EQ(Reader.ScriptLine, "  ");
}

TEST_F(PicturesTest, FadeTakesSixtyFourStepsAndPutsThePaletteBack) {
  std::array<uint8_t, 768> before = {}, after = {};
  const uint32_t start = host::Now();
  FadeToBlack(20);
  // In the starting mode no fade is allowed, so FadeToBlack must return without waiting.
  EXPECT_EQ(host::Now(), start);
  ASSERT_TRUE(SelectVideoMode(25));
  GfxGetDacs(0, 256, before.data());
  GfxSetColor(7);
  GfxRect(0, 10, 0, 10);
  const uint32_t begun = host::Now();
  FadeToBlack(20);
  // An exact match, 1280 in all, works only because the headless clock moves by the waits alone.
  EXPECT_EQ(host::Now() - begun, 64u * 20u);
  GfxGetDacs(0, 256, after.data());
  EXPECT_EQ(after, before);
  EXPECT_EQ(GfxGetPixel(5, 5), 0);
}

TEST_F(PicturesTest, PaletteEntryReadsNoFieldWhereThereAreNoRegisters) {
  ASSERT_TRUE(SelectVideoMode(6));
  Reader.ScriptLine = "n1 2 3 4";
  const NumberFields entry = ReadNumberFields(*FindSyntax('n', '1'));
  EXPECT_EQ(entry.wanted, 0);
  // The cursor has not moved, so none of the four numbers was taken.
  EXPECT_EQ(Reader.FieldCursor, 2);
  PaletteEntryCommand(entry);
  Reader.ScriptLine = "mode296";  // the low 8 bits are 40: no change of mode
  VideoModeCommand(ReadNumberFields(*FindSyntax('m', 'o'))[0]);
  EXPECT_EQ(VideoMode, 6);
}

}  // namespace
}  // namespace kelpy
