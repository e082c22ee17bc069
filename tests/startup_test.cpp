// The player's command line, start-up and shutdown, seen from outside.
#include <gtest/gtest.h>

#include <cstdlib>
#include <sstream>

#include "support/run.h"

namespace kelpy::testing {
namespace {

// Splits at LF and drops it. A last line counts with or without its LF, so "a\nb\n" and "a\nb"
// both give two lines, and an empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

TEST(Startup, BadOptionsAndSingleDashWordsGiveOneErrorLineAndWhereToReadMore) {
  const auto dir = TestDir();
  // The limit is 2^32 - 1 and is itself refused, so 4294967294 is the largest number the message
  // allows.
  const std::string kMaxTime = "kelpy: --max-time takes a whole number of milliseconds below 4294967295";
  // The word after --max-time is taken as its value even when it starts with a dash: -5 gives the
  // message about numbers, not the one about unknown options. Only a missing word gives "needs a
  // value".
  const struct {
    std::vector<std::string> args;
    std::string said;
  } cases[] = {
      {{"--bogus"}, "kelpy: unknown option --bogus"},
      {{"--display", "vga2"}, "kelpy: unknown display 'vga2'"},
      {{"--scale", "0"}, "kelpy: --scale takes a whole number from 1 to 16"},
      {{"--events"}, "kelpy: --events needs a value"},
      {{"-x"}, "kelpy: unknown option -x"},
      {{"--max-time", "soon"}, kMaxTime},
      {{"--max-time", "-5"}, kMaxTime},
      {{"--max-time", "4294967295"}, kMaxTime},
      {{"--max-time"}, "kelpy: --max-time needs a value"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0]);
    const auto run = testing::Run(KELPY_BINARY, c.args, dir);
    EXPECT_EQ(run.exit_code, 2);
    // Comparing the whole list also rules out any further line, and the empty output below rules
    // out the banner.
    EXPECT_EQ(Lines(run.err), (std::vector<std::string>{c.said, "Try 'kelpy --help' for more information."}));
    EXPECT_EQ(run.out, "");
  }
}

TEST(Startup, WithoutDisplayItSuggestsHeadless) {
  const auto dir = TestDir();
  // Both variables must go, as either an X11 or a Wayland display would do for a window. They stay
  // unset for the rest of this test process.
  unsetenv("DISPLAY");
  unsetenv("WAYLAND_DISPLAY");
  const auto run = testing::Run(KELPY_BINARY, {"x.scr"}, dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_NE(run.err.find("--headless"), std::string::npos) << run.err;
  EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
}

// The square covers 10 to 100 both ways, so the probe at 50, 50 lies inside it. The snap at 500 ms
// exists only if the player is still waiting for the key then.
TEST(Startup, SingleScreenShowsWaitsAndPrintsTheBanner) {
  const auto dir = TestDir();
  WriteFile(dir / "intro.scr", "O4\r\nRF10 10 100 100\r\n");
  // The final wait polls until the key: the snap falls due during it.
  const auto run = RunHeadless(dir, "wait 500\nsnap during.png\nkey x\n", {"intro.scr"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "during.png");
  ASSERT_EQ(snap.width, 640);
  ASSERT_EQ(snap.height, 350);
  EXPECT_EQ(snap.At(50, 50), 4);
  const auto lines = Lines(run.out);
  ASSERT_EQ(lines.size(), 2u) << run.out;
  for (const auto& line : lines) EXPECT_EQ(line.size(), 78u) << line;
  EXPECT_NE(lines[0].find("kelpy"), std::string::npos);
}

TEST(Startup, BannerOffAndNoFinalWait) {
  const auto dir = TestDir();
  WriteFile(dir / "quiet.scr", "A\r\nu\r\n");
  // No key is sent. A final wait would still be going on at 500 ms and the snap would be written,
  // so its absence shows that the run ended earlier.
  const auto run = RunHeadless(dir, "wait 500\nsnap late.png\n", {"quiet.scr"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(run.out, "");
  EXPECT_FALSE(std::filesystem::exists(dir / "late.png")) << "the run ended without waiting";
}

// Only second.scr draws, so colour 2 at 5, 5 shows that the chain was followed, and the missing
// late.png that no wait came after it.
TEST(Startup, ChainedSingleScreenEndsWithoutWaiting) {
  const auto dir = TestDir();
  WriteFile(dir / "first.scr", "J second.scr\r\n");
  WriteFile(dir / "second.scr", "O2\r\nRF0 0 20 20\r\n");
  const auto run = RunHeadless(dir, "wait 500\nsnap late.png\n", {"--screenshot", "end.png", "first.scr"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "late.png"));
  EXPECT_EQ(ReadSnapshot(dir / "end.png").At(5, 5), 2) << "the screenshot is taken before text mode";
}

TEST(Startup, FirstArgumentDecidesListOrScreen) {
  struct Case {
    std::vector<std::string> args;  // empty: no argument
    const char* file;               // the file written with the drawing
    bool list;
  };
  const Case cases[] = {
      {{}, "kelpy.cfg", true},             // the default
      {{"show.cfg"}, "SHOW.CFG", true},    // found in any case
      {{"show.cfgx"}, "show.cfgx", true},  // ".CFG" anywhere after the first character
      {{"a.cfg"}, "a.cfg", true},          // from the second character on
      {{"A.CFG"}, "A.CFG", true},
      {{"ab.Cfg"}, "ab.Cfg", true},
      {{".cfg"}, ".cfg", false},  // at the first character
      {{"cfg"}, "cfg", false},
  };
  for (const auto& c : cases) {
    // A fresh directory for each case, so that no list or screen of an earlier case can be found
    // instead.
    const auto dir = TestDir();
    const std::string screen = "O5\r\nRF300 200 400 300\r\n";
    // A list names the screen that draws, while a screen file holds the drawing itself. Both ways
    // must end in the same square, so a file taken for the wrong kind fails the colour check. The
    // square lies far from the top left corner, where the menu bar is probed.
    if (c.list) {
      WriteFile(dir / c.file, "draw.scr\r\n");
      WriteFile(dir / "draw.scr", screen);
    } else {
      WriteFile(dir / c.file, screen);
    }
    std::vector<std::string> args = {"--screenshot", "end.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const auto run = RunHeadless(dir, "", args);
    EXPECT_EQ(run.exit_code, 0) << c.file << run.err;
    const auto snap = ReadSnapshot(dir / "end.png");
    // Stops here when the snapshot has no pixels to probe.
    ASSERT_FALSE(snap.pixels.empty()) << c.file;
    EXPECT_EQ(snap.At(350, 250), 5) << c.file;
    // A presentation shows its menu bar at the top left; a single screen does not.
    EXPECT_EQ(snap.At(1, 2) == 3, c.list) << c.file;
  }
}

TEST(Startup, UnusableListEndsTheRunQuietly) {
  const auto dir = TestDir();
  // Blank lines only: the file exists but names no screen, and must end the run just as a missing
  // list does.
  WriteFile(dir / "empty.cfg", "\r\n\r\n");
  for (const char* list : {"empty.cfg", "missing.cfg"}) {
    const auto run = RunHeadless(dir, "", {list});
    EXPECT_EQ(run.exit_code, 0) << list;
    EXPECT_EQ(Lines(run.out).size(), 2u) << "only the banner";
    EXPECT_FALSE(std::filesystem::exists(dir / "resume"));
  }
}

TEST(Startup, ModeChoiceFollowsTheDisplay) {
  struct Case {
    const char* display;
    int width, height;
  };
  for (const Case& c :
       {Case{"svga", 640, 350}, Case{"ega", 640, 350}, Case{"cga", 640, 200}, Case{"hercules", 720, 348}}) {
    const auto dir = TestDir();
    // The screen has no mode line, so the size of the picture follows from --display alone.
    WriteFile(dir / "s.scr", "P1 1\r\n");
    const auto run = RunHeadless(dir, "", {"--display", c.display, "--screenshot", "end.png", "s.scr"});
    EXPECT_EQ(run.exit_code, 0) << c.display << run.err;
    const auto snap = ReadSnapshot(dir / "end.png");
    EXPECT_EQ(snap.width, c.width) << c.display;
    EXPECT_EQ(snap.height, c.height) << c.display;
  }
}

}  // namespace
}  // namespace kelpy::testing
