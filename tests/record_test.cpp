// --record: the GIF of a headless run, decoded and played back, shows what the snapshots of the same
// moments show, frame by frame in the player's time.
#include <gtest/gtest.h>

#include <string>

#include "host/gif_recorder.h"
#include "support/gif_read.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

// The recording at `ms` of the player's clock shows the snapshot's indices in the snapshot's colours.
void ExpectRecordingShows(const Recording& gif, int ms, const Snapshot& snap) {
  const Canvas canvas = ShownAt(gif, ms / 10);
  const auto place = host::detail::PlaceOnCanvas(gif.width, gif.height, snap.width, snap.height);
  for (int y = 0; y < snap.height; ++y) {
    for (int x = 0; x < snap.width; ++x) {
      const int cx = place.left + x * place.scale_x, cy = place.top + y * place.scale_y;
      ASSERT_EQ(canvas.IndexAt(cx, cy), snap.At(x, y)) << "at " << ms << " ms, pixel " << x << "," << y;
      ASSERT_EQ(canvas.RgbAt(cx, cy), snap.palette[snap.At(x, y)])
          << "at " << ms << " ms, pixel " << x << "," << y;
    }
  }
}

TEST(Record, TheRecordingShowsWhatTheSnapshotsShowAtTheSameMoments) {
  const std::string screen = ScreenFile({
      "O1", "RF0 0 639 349", "D1000",           // 0 ms: blue
      "O4", "RF100 100 200 200", "D1000",       // 1000 ms: a red square
      "n4 58", "D1000",                         // 2000 ms: its palette register changed
      "mode6", "O14", "RF0 0 300 300", "D500",  // 3000 ms: mode 18, a yellow square
      "W20",                                    // 3500 ms: a fade, 64 steps of 20 ms
      "D15000",                                 // 4780 ms: cleared, the palette back, 15 s idle
  });
  const struct {
    int ms;
    const char* name;
  } snaps[] = {{500, "blue.png"},    {1500, "square.png"}, {2500, "palette.png"},
               {3250, "mode18.png"}, {3910, "fading.png"}, {12000, "idle.png"}};
  std::string events;
  int at = 0;
  for (const auto& snap : snaps) {
    events += "wait " + std::to_string(snap.ms - at) + "\nsnap " + snap.name + "\n";
    at = snap.ms;
  }
  const Played played = PlayScreen(screen, events, {"--record", "run.gif"});
  const Recording gif = ReadRecording(played.dir / "run.gif");
  ASSERT_FALSE(gif.images.empty());
  for (const auto& snap : snaps) {
    SCOPED_TRACE(snap.name);
    ExpectRecordingShows(gif, snap.ms, played.Snap(snap.name));
  }

  // The pictures held by the waits last exactly as long as the waits, in centiseconds.
  std::vector<int> delays;
  for (const auto& image : gif.images) delays.push_back(image.delay);
  // Each fade step waits, then darkens; the last step is cleared at once, so it is never shown.
  ASSERT_EQ(delays.size(), 4u + 63u + 1u);
  EXPECT_EQ(std::vector<int>(delays.begin(), delays.begin() + 4), (std::vector<int>{100, 100, 100, 52}));
  EXPECT_EQ(std::count(delays.begin() + 4, delays.end() - 1, 2), 63);
  // The idle wait is one frame of 15 s, the last.
  EXPECT_EQ(delays.back(), 1500);
  EXPECT_EQ(gif.TotalDelay(), 478 + 1500);
}

TEST(Record, ARecordingThatCannotBeCreatedIsAnUnusableOptionValue) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10"}));
  const RunResult run = RunHeadless(dir, "", {"--record", "no/such/dir/run.gif", "screen.scr"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "kelpy: --record no/such/dir/run.gif: No such file or directory\n");
}

// A recording that fails on its way (here a device that is always full) is said once, and the run,
// which goes on and ends as usual, exits with 1 as for a snapshot that cannot be written.
TEST(Record, ARecordingThatCannotBeWrittenIsOneLineAndExitOne) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10", "D100", "O2", "RF0 0 639 349"}));
  const RunResult run = RunHeadless(dir, "", {"--record", "/dev/full", "screen.scr"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "kelpy: cannot write the recording /dev/full\n");
}

}  // namespace
}  // namespace kelpy::testing
