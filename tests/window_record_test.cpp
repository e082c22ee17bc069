// --record in a window: the real window backend under a virtual X server, on the real clock, records
// every picture a screen shows, in order, each as the headless run's snapshot of the same picture and
// about as long as the script holds it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "host/canvas.h"
#include "support/gif_read.h"
#include "support/run.h"
#include "support/video_read.h"
#include "support/virtual_display.h"

namespace kelpy::testing {
namespace {

// A screen of distinct pictures, each held long enough to be a frame of its own in a GIF (2 cs): the
// script's lines and how long, in milliseconds, each picture is shown.
struct Screen {
  std::vector<std::string> lines;
  std::vector<int> ms;
};

constexpr int kFadeStep = 20;
constexpr int kFadeSteps = 64;

Screen PicturesScreen() {
  Screen screen;
  const auto picture = [&](std::vector<std::string> lines, int ms) {
    screen.lines.insert(screen.lines.end(), lines.begin(), lines.end());
    screen.lines.push_back("D" + std::to_string(ms));
    screen.ms.push_back(ms);
  };
  picture({"mode6"}, 300);  // 640x480 in 16 colours, black while the window comes up
  picture({"O1", "RF0 0 639 479"}, 200);
  picture({"O4", "RF100 100 200 200"}, 150);
  picture({"O2", "RF300 50 400 150"}, 100);
  picture({"n4 63 40 0"}, 120);  // only a colour changes
  picture({"O14", "RF500 200 600 300"}, 80);
  picture({"O5", "RF20 20 60 60"}, 50);
  // Back-to-back waits of 20 and 21 ms, as a tone run or a dissolve: where each picture starts moves
  // through every millisecond of a centisecond.
  for (int i = 0; i < 20; ++i) {
    const int x = 20 + 30 * i;
    picture({"O" + std::to_string(9 + i % 6),
             "RF" + std::to_string(x) + " 300 " + std::to_string(x + 20) + " 340"},
            kFadeStep + i % 2);
  }
  // A fade: each step waits, then darkens; the last step is cleared at once, so it is never shown.
  screen.lines.push_back("W" + std::to_string(kFadeStep));
  screen.ms.back() += kFadeStep;
  for (int i = 1; i < kFadeSteps; ++i) screen.ms.push_back(kFadeStep);
  // Cleared, the palette back, and a last picture; then the run ends, however long the window took to
  // get there.
  picture({"O3", "RF200 100 300 200"}, 300);
  screen.lines.push_back("u");
  return screen;
}

std::string Text(const Screen& screen) {
  std::string text;
  for (const std::string& line : screen.lines) text += line + "\r\n";
  return text;
}

// When each picture comes on, in milliseconds from the first.
std::vector<int> Starts(const Screen& screen) {
  std::vector<int> starts;
  int at = 0;
  for (const int ms : screen.ms) {
    starts.push_back(at);
    at += ms;
  }
  return starts;
}

std::string SnapName(std::size_t i) {
  return "picture" + std::to_string(i) + ".png";
}

// The headless run of the screen, recording a GIF, with a snapshot in the middle of every picture.
Played PlayHeadless(const Screen& screen) {
  const std::vector<int> starts = Starts(screen);
  std::string events;
  int at = 0;
  for (std::size_t i = 0; i < starts.size(); ++i) {
    const int middle = starts[i] + screen.ms[i] / 2;
    events += "wait " + std::to_string(middle - at) + "\nsnap " + SnapName(i) + "\n";
    at = middle;
  }
  return PlayScreen(Text(screen), events, {"--record", "run.gif"});
}

// Whether the canvas shows the snapshot, index and colour, where the recorder places it.
bool Shows(const Canvas& canvas, const Snapshot& snap) {
  const auto place = host::detail::PlaceOnCanvas(canvas.width, canvas.height, snap.width, snap.height);
  for (int y = 0; y < snap.height; ++y) {
    for (int x = 0; x < snap.width; ++x) {
      const int cx = place.left + x * place.scale_x, cy = place.top + y * place.scale_y;
      const uint8_t index = snap.At(x, y);
      if (canvas.IndexAt(cx, cy) != index || canvas.RgbAt(cx, cy) != snap.palette[index]) return false;
    }
  }
  return true;
}

// The GIF played back image by image: each image shows the picture shown before it (a hold) or the
// next one, so every picture comes, in order, none left out. Each lasts its time in centiseconds,
// give or take the one of rounding, and no more than `late_cs` over, apart from the first, which holds
// the window's coming up.
void ExpectEveryPictureInOrder(const Recording& gif, const std::vector<Snapshot>& snaps, const Screen& screen,
                               int late_cs) {
  ASSERT_FALSE(gif.images.empty());
  Canvas canvas = EmptyCanvas(gif);
  std::size_t shown = 0;
  std::vector<int> starts = {0};
  for (std::size_t k = 0; k < gif.images.size(); ++k) {
    DrawImage(gif.images[k], canvas);
    if (k == 0) {
      ASSERT_TRUE(Shows(canvas, snaps[0])) << "the first image shows the first picture";
      continue;
    }
    if (Shows(canvas, snaps[shown])) continue;
    ASSERT_LT(shown + 1, snaps.size()) << "image " << k << " after the last picture";
    ASSERT_TRUE(Shows(canvas, snaps[shown + 1]))
        << "image " << k << " shows neither picture " << shown << " nor the one after it";
    ++shown;
    starts.push_back(gif.StartOf(k));
  }
  ASSERT_EQ(shown + 1, snaps.size()) << "pictures missing at the end";
  starts.push_back(gif.TotalDelay());
  for (std::size_t i = 1; i < snaps.size(); ++i) {
    const int lasted = starts[i + 1] - starts[i], wanted = screen.ms[i] / 10;
    EXPECT_GE(lasted, wanted - 1) << "picture " << i;
    EXPECT_LE(lasted, wanted + 1 + late_cs) << "picture " << i;
  }
}

std::vector<Snapshot> Snaps(const Played& played, std::size_t count) {
  std::vector<Snapshot> snaps;
  for (std::size_t i = 0; i < count; ++i) snaps.push_back(played.Snap(SnapName(i).c_str()));
  return snaps;
}

// The window run of the screen, recording into `name`.
RunResult PlayInWindow(const std::filesystem::path& dir, const Screen& screen, const std::string& name,
                       const std::vector<std::string>& options = {}) {
  WriteFile(dir / "screen.scr", Text(screen));
  std::vector<std::string> args = {"--record", name};
  args.insert(args.end(), options.begin(), options.end());
  args.push_back("screen.scr");
  return Run(KELPY_BINARY, args, dir);
}

// How much later than its wait a picture may end on a machine busy with other work (a wake-up that
// comes late, a draw held up), in centiseconds: a picture that comes early or not at all is the fault
// looked for, a late one only a busy machine.
constexpr int kLateCs = 25;

using WindowRecord = WindowTest;

TEST_F(WindowRecord, AGifHasEveryPictureInOrderAsLongAsTheScriptHoldsIt) {
  const Screen screen = PicturesScreen();
  const Played headless = PlayHeadless(screen);
  const std::vector<Snapshot> snaps = Snaps(headless, screen.ms.size());
  {
    SCOPED_TRACE("headless");
    ExpectEveryPictureInOrder(ReadRecording(headless.dir / "run.gif"), snaps, screen, 0);
  }
  const auto dir = TestDir("window");
  const RunResult run = PlayInWindow(dir, screen, "run.gif");
  ASSERT_EQ(run.exit_code, 0) << run.err;
  SCOPED_TRACE("window");
  ExpectEveryPictureInOrder(ReadRecording(dir / "run.gif"), snaps, screen, kLateCs);
}

// The snapshot as the video paints it on its canvas, at the canvas's own size: RGB bytes.
std::vector<uint8_t> Painted(const Snapshot& snap, int width, int height) {
  const auto place = host::detail::PlaceOnCanvas(width, height, snap.width, snap.height);
  std::vector<uint8_t> rgb(static_cast<std::size_t>(width) * height * 3, 0);
  for (int y = 0; y < snap.height * place.scale_y; ++y) {
    for (int x = 0; x < snap.width * place.scale_x; ++x) {
      const int cx = place.left + x, cy = place.top + y;
      if (cx < 0 || cy < 0 || cx >= width || cy >= height) continue;
      const uint32_t colour = snap.palette[snap.At(x / place.scale_x, y / place.scale_y)];
      uint8_t* at = rgb.data() + (static_cast<std::size_t>(cy) * width + cx) * 3;
      for (int c = 0; c < 3; ++c) at[c] = static_cast<uint8_t>(colour >> (16 - 8 * c));
    }
  }
  return rgb;
}

// The largest of the three channels' mean differences between two pictures of the same size.
double MeanDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b) {
  double sums[3] = {};
  for (std::size_t i = 0; i < a.size(); ++i) sums[i % 3] += std::abs(a[i] - b[i]);
  return *std::max_element(sums, sums + 3) / static_cast<double>(a.size() / 3);
}

// The video holds a frame for each new picture (and the last again at the end): one for every picture,
// none missing, each coming on about when the script shows it. Those decoded show their own picture
// within the codec's loss, nearer it than the pictures before and after.
TEST_F(WindowRecord, AnMp4HasAFrameForEveryPictureInOrder) {
  if (!KELPY_HAS_VIDEO) GTEST_SKIP() << "this build records no video";
  const Screen screen = PicturesScreen();
  const Played headless = PlayHeadless(screen);
  const std::vector<Snapshot> snaps = Snaps(headless, screen.ms.size());
  const auto dir = TestDir("window");
  const RunResult run = PlayInWindow(dir, screen, "run.mp4", {"--record-scale", "1"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const Probed probed = Probe(dir / "run.mp4");
  ASSERT_EQ(probed.streams.size(), 2u);
  const std::vector<double>& times = probed.frame_times;
  ASSERT_GE(times.size(), snaps.size());
  ASSERT_LE(times.size(), snaps.size() + 1) << "the last picture, once more at the end";

  constexpr double kFrame = 1 / 60.0;
  for (std::size_t i = 1; i + 1 < snaps.size(); ++i) {
    const double lasted = times[i + 1] - times[i], wanted = screen.ms[i] / 1000.0;
    EXPECT_GE(lasted, wanted - kFrame - 0.001) << "picture " << i;
    EXPECT_LE(lasted, wanted + kFrame + kLateCs / 100.0) << "picture " << i;
  }

  // Every picture before the fade, steps of the fade, and the last.
  std::vector<int> which;
  // The fade's steps but its last, which is never shown, come before the last picture.
  const int fade_first = static_cast<int>(snaps.size()) - 1 - (kFadeSteps - 1);
  for (int i = 0; i < fade_first; ++i) which.push_back(i);
  for (const int step : {1, 8, 24, 40}) which.push_back(fade_first + step);
  which.push_back(static_cast<int>(snaps.size()) - 1);
  const int width = probed.streams[0].width, height = probed.streams[0].height;
  const auto frames = DecodeFrames(dir / "run.mp4", which, width, height);
  ASSERT_EQ(frames.size(), which.size());
  for (std::size_t k = 0; k < which.size(); ++k) {
    const auto i = static_cast<std::size_t>(which[k]);
    const double own = MeanDifference(frames[k], Painted(snaps[i], width, height));
    EXPECT_LT(own, 8) << "picture " << i;
    // i - 1 of the first picture wraps round, past the last.
    for (const std::size_t other : {i - 1, i + 1}) {
      if (other >= snaps.size()) continue;
      EXPECT_LT(own, MeanDifference(frames[k], Painted(snaps[other], width, height)))
          << "picture " << i << " against " << other;
    }
  }
}

}  // namespace
}  // namespace kelpy::testing
