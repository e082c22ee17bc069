// kelpy --check on a small presentation with one of each fault, and on the demo.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "picture_files.h"
#include "script/syntax.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// Puts --check before the caller's arguments and runs kelpy with dir as its directory. With empty
// args kelpy falls back on its default list, kelpy.cfg.
RunResult Check(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"--check"};
  all.insert(all.end(), args.begin(), args.end());
  return Run(KELPY_BINARY, all, dir);
}

fs::path BrokenPresentation() {
  const fs::path dir = TestDir();
  const fs::path demo = fs::path(KELPY_BUILD_DIR) / "demo";
  // The palette has two colours, yet the expected finding speaks of 256: the report goes by the
  // layout the picture is encoded with, not by the colours in use. At 500, 300 the picture would
  // reach 700 x 400, past the 640 x 350 of mode 16.
  pictures::Image box{200, 100, std::vector<uint8_t>(200 * 100, 1), {0x000000, 0xFFFFFF}};
  const std::vector<uint8_t> pcx = pictures::EncodePcx(box, {});
  WriteFile(dir / "BOX.PCX", pcx);
  fs::copy_file(demo / "BODY.QFN", dir / "BODY.QFN");
  // The next two files exist but cannot be read as a font or a picture. The summary counts them
  // among the files missing or unreadable.
  WriteFile(dir / "BAD.QFN", "short");
  WriteFile(dir / "BROKEN.PCX", "not a picture at all");
  WriteFile(dir / "notes.txt", "A line of notes.\r\n");
  std::string list =
      "main.scr\r\nINTRODUCTION.SCR\r\n\r\nlf1.scr\nlf2.scr\r\nNOTES.EXE\r\nlfonly.scr\r\nnest.scr\r\n";
  for (int i = 0; i < 126; ++i) list += "hot.scr\r\n";
  list += "one.scr\r\ntwo.scr\r\n";
  WriteFile(dir / "show.cfg", list);
  // The position in this list, counted from 1, is the line number in the findings, so a line added
  // in the middle shifts every expected number after it. Text commands use up the line below them,
  // and the 'te' its lines down to the '~'. The chain and the include after it have to stay last,
  // because the screen ends there.
  WriteFile(dir / "main.scr", ScreenFile({
                                  "O15",
                                  "C100 5o 20",
                                  "Background in blue",
                                  "HNbox.pcx 500 300",
                                  "Hnnopic.pcx",
                                  "H broken.pcx 1x 2",
                                  "HXbox.pcx",
                                  "ti10 10 BODY",
                                  "a font that loads",
                                  "tl10 10 NOFONT",
                                  "a missing font",
                                  "te10 10 BAD",
                                  "a font too short",
                                  "~",
                                  "ti10 10 default",
                                  "lower-case default",
                                  "tv10 10 100 100 DEFAULT",
                                  "5 notes.txt",
                                  "tv10 10 100 100 DEFAULT",
                                  "1 GONE.TXT",
                                  "tv10 10 100 100 DEFAULT",
                                  "5",
                                  "s PROG.EXE /x",
                                  "h GO.BAT",
                                  "z NOTES.TXT",
                                  "wq5",
                                  "KX1 1 2 2 3 3",
                                  "L" + std::string(120, '1'),
                                  "mode5",
                                  "I nothere.scr",
                                  "j0 0 10 10 nospot.scr",
                                  "J chain.scr",
                                  "I end.scr",
                              }));
  WriteFile(dir / "lfonly.scr", "O1\nO2\nO3\r\n");
  // 'inc.scr' itself includes 'deeper.scr', which stops that include and also drops the O5 here.
  // 'deeper.scr' is never written, yet it is not reported as missing, because the include is not
  // run.
  WriteFile(dir / "nest.scr", ScreenFile({"I inc.scr", "O5"}));
  // The rest of an included file runs after an include inside it. Windows that name their file after
  // the font as well, for the search.
  WriteFile(dir / "inc.scr", ScreenFile({"O3", "I deeper.scr", "tv10 10 100 100 BODY notes.txt",
                                         "5 notes.txt", "tv10 10 100 100 DEFAULT NOTES.TXT", "5 notes.txt"}));
  std::string hot;
  for (int i = 0; i < 31; ++i) hot += "j0 0 10 10 end.scr\r\n";
  WriteFile(dir / "hot.scr", hot);
  WriteFile(dir / "end.scr", ScreenFile({"O1"}));
  return dir;
}

