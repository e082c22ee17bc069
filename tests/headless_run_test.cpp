// The headless contract seen from outside: where a run ends, how scripted keys meet the player's
// flushes, the bound on the player's clock, and snapshots that cannot be written.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

TEST(HeadlessRun, AClickOrKeyOnAHotSpotAsTheLastEventLetsItsTargetBeDrawn) {
  const struct {
    const char* events;
    std::vector<std::string> options;
  } cases[] = {
      {"wait 100\nclick 300 200\n", {}},
      {"key Enter\n", {"--no-mouse"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    const auto dir = TestDir();
    WriteFile(dir / "HIT.SCR", ScreenFile({"O2", "RF0 0 50 50"}));
    const auto played =
        PlayScreen(ScreenFile({"O1", "RF0 0 639 349", "j250 150 400 250 HIT.SCR"}), c.events, c.options, dir);
    const auto end = played.Snap();
    ASSERT_FALSE(end.pixels.empty());
    EXPECT_EQ(end.At(25, 25), 2) << "the screenshot shows the hot spot's target";
    EXPECT_EQ(end.At(300, 300), 0) << "drawn on a cleared screen";
  }
}

// A presentation of `count` screens; screen k fills a square with colour k.
fs::path MakePresentation(int count) {
  const auto dir = TestDir();
  std::string list;
  for (int k = 1; k <= count; ++k) {
    const std::string name = "S" + std::to_string(k) + ".SCR";
    WriteFile(dir / name, ScreenFile({"O" + std::to_string(k), "RF100 100 200 200"}));
    list += name + "\r\n";
  }
  WriteFile(dir / "show.cfg", list);
  return dir;
}

int ShownScreen(const Snapshot& snap) {
  return snap.pixels.empty() ? -1 : snap.At(150, 150);
}

TEST(HeadlessRun, ScriptedKeysWithoutPausesAreNotLostToFlushes) {
  const struct {
    const char* events;
    int screen;
  } cases[] = {
      {"key n\nkey n\nkey n\n", 4},
      {"key g\ntype 42\nkey Enter\n", 5},  // beyond the last screen: the last
      {"key g\ntype 3\nkey Backspace\ntype 2\nkey Enter\n", 2},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.events);
    const auto dir = MakePresentation(5);
    const auto run = RunHeadless(dir, c.events, {"--screenshot", "end.png", "show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ShownScreen(ReadSnapshot(dir / "end.png")), c.screen);
  }
}

TEST(HeadlessRun, TheAutoPromptGetsEveryTypedKey) {
  const auto dir = MakePresentation(4);
  // Two seconds a screen from the screen after the first: the second at once, the third after two.
  const auto run = RunHeadless(
      dir, "key a\ntype 2\nkey Enter\nwait 1000\nsnap a.png\nwait 2000\nsnap b.png\n", {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ShownScreen(ReadSnapshot(dir / "a.png")), 2);
  EXPECT_EQ(ShownScreen(ReadSnapshot(dir / "b.png")), 3);
}

// Screens that loop without ever waiting for input, and scripts that never let a run come to rest:
// each run ends, at --max-time of the player's clock when nothing else ends it.
TEST(HeadlessRun, LoopsThatNeverPollStillKeepTimeAndEnd) {
  const struct {
    const char* what;
    std::vector<std::pair<std::string, std::string>> files;
    const char* first;
    const char* events;
  } cases[] = {
      {"a screen chaining to itself", {{"a.scr", "O4\r\nRF0 0 50 50\r\nJ a.scr\r\n"}}, "a.scr", ""},
      {"two screens chaining to each other",
       {{"a.scr", "O4\r\nRF0 0 50 50\r\nJ b.scr\r\n"}, {"b.scr", "O4\r\nRF0 0 50 50\r\nJ a.scr\r\n"}},
       "a.scr",
       ""},
      {"a screen including itself", {{"s.scr", "I s.scr\r\nO4\r\nRF0 0 50 50\r\nI s.scr\r\n"}}, "s.scr", ""},
      {"a cycle of waits", {{"a.scr", "O4\r\nRF0 0 50 50\r\nD50\r\nJ a.scr\r\n"}}, "a.scr", ""},
      // Held where no hot spot is, the button keeps the player waiting for its release.
      {"a script that ends holding a button",
       {{"a.scr", "O4\r\nRF0 0 50 50\r\nj0 0 10 10 a.scr\r\n"}},
       "a.scr",
       "hold left\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto dir = TestDir();
    for (const auto& [name, text] : c.files) WriteFile(dir / name, text);
    const std::string events = std::string(c.events) + "wait 150\nsnap mid.png\nwait 5000\nsnap late.png\n";
    const auto run = RunHeadless(dir, events, {"--max-time", "400", "--screenshot", "end.png", c.first});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadSnapshot(dir / "mid.png").At(25, 25), 4) << "events fall due while it loops";
    EXPECT_FALSE(fs::exists(dir / "late.png")) << "the run ends when the clock passes 400 ms";
    EXPECT_EQ(ReadSnapshot(dir / "end.png").At(25, 25), 4) << "through Shutdown, with its screenshot";
    EXPECT_NE(run.out.find("kelpy"), std::string::npos) << "and its banner";
  }
}

TEST(HeadlessRun, CloseEndsALoopingPresentationAndWritesTheResumeFile) {
  const auto dir = TestDir();
  WriteFile(dir / "show.cfg", "a.scr\r\nb.scr\r\n");
  WriteFile(dir / "a.scr", "J b.scr\r\n");
  WriteFile(dir / "b.scr", "J a.scr\r\n");
  const auto run = RunHeadless(dir, "wait 100\nclose\n", {"show.cfg"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "resume"), "1\r\n");
}

// A --screenshot that cannot be made at all is refused before the run (tests/output_files_test.cpp);
// this one is made, and fails when it is written.
TEST(HeadlessRun, ASnapshotThatCannotBeWrittenIsOneErrorLineAndExitOne) {
  const struct {
    const char* events;
    std::vector<std::string> options;
    const char* said;
  } cases[] = {
      {"snap no/such/dir/a.png\n", {}, "snap "},
      {"", {"--screenshot", "/dev/full"}, "--screenshot "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.said);
    const auto dir = TestDir();
    WriteFile(dir / "a.scr", ScreenFile({"O4", "RF0 0 50 50"}));
    auto args = c.options;
    args.push_back("a.scr");
    const auto run = RunHeadless(dir, c.events, args);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err.rfind(std::string("kelpy: ") + c.said, 0), 0u) << run.err;
    EXPECT_NE(run.err.find(": cannot be written\n"), std::string::npos) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.out.find("kelpy"), std::string::npos) << "the banner: the run went through its shutdown";
  }
}

}  // namespace
}  // namespace kelpy::testing
