// A presentation played headless: the menu bar, its items and keys, Auto, Goto, Quit and the resume file.
#include <gtest/gtest.h>

#include <string>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kProbeX = 150, kProbeY = 150;  // inside every screen's filled square

// A presentation of `count` screens; screen k fills a square with colour k.
fs::path MakePresentation(int count) {
  const auto dir = TestDir();
  std::string list;
  for (int k = 1; k <= count; ++k) {
    const std::string name = "S" + std::to_string(k) + ".SCR";
    WriteFile(dir / name, "O" + std::to_string(k) + "\r\nRF100 100 200 200\r\n");
    list += name + "\r\n";
  }
  WriteFile(dir / "show.cfg", list);
  return dir;
}

// The screen on show: the colour of the probe in the final screenshot.
int ShownScreen(const fs::path& dir, std::string_view events, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--screenshot", "end.png"};
  args.insert(args.end(), extra.begin(), extra.end());
  args.push_back("show.cfg");
  const auto run = RunHeadless(dir, Paced(events), args);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "end.png");
  return snap.pixels.empty() ? -1 : snap.At(kProbeX, kProbeY);
}

TEST(Presentation, MenuBarStandsTopLeftWithThePointerOverRes) {
  const auto dir = MakePresentation(3);
  const auto run = RunHeadless(dir, Paced("snap bar.png\n"), {"--no-mouse", "show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "bar.png");
  for (int item = 0; item < 9; ++item) {
    const int top = 20 * item;
    EXPECT_EQ(snap.At(0, top), 15) << "raised top edge of item " << item;
    EXPECT_EQ(snap.At(37, top + 10), 8) << "dark right edge of item " << item;
    EXPECT_EQ(snap.At(1, top + 2), 3) << "face of item " << item;
    EXPECT_EQ(snap.At(34, top + 19), 8) << "dark bottom edge of item " << item;
  }
  EXPECT_NE(snap.At(38, 90), 3) << "the bar is 38 pixels wide";
  EXPECT_NE(snap.At(10, 180), 3) << "and 180 high";
  // The software arrow's tip and the first fill pixel under it.
  EXPECT_EQ(snap.At(19, 90), 0);
  EXPECT_EQ(snap.At(20, 91), 15);
  EXPECT_EQ(snap.At(19, 105), 0);
}

TEST(Presentation, EnterAtOnceChoosesRes) {
  const auto dir = MakePresentation(4);
  WriteFile(dir / "resume", "3\r\n");
  EXPECT_EQ(ShownScreen(dir, "key Enter\n"), 3);
}

TEST(Presentation, KeysMoveThroughTheScreens) {
  struct Case {
    const char* events;
    int screen;
  };
  const Case cases[] = {
      {"key n\nkey N\n", 3},
      {"key n\nkey b\n", 1},
      {"key b\n", 1},
      {"type nnnnnnnn\n", 4},
      {"key x\n", 1},
      {"key g\ntype 3\nkey Enter\n", 3},
      {"key g\ntype 300\nkey Enter\n", 4},
      {"key g\ntype 0\nkey Enter\n", 1},
      {"key n\nkey g\nkey Enter\n", 2},
      {"key n\nkey g\ntype 3\nkey Esc\n", 2},
      {"key g\ntype 3\nkey Backspace\ntype 4\nkey Enter\n", 4},
      {"key g\ntype 0000004\nkey Enter\n", 1},  // the sixth and later digits are ignored
      {"type nnnnnn\nkey b\n", 3},              // Next at the end stays on the last screen
      {"key b\nkey b\nkey n\n", 2},             // and Back at the start on the first
      {"key g\ntype 9\nkey Enter\nkey b\n", 3},
  };
  const auto dir = MakePresentation(4);
  for (const auto& c : cases) EXPECT_EQ(ShownScreen(dir, c.events), c.screen) << c.events;
}

TEST(Presentation, ClickingAnItemChoosesIt) {
  struct Case {
    int x, y;
    int screen;
  };
  // Next is item 3 (rows 40..59); Back item 2; a click beside or below the bar chooses nothing.
  const Case cases[] = {{19, 45, 2}, {19, 59, 2}, {0, 45, 1}, {38, 45, 1}, {19, 185, 1}};
  const auto dir = MakePresentation(4);
  for (const auto& c : cases) {
    const std::string events = "click " + std::to_string(c.x) + " " + std::to_string(c.y) + "\n";
    EXPECT_EQ(ShownScreen(dir, events), c.screen) << events;
  }
}

TEST(Presentation, QuitAsksInACentredBox) {
  const auto dir = TestDir();
  WriteFile(dir / "FULL.SCR", "O1\r\nRF0 0 639 349\r\n");
  WriteFile(dir / "show.cfg", "FULL.SCR\r\n");
  const auto run = RunHeadless(dir, Paced("key q\nsnap quit.png\nkey n\nkey q\nkey y\n"), {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "quit.png");
  EXPECT_EQ(snap.At(267, 159), 3) << "face at the top left";
  EXPECT_EQ(snap.At(370, 189), 3) << "face at the bottom right";
  EXPECT_EQ(snap.At(266, 170), 1);
  EXPECT_EQ(snap.At(371, 162), 1);
  EXPECT_EQ(snap.At(378, 197), 0) << "the shadow reaches 378, 197";
  EXPECT_EQ(snap.At(379, 197), 1);
  EXPECT_EQ(snap.At(378, 198), 1);
  EXPECT_EQ(snap.At(270, 170), 0) << "the frame inside the box";
  EXPECT_EQ(ReadFile(dir / "resume"), "1\r\n");
}

TEST(Presentation, QuitOnScreenSevenRemembersIt) {
  const auto dir = MakePresentation(8);
  const auto run = RunHeadless(dir, Paced("type nnnnnn\nkey Esc\nkey y\n"), {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "resume"), "7\r\n");
  EXPECT_EQ(ShownScreen(dir, "key r\n"), 7) << "Res in the next run";
}

TEST(Presentation, ClosingTheWindowQuitsAndRemembers) {
  const auto dir = MakePresentation(5);
  const auto run = RunHeadless(dir, Paced("key n\nkey n\nclose\n"), {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "resume"), "3\r\n");
}

TEST(Presentation, AutoModeCyclesAndStopsOnAKey) {
  const auto dir = MakePresentation(4);
  // Each screen stays 100 ticks of 18 ms; auto mode starts with the screen after the current one.
  const auto run = RunHeadless(dir,
                               Paced("key a\ntype 2\nkey Enter\n") +
                                   "wait 1000\nsnap a.png\nwait 2000\nsnap b.png\n" + Paced("key z\nkey n\n"),
                               {"--screenshot", "end.png", "show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadSnapshot(dir / "a.png").At(kProbeX, kProbeY), 2);
  EXPECT_EQ(ReadSnapshot(dir / "b.png").At(kProbeX, kProbeY), 3);
  EXPECT_EQ(ReadSnapshot(dir / "end.png").At(kProbeX, kProbeY), 4)
      << "Next continues from the screen auto mode left";
}

// Auto mode starts with the screen after the current one and wraps from the last to the first. One
// second a screen is 50 ticks of a poll and 18 ms, so each snapshot stands in the middle of a screen.
TEST(Presentation, AutoModeWrapsFromTheLastScreenToTheFirst) {
  struct Case {
    const char* before;  // keys that choose the screen auto mode starts after
    int shown[4];
  };
  const Case cases[] = {
      {"", {2, 3, 1, 2}},
      {"key n\n", {3, 1, 2, 3}},
      {"key n\nkey n\n", {1, 2, 3, 1}},
  };
  const auto dir = MakePresentation(3);
  for (const auto& c : cases) {
    std::string events =
        Paced(std::string(c.before) + "key a\ntype 1\nkey Enter\n") + "wait 475\nsnap 0.png\n";
    for (int k = 1; k < 4; ++k) events += "wait 950\nsnap " + std::to_string(k) + ".png\n";
    const auto run = RunHeadless(dir, events + Paced("key z\nkey q\nkey y\n"), {"show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (int k = 0; k < 4; ++k)
      EXPECT_EQ(ReadSnapshot(dir / (std::to_string(k) + ".png")).At(kProbeX, kProbeY), c.shown[k])
          << c.before << " screen " << k;
    EXPECT_EQ(ReadFile(dir / "resume"), std::to_string(c.shown[3]) + "\r\n") << "the last shown is current";
  }
}

// What a screen sets for itself (colour, line thickness, box depth, font, palette entries) is put back
// before the next one: a screen shown after such a screen looks as it does when it is shown first.
TEST(Presentation, EveryScreenStartsFromTheDefaults) {
  const std::string setter = ScreenFile({"O4", "T7", "RA10 10 60 60", "L100 10 200 40", "n1 36", "n7 9",
                                         "tl300 100 NOFONT", "text", "C400 200 30"});
  const std::string shown =
      ScreenFile({"L100 100 300 150", "R320 100 420 180", "C500 200 40", "E200 250 60 30",
                  "d100 300 500 320 $F0F0", "RF450 20 520 60", "tl20 330 DEFAULT", "Text"});
  auto played = [&](bool after_setter) {
    const auto dir = TestDir(after_setter ? "after" : "first");
    WriteFile(dir / "SET.SCR", setter);
    WriteFile(dir / "SHOWN.SCR", shown);
    WriteFile(dir / "show.cfg", after_setter ? "SET.SCR\r\nSHOWN.SCR\r\n" : "SHOWN.SCR\r\n");
    const auto run = RunHeadless(
        dir, Paced(after_setter ? "key n\nsnap s.png\nkey q\nkey y\n" : "snap s.png\nkey q\nkey y\n"),
        {"show.cfg"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    return ReadSnapshot(dir / "s.png");
  };
  const Snapshot first = played(false), after = played(true);
  ASSERT_FALSE(first.pixels.empty());
  EXPECT_EQ(after.palette, first.palette);
  int differing = 0;
  for (std::size_t i = 0; i < first.pixels.size() && i < after.pixels.size(); ++i)
    differing += first.pixels[i] != after.pixels[i];
  EXPECT_EQ(differing, 0);
  EXPECT_GT(first.Count(0, 0, first.width - 1, first.height - 1, 15), 1000) << "drawn in colour 15";
}

TEST(Presentation, HelpShowsItsBoxOverTheScreen) {
  const auto dir = MakePresentation(2);
  const auto run = RunHeadless(dir, Paced("key h\nsnap help.png\nkey x\nsnap after.png\n"), {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto help = ReadSnapshot(dir / "help.png");
  // Thirteen centred lines: the box spans 183..454 x 69..279 in mode 16; its face shows above the text.
  EXPECT_EQ(help.At(188, 74), 3);
  EXPECT_EQ(help.At(449, 274), 3);
  EXPECT_NE(help.At(182, 74), 3);
  const auto after = ReadSnapshot(dir / "after.png");
  EXPECT_EQ(after.At(188, 74), 0) << "the box took itself away";
  EXPECT_EQ(after.At(kProbeX, kProbeY), 1);
}

TEST(Presentation, MovedMenuBarStaysWhereItWasPut) {
  const auto dir = MakePresentation(2);
  // Three steps of 12 pixels to the right, then the bar is drawn at its new place.
  const auto run =
      RunHeadless(dir, Paced("key m\ntype 666\nkey Enter\nsnap moved.png\n"), {"--no-mouse", "show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const auto snap = ReadSnapshot(dir / "moved.png");
  EXPECT_EQ(snap.At(36 + 2, 5), 3);
  EXPECT_NE(snap.At(2, 5), 3);
}

TEST(Presentation, MenuBarStaysOnTheDisplayInEveryMode) {
  struct Case {
    const char* display;
    const char* first_line;  // of the screen
    int width, height;
    uint8_t face;  // FaceColour as the mode stores it
  };
  const Case cases[] = {
      {"svga", "mode7", 320, 200, 3},  // 320 x 200 in 256 colours
      {"hercules", ";", 720, 348, 1},  // two colours: the face is white
      {"cga", ";", 640, 200, 1},
  };
  for (const auto& c : cases) {
    const auto dir = TestDir();
    WriteFile(dir / "S.SCR", std::string(c.first_line) + "\r\n");
    WriteFile(dir / "show.cfg", "S.SCR\r\n");
    // Far to the right and down: the move stops at the edge, and the bar is pulled back whole.
    const auto run =
        RunHeadless(dir, Paced("key m\ntype " + std::string(70, '3') + "\nkey Enter\nsnap moved.png\n", 5),
                    {"--no-mouse", "--display", c.display, "show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << c.display << run.err;
    const auto snap = ReadSnapshot(dir / "moved.png");
    ASSERT_EQ(snap.width, c.width) << c.display;
    ASSERT_EQ(snap.height, c.height) << c.display;
    const int x = c.width - 1 - 46, y = c.height - 1 - 180;  // where OpenMenuBar pulls the bar to
    EXPECT_EQ(snap.At(x + 1, y + 2), c.face) << c.display;
    EXPECT_EQ(snap.At(x + 36, y + 178), c.face) << c.display;
    EXPECT_NE(snap.At(x - 1, y + 2), c.face) << c.display;
  }
}

TEST(Presentation, HotSpotsLeadToTheirTargets) {
  const auto dir = TestDir();
  WriteFile(dir / "MENU.SCR", "j100 100 200 200 A.SCR\r\nj150 150 300 300 B.SCR\r\n");
  WriteFile(dir / "A.SCR", "O4\r\nRF0 0 50 50\r\n");
  WriteFile(dir / "B.SCR", "O6\r\nRF0 0 50 50\r\n");
  WriteFile(dir / "show.cfg", "MENU.SCR\r\n");
  struct Case {
    const char* events;
    int colour;
  };
  const Case cases[] = {
      {"click 100 100\n", 4},                // the bounds are inclusive
      {"click 160 160\n", 6},                // where they overlap the later one wins
      {"click 99 100\nclick 300 300\n", 6},  // a miss keeps waiting
      {"click 99 100 right\nclick 200 200 right\n", 6},
  };
  for (const auto& c : cases) {
    const auto run = RunHeadless(dir, Paced(c.events), {"--screenshot", "end.png", "MENU.SCR"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(ReadSnapshot(dir / "end.png").At(25, 25), c.colour) << c.events;
  }
}

}  // namespace
}  // namespace kelpy::testing
