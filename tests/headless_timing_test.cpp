// The described timings hold in a headless run: loops that pace themselves with waits between their
// polls (AutoScroll, auto mode) take the time of their waits, judged by the moments a recording of the
// run shows each change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/gif_read.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// The moments (centiseconds) at which the recording's pictures come on, from the first to the last.
std::vector<int> Moments(const fs::path& gif) {
  const Recording recording = ReadRecording(gif);
  std::vector<int> moments;
  for (std::size_t i = 0; i < recording.images.size(); ++i) moments.push_back(recording.StartOf(i));
  return moments;
}

// The mean time between the changes, in milliseconds.
double MeanStep(const std::vector<int>& moments) {
  return 10.0 * (moments.back() - moments.front()) / static_cast<double>(moments.size() - 1);
}

std::string Lines(int count) {
  std::string text;
  for (int i = 1; i <= count; ++i) text += "Line " + std::to_string(i) + "\r\n";
  return text;
}

TEST(HeadlessTiming, AutoScrollMovesALineInTheTimeOfItsWaits) {
  const struct {
    char speed;
    double line_ms;  // 50 steps of a wait of (2048 >> (speed - 1)) div 50 ms; from speed 5, 41 steps
  } cases[] = {{'1', 2000}, {'2', 1000}, {'3', 500}, {'4', 250}, {'5', 82}, {'6', 41}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string("speed ") + c.speed);
    const fs::path dir = TestDir();
    WriteFile(dir / "notes.txt", Lines(30));
    const Played played =
        PlayScreen(ScreenFile({"O1", "RF0 0 639 349", "O14", "tv20 20 300 100 DEFAULT", "0 notes.txt"}),
                   std::string("key ") + c.speed + "\nwait 60000\nkey Esc\n", {"--record", "run.gif"}, dir);
    const std::vector<int> moments = Moments(dir / "run.gif");
    // 25 lines up to the last page; the first page and the first line come on together.
    ASSERT_EQ(moments.size(), 25u);
    EXPECT_NEAR(MeanStep(moments), c.line_ms, c.line_ms * 0.02);
  }
}

// Auto mode keeps each screen up for 50 ticks a second, a tick being a poll and a wait of 18 ms.
TEST(HeadlessTiming, AutoModeKeepsEachScreenForItsTicks) {
  const fs::path dir = TestDir();
  std::string list;
  for (int k = 1; k <= 6; ++k) {
    const std::string name = "S" + std::to_string(k) + ".SCR";
    WriteFile(dir / name, ScreenFile({"O" + std::to_string(k), "RF100 100 200 200"}));
    list += name + "\r\n";
  }
  WriteFile(dir / "show.cfg", list);
  const RunResult run =
      RunHeadless(dir, Paced("key a\ntype 2\nkey Enter\n") + "wait 12000\n" + Paced("key z\nkey n\n"),
                  {"--record", "run.gif", "show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::vector<int> moments = Moments(dir / "run.gif");
  // The screens change every 100 ticks of 18 ms, 1.8 s; the pictures of the menu and the prompt
  // before come and go faster, and the key that stops auto mode cuts the last screen short.
  std::vector<int> screen_steps;
  for (std::size_t i = 1; i < moments.size(); ++i)
    if (moments[i] - moments[i - 1] >= 100) screen_steps.push_back(moments[i] - moments[i - 1]);
  ASSERT_GE(screen_steps.size(), 5u);
  screen_steps.pop_back();
  for (int step : screen_steps) EXPECT_NEAR(step * 10, 1800, 1800 * 0.02);
}

}  // namespace
}  // namespace kelpy::testing
