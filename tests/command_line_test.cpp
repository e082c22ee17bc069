// Our own command line and what the player says on stderr, where its screen does not reach.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

TEST(CommandLine, DashHIsHelpAndDoubleDashEndsTheOptions) {
  // Exit code 0 and text on stdout, not stderr, mark help as an answer rather than an error.
  const auto dir = TestDir();
  for (const char* help : {"-h", "--help"}) {
    const auto run = testing::Run(KELPY_BINARY, {help}, dir);
    EXPECT_EQ(run.exit_code, 0) << help;
    // Searching backwards from position 0 can match only at the very start, so 0 means the text
    // begins with the usage line.
    EXPECT_EQ(run.out.rfind("usage: kelpy", 0), 0u) << help << ": " << run.out;
    EXPECT_NE(run.out.find("--max-time MS"), std::string::npos);
  }
  // The file's name looks like an option on purpose. Its filled box runs from 0,0 to 50,50 in
  // colour 4, so the pixel at 25,25 shows whether this screen was drawn.
  WriteFile(dir / "-h", ScreenFile({"O4", "RF0 0 50 50"}));
  // Without the "--" the last argument would print help, as in the loop above, and end.png would
  // not come from a played screen.
  const auto played = RunHeadless(dir, "", {"--screenshot", "end.png", "--", "-h"});
  EXPECT_EQ(played.exit_code, 0) << played.err;
  EXPECT_EQ(ReadSnapshot(dir / "end.png").At(25, 25), 4) << "the file named -h was played";
}

// Each program names itself and the version it was built as, and a usage error points at its own help.
TEST(CommandLine, EveryProgramAnswersVersionAndHelp) {
  const auto dir = TestDir();
  const std::string tools = KELPY_TOOLS_DIR;
  for (const std::string name : {"kelpy", "kelpy-font", "kelpy-scramble"}) {
    SCOPED_TRACE(name);
    const std::string program = tools + "/" + name;
    const auto version = testing::Run(program, {"--version"}, dir);
    EXPECT_EQ(version.exit_code, 0);
    // The whole output is compared, so a banner or a second line would fail here.
    EXPECT_EQ(version.out, name + " " + KELPY_VERSION + "\n");
    const auto help = testing::Run(program, {"--help"}, dir);
    EXPECT_EQ(help.exit_code, 0);
    EXPECT_EQ(help.out.rfind("usage: " + name + " ", 0), 0u) << help.out;
    EXPECT_NE(help.out.find("--version"), std::string::npos) << help.out;
    // Two ordinary arguments follow the bad option, yet the option alone is complained about. Exit
    // code 2 stands for wrong usage, as against 1 for input that cannot be used.
    const auto wrong = testing::Run(program, {"--frobnicate", "a", "b"}, dir);
    EXPECT_EQ(wrong.exit_code, 2);
    EXPECT_EQ(wrong.err,
              name + ": unknown option --frobnicate\nTry '" + name + " --help' for more information.\n");
  }
}