TEST(Check, EachFaultOfABrokenPresentationIsOneLineAtItsFileAndLine) {
  const fs::path dir = BrokenPresentation();
  const RunResult run = Check(dir, {"show.cfg"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      "show.cfg:2: warning: entry cut to 12 characters: 'INTRODUCTION'\n"
      "show.cfg:4: warning: line feeds without carriage returns end no entry: the entry reads "
      "'lf1.scr\\nlf2.'\n"
      "show.cfg:134: warning: more than 132 entries: this one and the 1 after it are ignored\n"
      "main.scr:2: warning: '5o' is not a number: the field reads as 0\n"
      "main.scr:3: warning: 'B' names no command: the line does nothing\n"
      "main.scr:4: warning: picture 'box.pcx' has 256 colours and video mode 16 shows 16: each is drawn in "
      "the nearest colour the mode has\n"
      "main.scr:4: warning: picture 'box.pcx' (200x100 at 500,300) does not fit video mode 16 (640x350): "
      "what lies outside is cut\n"
      "main.scr:5: warning: picture 'nopic.pcx' not found\n"
      "main.scr:6: warning: picture 'broken.pcx' is no PCX picture the player can show\n"
      "main.scr:6: warning: '1x' is not a number: the field reads as 0\n"
      "main.scr:7: warning: 'HX' names no command of its family: the line does nothing\n"
      "main.scr:10: warning: font file 'NOFONT.QFN' not found: the text is drawn in the ROM font\n"
      "main.scr:12: warning: font file 'BAD.QFN' is too short or breaks the font format's limits: the text "
      "is "
      "drawn in the ROM font\n"
      "main.scr:15: warning: font file 'default.QFN' not found: the text is drawn in the ROM font (only "
      "DEFAULT in capitals names the ROM font)\n"
      "main.scr:20: warning: Live Text file 'GONE.TXT' not found\n"
      "main.scr:22: warning: no Live Text file named: the window does not open\n"
      "main.scr:23: warning: program 'PROG.EXE' is not in the current directory or along PATH: nothing runs\n"
      "main.scr:24: warning: 'GO.BAT' runs through 'command.com', which is not in the current directory or "
      "along PATH: nothing runs\n"
      "main.scr:25: warning: 'NOTES.TXT' is no program or picture: nothing runs\n"
      "main.scr:26: warning: 'wq' names no command of its family: the line does nothing\n"
      "main.scr:27: warning: 'KX' names no command of its family: the line does nothing\n"
      "main.scr:28: warning: line longer than 100 characters: the rest of it is dropped\n"
      "main.scr:28: warning: 'L' takes 4 numbers, found 1\n"
      "main.scr:29: warning: video mode code 5 asks for mode 11, which the display does not offer: the "
      "player "
      "shows its notice\n"
      "main.scr:30: warning: screen file 'nothere.scr' not found\n"
      "main.scr:33: warning: include after a chain: the screen ends here and 'end.scr' is not run\n"
      "main.scr:31: warning: screen file 'nospot.scr' not found\n"
      "main.scr:32: warning: screen file 'chain.scr' not found\n"
      "show.cfg:2: warning: screen file 'INTRODUCTION' not found\n"
      "show.cfg:4: warning: screen file 'lf1.scr\\nlf2.' not found\n"
      "show.cfg:5: warning: program 'NOTES.EXE' is not in the current directory or along PATH: nothing runs\n"
      "lfonly.scr:1: warning: line feeds without carriage returns end no line: the player reads these lines "
      "as one\n"
      "lfonly.scr:1: warning: '1O2O3' is not a number: the field reads as 0\n"
      "inc.scr:2: warning: include inside an included file: 'deeper.scr' is not run, nor the rest of the "
      "file that included this one\n"
      "inc.scr:3: warning: the font name reads 'BODY notes.txt', the Live Text file after the font: the "
      "window shows the ROM font, not 'BODY'\n"
      "hot.scr:31: warning: more than 30 hot spots on one screen: this one is ignored\n"
      "checked 6 screen files, 1 picture, 1 font, 1 Live Text file: 36 warnings, 11 files missing or "
      "unreadable\n");
}

TEST(Check, APresentationWithNothingMissingExitsWithZero) {
  const fs::path dir = TestDir();
  // With no argument the list is kelpy.cfg. Its entries differ in case from the files on disk,
  // 'a.scr' for A.SCR and 'B.SCR' for b.scr, and must still be found; the finding then shows the
  // name as it is on disk.
  WriteFile(dir / "kelpy.cfg", "a.scr\r\nB.SCR\r\n");
  // A comment loses nothing at its 100th character.
  WriteFile(dir / "A.SCR", ScreenFile({"; " + std::string(120, 'c'), "O4", "RF0 0 10 10", "s NOWHERE.EXE"}));
  WriteFile(dir / "b.scr", ScreenFile({"mode6", "ti320 240 DEFAULT", "bottom line", "D100"}));
  const RunResult run = Check(dir, {});
  // The exit code follows the count of missing or unreadable files, not the count of warnings: the
  // program not found is a warning, but the code stays 0.
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(
      run.out,
      "A.SCR:4: warning: program 'NOWHERE.EXE' is not in the current directory or along PATH: nothing runs\n"
      "checked 2 screen files, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 0 files missing or "
      "unreadable\n");
}

TEST(Check, ASingleScreenOrAMissingListIsCheckedAsThePlayerWouldTakeIt) {
  const fs::path dir = TestDir();
  WriteFile(dir / "one.scr", ScreenFile({"Hnnone.pcx"}));
  WriteFile(dir / "vga.scr", ScreenFile({"mode6"}));
  // The first argument may be a screen instead of a list, and a second one names the goto screen.
  // A missing goto screen adds a warning but no missing file: the last case has 2 warnings and 1
  // file, the picture. The same 'mode6' passes on the default display and is reported with
  // --display cga, still with exit code 0.
  const struct {
    std::vector<std::string> args;
    int exit_code;
    std::string out;
  } cases[] = {
      {{"one.scr"},
       1,
       "one.scr:1: warning: picture 'none.pcx' not found\n"
       "checked 1 screen file, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file missing or "
       "unreadable\n"},
      {{"gone.cfg"},
       1,
       "gone.cfg: warning: list file not found or unreadable: the player ends at once\n"
       "checked 0 screen files, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file missing or "
       "unreadable\n"},
      {{"vga.scr"}, 0, "checked 1 screen file, 0 pictures, 0 fonts, 0 Live Text files: no warnings\n"},
      {{"--display", "cga", "vga.scr"},
       0,
       "vga.scr:1: warning: video mode code 6 asks for mode 18, which the display does not offer: the player "
       "shows its notice\n"
       "checked 1 screen file, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 0 files missing or "
       "unreadable\n"},
      {{"one.scr", "elsewhere"},
       1,
       "one.scr:1: warning: picture 'none.pcx' not found\n"
       "elsewhere: warning: goto screen not found: Goto shows a blank screen\n"
       "checked 1 screen file, 0 pictures, 0 fonts, 0 Live Text files: 2 warnings, 1 file missing or "
       "unreadable\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args.back());
    const RunResult run = Check(dir, c.args);
    EXPECT_EQ(run.exit_code, c.exit_code);
    EXPECT_EQ(run.out, c.out);
  }
}

// The player plays a presentation in its own directory; the findings name files from where kelpy
// was started, so an editor opens them from there.
TEST(Check, APresentationElsewhereIsReadInItsOwnDirectory) {
  const fs::path dir = TestDir();
  fs::create_directories(dir / "shows" / "spring");
  // The file names are in capitals and the argument is in lower case. The entry 'A.SCR' and the
  // picture are looked for beside the list, not in the directory kelpy runs in.
  WriteFile(dir / "shows" / "spring" / "SHOW.CFG", "A.SCR\r\n");
  WriteFile(dir / "shows" / "spring" / "A.SCR", ScreenFile({"O4", "Hnnone.pcx"}));
  const RunResult run = Check(dir, {"shows/spring/show.cfg"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.out,
            "shows/spring/A.SCR:2: warning: picture 'none.pcx' not found\n"
            "checked 1 screen file, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file missing or "
            "unreadable\n");
}

// Every line gets a line end, the last one too, so element n of the vector, counted from 1, is
// line n in the findings. An empty string gives an empty line, which the path of a 'KA' needs to
// end.
std::string CrLf(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\r\n";
  return text;
}

// Only the colour count and the layout matter to the checks, so the picture is small and of one
// grey. The pixels use index 1, so colours must be at least 2. The default layout is reported as
// 256 colours; 1 bit in 4 planes gives 2 to the power 4, or 16.
void WritePicture(const fs::path& path, int colours, const pictures::PcxLayout& layout) {
  pictures::Image image{16, 8, std::vector<uint8_t>(16 * 8, 1), std::vector<uint32_t>(colours, 0x808080)};
  const std::vector<uint8_t> pcx = pictures::EncodePcx(image, layout);
  WriteFile(path, pcx);
}

// What authors new to the screen language get wrong, each named at its line, and the lines like them
// that are right said nothing of.
TEST(Check, NewcomersMistakesAreNamedAtTheirLines) {
  // Several wrong screens stand beside a right one that differs in little. 'tl10 30 DEFAULT' under
  // a 'ti' is taken for a command whose text line is missing, while 'time flies' also begins with
  // 'ti' but passes as text. The 256-colour picture is reported in mode 16 and passes after
  // 'mode8'.
  const struct {
    std::vector<std::string> screen;
    std::string finding;  // empty: the screen checks clean
  } cases[] = {
      {{"RF0 0 639"}, "s.scr:1: warning: 'RF' takes 4 numbers, found 3"},
      {{"RF0 0 639 199"}, ""},
      {{"O4", "C100 100"}, "s.scr:2: warning: 'C' takes 3 numbers, found 2"},
      {{"mode"}, "s.scr:1: warning: 'mode' takes 1 number, found 0"},
      {{"S440", "D10"}, "s.scr:1: warning: 'S' takes 2 numbers, found 1"},
      {{"KC1 1 9 9 20"}, "s.scr:1: warning: 'KC' takes 6 numbers, found 5"},
      {{"KF1 1 9 9"}, ""},
      {{"KA10 10 20 20 5", "30 40", "50", ""},
       "s.scr:3: warning: a point of the path of 'KA' takes 2 numbers, found 1"},
      {{"E100 100 50"}, "s.scr:1: warning: 'E' takes 4 numbers, found 3"},
      {{"H LOGO16.PCX 10"}, "s.scr:1: warning: the place after the picture's name takes 2 numbers, found 1"},
      {{"H LOGO16.PCX"}, ""},
      {{"wf", "wv"}, ""},
      {{"O4", "ti10 10 DEFAULT"},
       "s.scr:2: warning: 'ti' takes its text from the next line, and the file ends here"},
      {{"tv10 10 100 100 DEFAULT"},
       "s.scr:1: warning: 'tv' takes the Live Text window's speed and file from the next line, and the file "
       "ends here"},
      {{"ti10 10 DEFAULT", "tl10 30 DEFAULT", "2nd line"},
       "s.scr:2: warning: the text of 'ti' on the line before reads 'tl10 30 DEFAULT': this line is drawn as "
       "text, not run (the text line is missing)"},
      {{"ti10 10 DEFAULT", "time flies"}, ""},
      {{"H sunset.pcx"},
       "s.scr:1: warning: picture 'sunset.pcx' has 256 colours and video mode 16 shows 16: each is drawn in "
       "the nearest colour the mode has"},
      {{"mode1", "H Logo16.Pcx"},
       "s.scr:2: warning: picture 'Logo16.Pcx' has 16 colours and video mode 6 shows 2: each is drawn in the "
       "nearest colour the mode has"},
      {{"mode8", "H sunset.pcx"}, ""},
      {{"Hnnopic.Pcx"}, "s.scr:1: warning: picture 'nopic.Pcx' not found"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.screen.front());
    const fs::path dir = TestDir();
    // Both pictures are written for every case, under capital names that the screens spell in
    // other ways, so a case fails on its own line and not on a missing file.
    WritePicture(dir / "SUNSET.PCX", 256, {});
    WritePicture(dir / "LOGO16.PCX", 16, {.bits = 1, .planes = 4});
    WriteFile(dir / "s.scr", CrLf(c.screen));
    const RunResult run = Check(dir, {"s.scr"});
    // The summary is the last line of the output. Should it be missing, rfind returns npos and
    // substr throws, which fails the test rather than letting it pass.
    const std::string summary = run.out.substr(run.out.rfind("checked "));
    if (c.finding.empty()) {
      EXPECT_EQ(run.out.find("warning:"), std::string::npos) << run.out;
      continue;
    }
    // The text before the summary must be the finding and nothing more, so a second finding caused
    // by the same mistake fails the case as well.
    EXPECT_EQ(run.out.substr(0, run.out.size() - summary.size()), c.finding + "\n");
    EXPECT_NE(summary.find(": 1 warning, "), std::string::npos) << summary;
  }
}

// Every command of the table that reads numbers on its own line is told when the line holds one too
// few, and not when it holds them all. (A 'j' line's target would stand in the missing number's place,
// and the commands that take further lines are in the table of mistakes above.)
TEST(Check, EveryCommandIsToldWhenItsLineLacksANumber) {
  std::vector<std::string> lines;
  std::string expected;
  for (const CommandSyntax& row : CommandTable()) {
    // What is left are commands whose numbers stand right after their letters and which need no
    // further line. 'm' is left out here and gets its own two lines after the loop.
    if (!row.acts || row.first_field == kAfterName || row.letter == 'j' || row.letter == 'm' ||
        (row.takes != Takes::Nothing && row.takes != Takes::Tones))
      continue;
    const int numbers = row.numbers == kByPalette ? 2 : row.numbers;  // palette registers in mode 16
    // A command without numbers cannot be one short.
    if (numbers == 0) continue;
    std::string letters(1, row.letter);
    // A first field at character 3 means that two letters come before the numbers. Where the table
    // allows any second letter, 'X' stands in for it.
    if (row.first_field == 3) letters += row.sub_letter == kAnySubLetter ? 'X' : row.sub_letter;
    std::string fields;
    for (int i = 1; i <= numbers; ++i) fields += (i > 1 ? " " : "") + std::to_string(i);
    lines.push_back(letters + fields);
    // The same line without its last number: '1 2 3' is cut at its last space to '1 2'. A single
    // number has no space, so rfind gives npos and the line keeps its letters alone.
    lines.push_back(letters +
                    fields.substr(0, fields.rfind(' ') == std::string::npos ? 0 : fields.rfind(' ')));
    // Both lines have been added by now, so the size is the number of the short one, counted from
    // 1. The whole line before it adds nothing to the expected text, and the comparison at the end
    // therefore also proves that it draws no finding.
    expected += "s.scr:" + std::to_string(lines.size()) + ": warning: '" + letters + "' takes " +
                std::to_string(numbers) + (numbers == 1 ? " number" : " numbers") + ", found " +
                std::to_string(numbers - 1) + "\n";
  }
  // The mode lines come last, because the loop counted the numbers of the palette commands for
  // mode 16 and a mode change ahead of them could make that count wrong.
  lines.push_back("mode4");
  lines.push_back("mode");
  expected += "s.scr:" + std::to_string(lines.size()) + ": warning: 'mode' takes 1 number, found 0\n";
  // Each row adds two lines and the mode lines add two more, so more than 40 means at least 20
  // commands were tried. Without this, a table filtered down to almost nothing would pass.
  ASSERT_GT(lines.size(), 40u);
  const fs::path dir = TestDir();
  WriteFile(dir / "s.scr", CrLf(lines));
  const RunResult run = Check(dir, {"s.scr"});
  EXPECT_EQ(run.out.substr(0, run.out.rfind("checked ")), expected);
}

// The player ends at once without a screen to show: nothing else is reached, the goto screen neither.
// The numbers each command reads, written out from the command set as described rather than from the
// player's own table: a line one number short is told with the described count, a whole line is not.
TEST(Check, EachCommandTakesTheDescribedNumbers) {
  struct Case {
    const char* command;  // its letters
    int numbers;
    const char* after = nullptr;  // a line the command takes after its own
    const char* rest = "";        // the text after the numbers of a whole line
  };
  // These counts are typed by hand on purpose: taking them from CommandTable() would let a wrong
  // count in the table confirm itself. The empty line after 'KA' ends its path at once, and the
  // '~' after 'te' ends its text.
  const Case cases[] = {
      {"a", 9},
      {"C", 3},
      {"D", 1},
      {"d", 5},
      {"E", 4},
      {"F", 2},
      {"KA", 5, ""},
      {"KC", 6},
      {"KF", 4},
      {"KV", 6},
      {"KZ", 8},
      {"L", 4},
      {"O", 1},
      {"P", 2},
      {"RF", 4},
      {"RA", 4},
      {"R ", 4},
      {"T", 1},
      {"W", 1},
      {"wc", 1},
      {"wo", 1},
      {"ws", 1},
      {"ww", 1},
      {"we", 5},
      {"n", 2},
      {"S", 2},
      {"j", 4},
      {"ti", 2, "text"},
      {"tl", 2, "text"},
      {"te", 2, "~"},
      {"tv", 4, "0 NOTES.TXT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    std::string whole, short_of_one;
    for (int i = 1; i <= c.numbers; ++i) {
      whole += (i > 1 ? " " : "") + std::to_string(10 * i);
      // Keeps a copy of the line before the last number is added. For 3 numbers whole ends as '10
      // 20 30' and short_of_one as '10 20'; for 1 number it stays empty.
      if (i < c.numbers) short_of_one = whole;
    }
    std::vector<std::string> lines = {c.command + whole + c.rest};
    // The test is for a null pointer, not for empty text: the line after 'KA' is empty and still
    // has to be written.
    if (c.after) lines.push_back(c.after);
    lines.push_back(c.command + short_of_one);
    if (c.after) lines.push_back(c.after);
    const fs::path dir = TestDir();
    WriteFile(dir / "s.scr", CrLf(lines));
    WriteFile(dir / "X.SCR", "O1\r\n");
    WriteFile(dir / "NOTES.TXT", "notes\r\n");
    const RunResult run = Check(dir, {"s.scr"});
    const std::string told = "s.scr:" + std::to_string(c.after ? 3 : 2) + ": warning: '" + c.command +
                             "' takes " + std::to_string(c.numbers) +
                             (c.numbers == 1 ? " number" : " numbers") + ", found " +
                             std::to_string(c.numbers - 1) + "\n";
    EXPECT_NE(run.out.find(told), std::string::npos) << run.out;
    EXPECT_EQ(run.out.find("s.scr:1: warning: '"), std::string::npos) << run.out;
  }
}

TEST(Check, AMissingOrEmptyListFileIsAllThereIsToSay) {
  const fs::path dir = TestDir();
  // This screen has a fault of its own: if it were read, its missing picture would appear in the
  // output, which is compared whole below.
  WriteFile(dir / "goto", CrLf({"Hnnone.pcx"}));
  // Two empty lines make a list that can be read but has no entries. It gets a different finding
  // from a list that is not there, but the same exit code and the same count of one file.
  WriteFile(dir / "EMPTY.CFG", "\r\n\r\n");
  const std::pair<std::string, std::string> cases[] = {
      {"gone.cfg", "gone.cfg: warning: list file not found or unreadable: the player ends at once\n"},
      {"empty.cfg", "empty.cfg: warning: the list names no screen: the player ends at once\n"},
  };
  for (const auto& [list, finding] : cases) {
    const RunResult run = Check(dir, {list});
    EXPECT_EQ(run.exit_code, 1) << list;
    EXPECT_EQ(run.out,
              finding +
                  "checked 0 screen files, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file "
                  "missing or unreadable\n");
  }
}

// Spellings of one file's name, "./x", ".//x", "././x" and on: every one reaches x.
std::vector<std::string> Spellings(const std::string& name, std::size_t count) {
  // Works through the prefixes as a queue: each one yields a spelling and adds two longer ones,
  // with './' and with '/' at its end. No two are alike, and short ones come first. The 4,096th is
  // './' 13 times and then the name, so a line that holds it stays far below 100 characters.
  std::vector<std::string> spellings;
  std::vector<std::string> prefixes = {"./"};
  for (std::size_t next = 0; spellings.size() < count; ++next) {
    // Has to be a copy: the push_back calls below may move the vector's storage, and a reference
    // into it would then dangle.
    const std::string prefix = prefixes[next];
    spellings.push_back(prefix + name);
    prefixes.push_back(prefix + "./");
    prefixes.push_back(prefix + "/");
  }
  return spellings;
}

// Each file is read once by what it is, however its name is spelt: a screen whose 4,096 chains name
// itself, hot spots and an include that name the next screen by other spellings and a link, and that
// screen's one finding said once. Read once per spelling, the walk would take minutes and gigabytes.
TEST(Check, EachScreenIsReadOnceHoweverItsNameIsSpelt) {
  const fs::path dir = TestDir();
  std::string x;
  for (const std::string& spelling : Spellings("x", 4096)) x += "J " + spelling + "\r\n";
  for (const std::string& spelling : Spellings("y", 20)) x += "j0 0 10 10 " + spelling + "\r\n";
  // The include stands first because an include after a chain is a finding of its own. The link
  // and the 20 spellings make 21 hot spots, under the limit of 30, so they add no finding either.
  WriteFile(dir / "x", "I ./y\r\nj0 0 5 5 alias\r\n" + x);
  // The chain back to x closes a circle, so the walk ends only if it knows x again under this
  // other spelling.
  WriteFile(dir / "y", CrLf({"Hnnone.pcx", "J .//x"}));
  fs::create_symlink("y", dir / "alias");
  const RunResult run = Check(dir, {"x"});
  EXPECT_EQ(run.exit_code, 1);
  // The finding carries './y', the spelling by which the include reached the file first. Two
  // screen files are counted although more than 4,000 lines name them.
  EXPECT_EQ(run.out,
            "./y:1: warning: picture 'none.pcx' not found\n"
            "checked 2 screen files, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file missing or "
            "unreadable\n");
}

// A chain is walked from a list of the screens still to read, not by recursion: 60,000 screens in a row
// end on the last one's finding, with no stack to run out of.
TEST(Check, AChainOfSixtyThousandScreensIsWalkedToItsEnd) {
  const fs::path dir = TestDir();
  constexpr int kScreens = 60000;
  // Stops one short of the last screen: 'j0' chains to 'j1' and so on, up to 'j59998', which names
  // 'j59999'.
  for (int i = 0; i + 1 < kScreens; ++i)
    WriteFile(dir / ("j" + std::to_string(i)), "J j" + std::to_string(i + 1) + "\r\n");
  // The missing picture is on the last screen alone, so its finding and the count of 60000
  // together show that no link of the chain was skipped.
  WriteFile(dir / ("j" + std::to_string(kScreens - 1)), CrLf({"Hnlast.pcx"}));
  const RunResult run = Check(dir, {"j0"});
  EXPECT_EQ(run.exit_code, 1) << run.err;
  EXPECT_EQ(
      run.out,
      "j59999:1: warning: picture 'last.pcx' not found\n"
      "checked 60000 screen files, 0 pictures, 0 fonts, 0 Live Text files: 1 warning, 1 file missing or "
      "unreadable\n");
}

TEST(Check, TheDemoChecksClean) {
  // No list is named, so the demo is checked by its default one. Besides the exit code the test
  // looks for the absence of any warning, because a warning without a missing file would still
  // exit with 0.
  const RunResult run = Check(fs::path(KELPY_BUILD_DIR) / "demo", {});
  EXPECT_EQ(run.exit_code, 0) << run.out;
  EXPECT_EQ(run.out.find("warning:"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find(": no warnings\n"), std::string::npos) << run.out;
}

}  // namespace
}  // namespace kelpy::testing
