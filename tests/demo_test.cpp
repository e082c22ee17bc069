// The demo presentation as a user meets it: its interface readable on every display, and its auto
// script going once round to the last screen.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

double Distance(uint32_t a, uint32_t b) {
  double sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const double d = static_cast<double>((a >> shift) & 0xFF) - static_cast<double>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return std::sqrt(sum);
}

struct Pair {
  int face = -1;
  int text = -1;
};

// The first item of the menu bar at the top left corner: its face just below the top edge, and its
// text the first other colour met inside the edges, reading row by row. The text is drawn over its
// shadow, which lies one pixel right and down, so the first such pixel is the text's (in mode 11,
// whose text is drawn in the shadow colour alone, the shadow's).
Pair MenuItemColours(const Snapshot& snap) {
  Pair pair{snap.At(30, 2), -1};
  for (int y = 2; y <= 17 && pair.text < 0; ++y) {
    for (int x = 1; x <= 36 && pair.text < 0; ++x) {
      if (snap.At(x, y) != pair.face) pair.text = snap.At(x, y);
    }
  }
  return pair;
}

// The "Quit? (y/n)" box about the middle of the display: its face the commonest colour there, and its
// text the commonest other colour on the rows that are not wholly one colour (the frame's lines are).
Pair QuitBoxColours(const Snapshot& snap) {
  const int cx = snap.width / 2, cy = snap.height / 2;
  const int x1 = cx - 40, x2 = cx + 40, y1 = cy - 14, y2 = cy + 8;
  std::map<int, int> all;
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) ++all[snap.At(x, y)];
  }
  Pair pair;
  for (const auto& [index, count] : all) {
    if (pair.face < 0 || count > all[pair.face]) pair.face = index;
  }
  std::map<int, int> others;
  for (int y = y1; y <= y2; ++y) {
    std::map<int, int> row;
    for (int x = x1; x <= x2; ++x) ++row[snap.At(x, y)];
    if (row.size() < 2) continue;
    for (const auto& [index, count] : row) {
      if (index != pair.face) others[index] += count;
    }
  }
  for (const auto& [index, count] : others) {
    if (pair.text < 0 || count > others[pair.text]) pair.text = index;
  }
  return pair;
}

// Text reads clearly when its colour lies well away from its face: further than half the distance
// from black to mid grey. The default look (light green on cyan) is 147 apart; the faults this
// guards against were 10 (two purples of a 256-colour picture) and 85 (red on brown in mode 4).
constexpr double kReadable = 120;

void ExpectReadable(const Snapshot& snap, Pair pair, const std::string& what) {
  ASSERT_GE(pair.face, 0) << what;
  ASSERT_GE(pair.text, 0) << what << ": no text";
  const uint32_t face = snap.palette[pair.face], text = snap.palette[pair.text];
  EXPECT_GE(Distance(face, text), kReadable)
      << what << ": text " << pair.text << " (" << std::hex << text << ") on face " << std::dec << pair.face
      << " (" << std::hex << face << ")";
}

// How each entry of the demo's list comes to its menu bar: what a user does on the screen first.
struct Entry {
  const char* name;
  const char* reach;
};
constexpr std::array<Entry, 9> kEntries = {{
    {"title", ""},
    {"drawing (its hot spot leads to the second drawing)", "click 320 152\n"},
    {"fonts", ""},
    {"pictures", ""},
    {"the 256-colour picture in place of a screen", ""},
    {"blocks, wipes and pages", ""},
    {"hot spots (green chosen)", "click 180 105\n"},
    {"Live Text (the first Esc stops its scrolling, the second leaves)", "key Esc\nwait 500\nkey Esc\n"},
    {"the end", ""},
}};

// Every screen long enough to be drawn whole, in the player's time (a headless run costs none).
constexpr const char* kDrawn = "wait 60000\n";

TEST(Demo, MenuBarAndQuitBoxReadWellOnEveryScreenOfEveryDisplay) {
  std::string events;
  for (std::size_t i = 0; i < kEntries.size(); ++i) {
    const std::string n = std::to_string(i + 1);
    const std::string reach = std::string(kDrawn) + kEntries[i].reach + kDrawn;
    // The menu bar; then the Quit box, refused, which shows the screen again from its start.
    events += reach + "snap menu" + n + ".png\nkey q\nwait 1000\nsnap quit" + n + ".png\nkey n\n" + reach +
              "key n\n";
  }
  events += std::string(kDrawn) + "key q\nkey y\n";
  for (const char* display : {"svga", "vga", "ega", "cga", "hercules"}) {
    SCOPED_TRACE(display);
    const fs::path dir = DemoCopy(display);
    const RunResult run = RunHeadless(dir, events, {"--display", display, "kelpy.cfg"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    for (std::size_t i = 0; i < kEntries.size(); ++i) {
      const std::string n = std::to_string(i + 1);
      const std::string what = std::string(display) + ", screen " + n + ", " + kEntries[i].name;
      const Snapshot menu = ReadSnapshot(dir / ("menu" + n + ".png"));
      ExpectReadable(menu, MenuItemColours(menu), what + ", menu bar");
      const Snapshot quit = ReadSnapshot(dir / ("quit" + n + ".png"));
      ExpectReadable(quit, QuitBoxColours(quit), what + ", Quit box");
    }
  }
}

// The auto script's run ends on the last screen (its circles about the middle, in colour 12 inside
// colour 14, and its white thanks); auto mode goes forward from the title, so it has shown every
// screen once on the way.
TEST(Demo, TheAutoScriptGoesOnceRoundAndEndsOnTheLastScreen) {
  const fs::path dir = DemoCopy();
  const RunResult run =
      RunHeadless(dir, ReadFile(dir / "auto.txt"), {"--screenshot", "end.png", "kelpy.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Snapshot end = ReadSnapshot(dir / "end.png");
  ASSERT_EQ(end.width, 640);
  ASSERT_EQ(end.height, 200);
  EXPECT_EQ(end.At(220, 100), 12) << "the inner circle's left edge";
  EXPECT_GT(end.Count(200, 100, 212, 100, 14), 0) << "the thick outer circle";
  EXPECT_GT(end.Count(220, 95, 420, 105, 15), 100) << "Thank you for watching";
  EXPECT_EQ(ReadFile(dir / "resume"), std::to_string(LineCount(ReadFile(dir / "kelpy.cfg"))) + "\r\n")
      << "quit on the last screen";
}

}  // namespace
}  // namespace kelpy::testing