TEST(CommandLine, AnUnknownKeyNameListsTheValidNames) {
  const auto dir = TestDir();
  // The misspelt name stands in the event script. No a.scr is written here, and stderr must still
  // hold a single line: the script's error alone, with nothing about the absent screen.
  const auto run = RunHeadless(dir, "key Entr\n", {"a.scr"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(LineCount(run.err), 1) << run.err;
  // This find and the next pin the beginning and the end of the list of names, so names between
  // them may change without breaking the test.
  EXPECT_NE(run.err.find("line 1: unknown key 'Entr' (a single character, or Enter, Esc,"), std::string::npos)
      << run.err;
  EXPECT_NE(run.err.find("PgUp, PgDn, Ins, Del)"), std::string::npos) << run.err;
}

TEST(CommandLine, AFirstThatCannotBeOpenedIsOneLineAndTheRunGoesOnAsDescribed) {
  // An empty argument list stands for the default, kelpy.cfg, which the directory does not hold
  // either.
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{}, "kelpy: kelpy.cfg: not found\n"},
      {{"nope.cfg"}, "kelpy: nope.cfg: not found\n"},
      {{"nope.scr"}, "kelpy: nope.scr: not found\n"},
      {{"folder.cfg"}, "kelpy: folder.cfg: is a directory\n"},
      {{"no/such/show.cfg"}, "kelpy: no/such/show.cfg: not found\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const auto dir = TestDir();
    // Only the folder.cfg case meets this directory; it makes the name exist without being a file,
    // which has a reason of its own in the message.
    fs::create_directory(dir / "folder.cfg");
    const auto run = RunHeadless(dir, "", c.args);
    EXPECT_EQ(run.exit_code, 0);
    EXPECT_EQ(run.err, c.said);
    // The banner goes to stdout and the complaint to stderr, so each can be counted by itself.
    EXPECT_EQ(LineCount(run.out), 2) << "the banner";
  }
}

// A FIRST that is a program is run from the current directory or along PATH, as a screen's program
// is: one found along PATH is no file missing.
TEST(CommandLine, AFirstThatIsAProgramAlongPathIsNotReportedMissing) {
  const auto dir = TestDir();
  fs::create_directory(dir / "bin");
  // The file is in upper case and the argument below in lower case, so the search along PATH has
  // to match names without regard to case.
  WriteFile(dir / "bin" / "TOOL.EXE", "#!/bin/sh\nexit 0\n");
  fs::permissions(dir / "bin" / "TOOL.EXE", fs::perms::owner_all);
  // The value is copied before setenv, which may invalidate the pointer getenv returned.
  const std::string old_path = std::getenv("PATH") ? std::getenv("PATH") : "";
  // The environment belongs to the whole test process and is inherited by the player. The old
  // value goes back straight after the two runs, before any check, so later tests do not see this
  // directory.
  setenv("PATH", ((dir / "bin").string() + ":" + old_path).c_str(), 1);
  const auto found = RunHeadless(dir, "", {"tool.exe"});
  // The counterpart: a program that is in neither place still gets its line, so the silence about
  // tool.exe means it was found.
  const auto missing = RunHeadless(dir, "", {"nope.exe"});
  setenv("PATH", old_path.c_str(), 1);
  EXPECT_EQ(found.exit_code, 0);
  EXPECT_EQ(found.err, "");
  EXPECT_EQ(missing.err, "kelpy: nope.exe: not found\n");
}

TEST(CommandLine, VerboseNamesEveryFileLookedForAndNotFound) {
  const auto dir = TestDir();
  WriteFile(dir / "show.cfg", "a.scr\r\nlf.scr\r\nnone.scr\r\n");
  WriteFile(dir / "a.scr", ScreenFile({"O4", "H nopic.pcx", "tl10 10 NOFONT", "Text", "s NOPROG.EXE",
                                       "I noinc.scr", "RF0 0 9 9"}));
  WriteFile(dir / "lf.scr", "O4\nRF0 0 9 9\n");
  // Two steps forward pass a.scr and lf.scr and come to none.scr; then q asks to quit and y
  // confirms.
  const std::string events = "key n\nkey n\nkey q\nkey y\n";
  const auto quiet = RunHeadless(dir, events, {"show.cfg"});
  EXPECT_EQ(quiet.exit_code, 0);
  EXPECT_EQ(quiet.err, "") << "without --verbose the player says nothing of its own";
  const auto run = RunHeadless(dir, events, {"--verbose", "show.cfg"});
  EXPECT_EQ(run.exit_code, 0);
  // Names are expected as they were looked for: nopic.pcx in upper case and NOFONT with .QFN
  // added, while the screen files keep the case they were written in.
  for (const char* line :
       {"kelpy: looked for NOPIC.PCX: not found\n", "kelpy: looked for NOFONT.QFN: not found\n",
        "kelpy: looked for NOPROG.EXE: not found\n", "kelpy: looked for noinc.scr: not found\n",
        "kelpy: lf.scr: lines end in LF alone; read as one line\n",
        "kelpy: looked for none.scr: not found\n"})
    EXPECT_NE(run.err.find(line), std::string::npos) << line << "in:\n" << run.err;
}

TEST(CommandLine, VerboseSaysWhenTheListFileHasLfLineEnds) {
  const auto dir = TestDir();
  // With no carriage return the two names make one line, so neither stands as an entry of its own.
  WriteFile(dir / "show.cfg", "a.scr\nb.scr\n");
  const auto run = RunHeadless(dir, "", {"--verbose", "show.cfg"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_NE(run.err.find("kelpy: show.cfg: lines end in LF alone; read as one line\n"), std::string::npos)
      << run.err;
}

// The list ends at Ctrl-Z: what follows it is never read, whatever its line ends.
TEST(CommandLine, VerboseSaysNothingOfLineFeedsAfterTheEndOfTheList) {
  const auto dir = TestDir();
  // The only line before the Ctrl-Z byte (\x1a) ends in CR LF; the bare line feeds all come after
  // it.
  WriteFile(dir / "show.cfg", "a.scr\r\n\x1a\nb.scr\n");
  WriteFile(dir / "a.scr", ScreenFile({"O4"}));
  const auto run = RunHeadless(dir, "key q\nkey y\n", {"--verbose", "show.cfg"});
  EXPECT_EQ(run.exit_code, 0);
  EXPECT_EQ(run.err.find("lines end in LF alone"), std::string::npos) << run.err;
}

TEST(CommandLine, AFirstInAnotherDirectoryIsPlayedThereWhileOurOwnFilesStayHere) {
  const auto dir = TestDir();
  // The directories are made in lower case and the list in upper case, while the command line says
  // Shows/One/show.cfg, so each part of the path must match without regard to case.
  const auto show = dir / "shows" / "one";
  fs::create_directories(show);
  fs::create_directories(dir / "out");
  WriteFile(show / "SHOW.CFG", "S1.SCR\r\nS2.SCR\r\n");
  // Both screens fill the same box in different colours, so the pixel at 120,120 tells which is
  // showing: 4 for the first, 2 for the second. PIC.PCX is left out to give --verbose one thing to
  // report.
  WriteFile(show / "S1.SCR", ScreenFile({"O4", "RF100 100 150 150", "H PIC.PCX"}));
  WriteFile(show / "S2.SCR", ScreenFile({"O2", "RF100 100 150 150"}));
  // Both picture paths are relative to the directory the player was started in, not to the
  // presentation's.
  const auto run = RunHeadless(dir, "snap out/first.png\nkey n\nkey q\nkey y\n",
                               {"--screenshot", "out/end.png", "--verbose", "Shows/One/show.cfg"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadSnapshot(dir / "out" / "first.png").At(120, 120), 4);
  EXPECT_EQ(ReadSnapshot(dir / "out" / "end.png").At(120, 120), 2);
  // The number is that of the entry showing at the quit, counted from 1: one "key n" leads from
  // S1.SCR to S2.SCR, hence 2.
  EXPECT_EQ(ReadFile(show / "resume"), "2\r\n") << "resume lands beside the presentation";
  EXPECT_FALSE(fs::exists(dir / "resume"));
  EXPECT_EQ(run.err, "kelpy: looked for PIC.PCX: not found\n");
}

// The event script is read by the rule of every file: only a regular file, and not beyond a bound, so a
// device cannot read on until memory runs out and a directory is not an empty script.
TEST(CommandLine, AnEventScriptThatIsNotAScriptFileIsOneLineAndExitOne) {
  const auto dir = TestDir();
  WriteFile(dir / "a.scr", ScreenFile({"O4", "RF0 0 50 50"}));
  // 16 << 20 is 16777216 bytes, so one more makes the smallest file over the limit.
  WriteFile(dir / "huge.txt", std::string((std::size_t{16} << 20) + 1, '#'));
  const struct {
    const char* events;
    const char* reason;
  } cases[] = {
      {"/dev/zero", "is not a regular file"},
      {".", "is a directory"},
      {"missing.txt", "not found"},
      {"huge.txt", "is larger than 16 MB"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    // RunHeadless is given a script's text; here the path itself is under test, so --events is
    // passed directly.
    const auto run = testing::Run(KELPY_BINARY, {"--headless", "--events", c.events, "a.scr"}, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(LineCount(run.err), 1) << run.err;
    // The colon before and the line feed after make the reason the whole end of the line, whatever
    // names the file ahead of it.
    EXPECT_NE(run.err.find(std::string(": ") + c.reason + "\n"), std::string::npos) << run.err;
    // Not even the banner appears, so the script is checked before the player prints anything.
    EXPECT_EQ(run.out, "") << "nothing ran";
  }
}

}  // namespace
}  // namespace kelpy::testing
