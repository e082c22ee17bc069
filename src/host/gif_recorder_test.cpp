#include "host/gif_recorder.h"

#include <gtest/gtest.h>

#include <numeric>

#include "support/gif_read.h"
#include "support/run.h"

namespace kelpy::host::detail {
namespace {

using testing::ReadRecording;
using testing::Recording;
using testing::ShownAt;

// A display of the player's: colour indices, the colours they show, and a serial moved on by every change.
struct Display {
  int width = 64, height = 48;
  bool text = false;
  std::vector<uint8_t> pixels = std::vector<uint8_t>(static_cast<std::size_t>(width) * height);
  std::array<uint32_t, 256> rgb = {};
  uint64_t serial = 1;

  Display() {
    for (int i = 0; i < 16; ++i) rgb[i] = 0x111111u * static_cast<uint32_t>(i);
  }
  Display(int w, int h) : Display() {
    width = w;
    height = h;
    pixels.assign(static_cast<std::size_t>(w) * h, 0);
  }
  void Fill(int x1, int y1, int x2, int y2, uint8_t index) {
    for (int y = y1; y < y2; ++y)
      for (int x = x1; x < x2; ++x) pixels[static_cast<std::size_t>(y) * width + x] = index;
    ++serial;
  }
  Frame Shown() const {
    return Frame{.width = width,
                 .height = height,
                 .pixels = pixels.data(),
                 .rgb = rgb,
                 .text_mode = text,
                 .serial = serial};
  }
};

// The display in text mode, as the player starts and ends: a blank 640x400 screen.
Display TextScreen() {
  Display text(640, 400);
  text.text = true;
  text.rgb = {};
  return text;
}

struct GifRecording : ::testing::Test {
  std::filesystem::path path = testing::TestDir() / "run.gif";
  GifRecorder recorder;
  void SetUp() override { ASSERT_TRUE(recorder.Open(path.string())); }
  Recording Finish(uint32_t now) {
    recorder.Finish(now);
    return ReadRecording(path);
  }
};

// Where mode pixel (x, y) lands on the canvas, for a mode drawn at whole-number scales and centred.
void ExpectShows(const testing::Canvas& canvas, const Display& display, int scale_x, int scale_y, int left,
                 int top) {
  for (int y = 0; y < display.height; ++y) {
    for (int x = 0; x < display.width; ++x) {
      const uint8_t index = display.pixels[static_cast<std::size_t>(y) * display.width + x];
      for (int dy = 0; dy < scale_y; ++dy) {
        for (int dx = 0; dx < scale_x; ++dx) {
          const int cx = left + x * scale_x + dx, cy = top + y * scale_y + dy;
          ASSERT_EQ(canvas.IndexAt(cx, cy), index) << x << "," << y;
          ASSERT_EQ(canvas.RgbAt(cx, cy), display.rgb[index]) << x << "," << y;
        }
      }
    }
  }
}

TEST_F(GifRecording, EachFrameHoldsOnlyWhatChangedInTheIndicesAndColoursShownThen) {
  Display display;
  display.Fill(0, 0, 64, 48, 1);
  recorder.Show(display.Shown(), 0);
  display.Fill(10, 5, 20, 8, 7);
  recorder.Show(display.Shown(), 500);
  display.rgb[7] = 0xFF0000;  // a palette change recolours what is on the screen
  ++display.serial;
  recorder.Show(display.Shown(), 1000);
  const Recording gif = Finish(1500);
  ASSERT_EQ(gif.images.size(), 3u);
  EXPECT_EQ(gif.width, 640);
  EXPECT_EQ(gif.height, 480);
  const auto& change = gif.images[1];
  EXPECT_EQ(change.width, 10 * 10);  // 64x48 is drawn ten times larger across and down
  EXPECT_EQ(change.height, 3 * 10);
  EXPECT_EQ(gif.images[2].width, change.width);
  for (const auto& image : gif.images) EXPECT_EQ(image.disposal, 1);
  ExpectShows(ShownAt(gif, gif.StartOf(2)), display, 10, 10, 0, 0);
}

// The first image's colours become the file's table; a later image in a table of the same length and
// colours goes without its own, one of other colours or another length has its own, and the canvas
// shows the right colours throughout.
TEST_F(GifRecording, ImagesInTheFirstImagesColoursUseTheFilesTable) {
  Display display;
  display.Fill(0, 0, 64, 48, 1);
  display.Fill(0, 0, 4, 4, 15);
  recorder.Show(display.Shown(), 0);
  display.Fill(10, 5, 20, 8, 9);  // the same 16 colours
  recorder.Show(display.Shown(), 500);
  display.rgb[9] = 0xFF0000;
  ++display.serial;
  recorder.Show(display.Shown(), 1000);
  display.Fill(30, 30, 40, 40, 3);  // a table of 4 colours holds this change
  recorder.Show(display.Shown(), 1500);
  const Recording gif = Finish(2000);
  ASSERT_EQ(gif.images.size(), 4u);
  EXPECT_TRUE(gif.has_global_table);
  EXPECT_FALSE(gif.images[0].own_table);
  EXPECT_FALSE(gif.images[1].own_table);
  EXPECT_TRUE(gif.images[2].own_table);
  EXPECT_EQ(gif.images[2].colours[9], 0xFF0000u);
  EXPECT_EQ(gif.images[1].colours[9], 0x999999u);
  EXPECT_TRUE(gif.images[3].own_table);
  EXPECT_EQ(gif.images[3].colours.size(), 4u);
  ExpectShows(ShownAt(gif, gif.StartOf(3)), display, 10, 10, 0, 0);
  display.Fill(30, 30, 40, 40, 1);
  ExpectShows(ShownAt(gif, gif.StartOf(2)), display, 10, 10, 0, 0);
}

// A recolouring sends the box of the recoloured index's pixels, wherever they lie, and nothing else;
// the next step of the same recolouring sends the same pixels with the new colours.
TEST_F(GifRecording, ARecolouringSendsTheBoxOfItsIndexAndItsStepsTheSamePixels) {
  Display display;
  display.Fill(0, 0, 64, 48, 1);
  display.Fill(2, 2, 6, 6, 7);
  display.Fill(40, 30, 44, 34, 7);
  display.Fill(20, 20, 24, 24, 9);
  recorder.Show(display.Shown(), 0);
  display.rgb[7] = 0xFF0000;
  ++display.serial;
  recorder.Show(display.Shown(), 500);
  const Display first_step = display;
  display.rgb[7] = 0x800000;
  ++display.serial;
  recorder.Show(display.Shown(), 1000);
  const Recording gif = Finish(1500);
  ASSERT_EQ(gif.images.size(), 3u);
  for (const std::size_t i : {1u, 2u}) {
    const auto& step = gif.images[i];
    EXPECT_EQ(step.left, 20);
    EXPECT_EQ(step.top, 20);
    EXPECT_EQ(step.width, 42 * 10);
    EXPECT_EQ(step.height, 32 * 10);
    const auto sent = std::count(step.pixels.begin(), step.pixels.end(), 7);
    EXPECT_EQ(sent, 2 * 40 * 40) << "only the pixels of index 7";
  }
  EXPECT_EQ(gif.images[1].pixels, gif.images[2].pixels);
  EXPECT_EQ(gif.images[1].colours[7], 0xFF0000u);
  EXPECT_EQ(gif.images[2].colours[7], 0x800000u);
  ExpectShows(ShownAt(gif, gif.StartOf(1)), first_step, 10, 10, 0, 0);
  ExpectShows(ShownAt(gif, gif.StartOf(2)), display, 10, 10, 0, 0);
}

TEST_F(GifRecording, UnchangedPixelsInsideTheRectangleAreTransparent) {
  Display display;
  recorder.Show(display.Shown(), 0);
  display.Fill(0, 0, 1, 1, 3);
  display.Fill(63, 47, 64, 48, 3);
  recorder.Show(display.Shown(), 100);
  const Recording gif = Finish(200);
  ASSERT_EQ(gif.images.size(), 2u);
  const auto& change = gif.images[1];
  ASSERT_GE(change.transparent, 0);
  EXPECT_NE(change.transparent, 3);
  const auto drawn = std::count_if(change.pixels.begin(), change.pixels.end(),
                                   [&](uint8_t v) { return v != change.transparent; });
  EXPECT_EQ(drawn, 2 * 10 * 10);
  ExpectShows(ShownAt(gif, gif.StartOf(1)), display, 10, 10, 0, 0);
}

TEST_F(GifRecording, AFrameWithAllColoursInUseStillComesOutWhole) {
  Display display(32, 16);
  for (int i = 0; i < 256; ++i) display.rgb[i] = static_cast<uint32_t>(i << 16 | (255 - i) << 8 | i / 2);
  for (std::size_t i = 0; i < display.pixels.size(); ++i) display.pixels[i] = static_cast<uint8_t>(i);
  recorder.Show(display.Shown(), 0);
  // The changed pixels use every index, and the rectangle holds unchanged ones.
  for (std::size_t i = 0; i < 256; ++i) display.pixels[i] = static_cast<uint8_t>(i + 1);
  display.pixels[300] = 0;
  ++display.serial;
  recorder.Show(display.Shown(), 100);
  const Recording gif = Finish(200);
  ASSERT_EQ(gif.images.size(), 2u);
  EXPECT_EQ(gif.images[1].transparent, -1);
  ExpectShows(ShownAt(gif, gif.StartOf(1)), display, 20, 30, 0, 0);
}

TEST_F(GifRecording, NothingNewAddsNoFrame) {
  Display display;
  display.Fill(0, 0, 5, 5, 2);
  recorder.Show(display.Shown(), 0);
  recorder.Show(display.Shown(), 300);  // the same serial
  ++display.serial;                     // a change that leaves the picture as it was
  recorder.Show(display.Shown(), 600);
  display.rgb[9] = 0xABCDEF;  // a colour no pixel shows
  ++display.serial;
  recorder.Show(display.Shown(), 900);
  const Recording gif = Finish(15000);
  ASSERT_EQ(gif.images.size(), 1u);
  EXPECT_EQ(gif.images[0].delay, 1500);
}

TEST_F(GifRecording, DelaysCarryTheirRoundingSoTheySumToThePlayersTime) {
  Display display;
  const uint32_t times[] = {0, 25, 61, 97, 133, 1000};
  for (uint32_t t : times) {
    display.Fill(0, 0, 1, 1, static_cast<uint8_t>(t % 13 + 1));
    recorder.Show(display.Shown(), t);
  }
  const Recording gif = Finish(1234);
  ASSERT_EQ(gif.images.size(), std::size(times));
  const int expected[] = {3, 3, 4, 3, 87, 23};  // 0 25 61 97 133 1000 1234 ms to the nearest 10
  for (std::size_t i = 0; i < gif.images.size(); ++i) EXPECT_EQ(gif.images[i].delay, expected[i]) << i;
  EXPECT_EQ(gif.TotalDelay(), 123);
}

TEST_F(GifRecording, PicturesShownForLessThanTwoCentisecondsGiveWayToTheNext) {
  Display display;
  recorder.Show(display.Shown(), 0);
  display.Fill(0, 0, 4, 4, 5);
  recorder.Show(display.Shown(), 100);
  display.Fill(30, 30, 34, 34, 6);
  recorder.Show(display.Shown(), 105);
  display.Fill(50, 10, 51, 11, 8);
  recorder.Show(display.Shown(), 114);
  const Recording gif = Finish(300);
  ASSERT_EQ(gif.images.size(), 2u);
  EXPECT_EQ(gif.images[0].delay, 10);
  EXPECT_EQ(gif.images[1].delay, 20);
  ExpectShows(ShownAt(gif, gif.StartOf(1)), display, 10, 10, 0, 0);
}

TEST_F(GifRecording, APictureShownLongerThanADelayCanSayIsHeldByEmptyFrames) {
  Display display;
  display.Fill(0, 0, 64, 48, 4);
  recorder.Show(display.Shown(), 0);
  const Recording gif = Finish(1'400'000);
  ASSERT_EQ(gif.images.size(), 3u);
  EXPECT_EQ(gif.TotalDelay(), 140'000);
  for (std::size_t i = 1; i < gif.images.size(); ++i) {
    EXPECT_EQ(gif.images[i].width * gif.images[i].height, 1);
    EXPECT_EQ(gif.images[i].pixels[0], gif.images[i].transparent);
  }
  ExpectShows(ShownAt(gif, 139'999), display, 10, 10, 0, 0);
}

TEST_F(GifRecording, ModesOfOtherSizesAreScaledByWholeNumbersAndCentredOnBlack) {
  Display small(320, 200);
  small.rgb[0] = 0x102030;  // no colour is black: the border needs an index of its own
  small.Fill(0, 0, 320, 200, 0);
  small.Fill(100, 50, 200, 60, 9);
  recorder.Show(small.Shown(), 0);
  Display wide(640, 350);
  wide.Fill(5, 5, 600, 300, 12);
  wide.serial = 100;
  recorder.Show(wide.Shown(), 1000);
  Display text = TextScreen();
  text.serial = 0;
  recorder.Show(text.Shown(), 2000);
  const Recording gif = Finish(2500);
  ASSERT_EQ(gif.images.size(), 3u);
  const auto first = ShownAt(gif, 0);
  ExpectShows(first, small, 2, 2, 0, 40);
  EXPECT_EQ(first.RgbAt(5, 5), 0u);
  EXPECT_EQ(first.RgbAt(630, 470), 0u);
  const auto second = ShownAt(gif, 100);
  ExpectShows(second, wide, 1, 1, 0, 65);
  EXPECT_EQ(second.RgbAt(5, 5), 0u);
  const auto last = ShownAt(gif, 200);
  for (uint32_t rgb : last.rgb) ASSERT_EQ(rgb, 0u);
}

// After a change of mode only the box where the canvas then differs, in index or in colour, is sent:
// a 640x350 picture centred on a 640x480 one that showed the same pixels there and black about them.
TEST(GifModeChange, OnlyTheBoxWhereTheCanvasDiffersInIndexOrColourIsSent) {
  struct Case {
    const char* name;
    uint32_t square_rgb;  // the colour of the square's index after the change
    int left, top, width, height;
  };
  const Case cases[] = {
      {"a patch drawn", 0x555555, 400, 265, 20, 10},
      {"and the square's index recoloured", 0xFF0000, 100, 100, 320, 200},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto path = testing::TestDir() / "mode.gif";
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Open(path.string()));
    Display full(640, 480);
    full.Fill(100, 100, 300, 300, 5);
    recorder.Show(full.Shown(), 0);
    Display cut(640, 350);
    cut.serial = 100;
    cut.Fill(100, 35, 300, 235, 5);
    cut.Fill(400, 200, 420, 210, 9);
    cut.rgb[5] = c.square_rgb;
    recorder.Show(cut.Shown(), 500);
    recorder.Finish(1000);
    const Recording gif = ReadRecording(path);
    ASSERT_EQ(gif.images.size(), 2u);
    const auto& sent = gif.images[1];
    EXPECT_EQ(sent.left, c.left);
    EXPECT_EQ(sent.top, c.top);
    EXPECT_EQ(sent.width, c.width);
    EXPECT_EQ(sent.height, c.height);
    const auto shown = ShownAt(gif, 50);
    ExpectShows(shown, cut, 1, 1, 0, 65);
    EXPECT_EQ(shown.RgbAt(5, 5), 0u);
    EXPECT_EQ(shown.RgbAt(600, 470), 0u);
  }
}

// A change of mode that leaves every pixel of the canvas as it was keeps its time with an empty frame.
TEST_F(GifRecording, AChangeOfModeThatLeavesTheCanvasAsItWasIsAnEmptyFrame) {
  recorder.Show(TextScreen().Shown(), 0);
  Display black(320, 200);
  black.serial = 100;
  black.rgb[0] = 0;
  recorder.Show(black.Shown(), 700);
  const Recording gif = Finish(1000);
  ASSERT_EQ(gif.images.size(), 2u);
  EXPECT_EQ(gif.images[0].delay, 70);
  EXPECT_EQ(gif.images[1].delay, 30);
  EXPECT_EQ(gif.images[1].width * gif.images[1].height, 1);
  EXPECT_EQ(gif.images[1].pixels[0], gif.images[1].transparent);
  ExpectShows(ShownAt(gif, 80), black, 2, 2, 0, 40);
}

// The border is drawn in an index of the recording's own choosing, so where the next mode's picture
// covers it, its pixels are sent even when they were black and the picture is black there.
TEST_F(GifRecording, BorderThatComesIntoThePictureShowsThePicturesIndex) {
  Display cut(640, 350);
  cut.rgb[0] = 0x204060;
  cut.rgb[3] = 0;  // the first black index of the table the picture needs: the border's
  cut.Fill(0, 0, 640, 350, 1);
  cut.Fill(0, 0, 1, 1, 0);
  cut.Fill(1, 0, 2, 1, 2);
  recorder.Show(cut.Shown(), 0);
  Display full(640, 480);  // black index 0 about the picture as it was
  full.serial = 100;
  full.Fill(0, 65, 640, 415, 1);
  full.Fill(0, 65, 1, 66, 0);
  full.Fill(1, 65, 2, 66, 2);
  recorder.Show(full.Shown(), 500);
  const Recording gif = Finish(1000);
  ASSERT_EQ(gif.images.size(), 2u);
  ASSERT_EQ(gif.images[0].colours.size(), 4u);
  EXPECT_EQ(gif.images[0].colours[3], 0u);
  EXPECT_EQ(ShownAt(gif, 0).IndexAt(5, 5), 3);
  ExpectShows(ShownAt(gif, 50), full, 1, 1, 0, 0);
}

// A text screen before the first graphics mode leaves the canvas to that mode; a taller mode later is
// cut at the canvas's edges.
TEST_F(GifRecording, TheFirstGraphicsModeChoosesTheCanvasAndALargerModeIsCut) {
  recorder.Show(TextScreen().Shown(), 0);
  Display hercules(720, 348);
  hercules.serial = 50;
  hercules.Fill(0, 0, 720, 348, 1);
  recorder.Show(hercules.Shown(), 500);
  Display tall(640, 480);
  tall.serial = 100;
  for (int y = 0; y < 480; ++y) tall.Fill(0, y, 640, y + 1, static_cast<uint8_t>(y % 16));
  recorder.Show(tall.Shown(), 1000);
  const Recording gif = Finish(1500);
  EXPECT_EQ(gif.width, 720);
  EXPECT_EQ(gif.height, 348);
  ASSERT_EQ(gif.images.size(), 3u);
  EXPECT_EQ(ShownAt(gif, 0).RgbAt(360, 174), 0u);
  ExpectShows(ShownAt(gif, 50), hercules, 1, 1, 0, 0);
  const auto cut = ShownAt(gif, 100);
  for (int y = 0; y < 348; ++y) {
    ASSERT_EQ(cut.IndexAt(40, y), (y + 66) % 16) << y;
    ASSERT_EQ(cut.RgbAt(5, y), 0u) << y;
  }
}

TEST(CanvasPlace, ModesFillTheCanvasAsFarAsWholeNumbersAllow) {
  struct Case {
    int width, height;
    CanvasPlace place;
  };
  const Case cases[] = {
      {640, 480, {1, 1, 0, 0}},    {640, 350, {1, 1, 0, 65}}, {640, 200, {1, 2, 0, 40}},
      {320, 200, {2, 2, 0, 40}},   {320, 480, {2, 1, 0, 0}},  {640, 400, {1, 1, 0, 40}},
      {720, 348, {1, 1, -40, 66}},
  };
  for (const Case& c : cases) {
    const CanvasPlace place = PlaceOnCanvas(640, 480, c.width, c.height);
    EXPECT_EQ(place.scale_x, c.place.scale_x) << c.width << "x" << c.height;
    EXPECT_EQ(place.scale_y, c.place.scale_y) << c.width << "x" << c.height;
    EXPECT_EQ(place.left, c.place.left) << c.width << "x" << c.height;
    EXPECT_EQ(place.top, c.place.top) << c.width << "x" << c.height;
  }
}

// A small recording fails when it is completed; a large one on its way, on a coding thread, and the
// player's thread says so at a later frame or at the end: either way once.
TEST(GifRecorder, ARecordingThatCannotBeWrittenSaysSoOnce) {
  struct Case {
    int width, height, frames;
  };
  for (const Case c : {Case{64, 48, 20}, Case{320, 200, 120}}) {
    GifRecorder recorder;
    ASSERT_TRUE(recorder.Open("/dev/full"));
    Display display(c.width, c.height);
    uint32_t noise = 1;
    ::testing::internal::CaptureStderr();
    for (int frame = 0; frame < c.frames; ++frame) {
      for (uint8_t& pixel : display.pixels) {
        noise = noise * 1103515245u + 12345u;
        pixel = static_cast<uint8_t>(noise >> 28);
      }
      ++display.serial;
      recorder.Show(display.Shown(), static_cast<uint32_t>(frame) * 100);
    }
    recorder.Finish(static_cast<uint32_t>(c.frames) * 100 + 1000);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "kelpy: cannot write the recording /dev/full\n")
        << c.width << "x" << c.height;
    EXPECT_FALSE(recorder.IsOpen());
  }
}

TEST(GifRecorder, AFileThatCannotBeCreatedIsRefused) {
  GifRecorder recorder;
  EXPECT_FALSE(recorder.Open((testing::TestDir() / "no" / "such" / "run.gif").string()));
  EXPECT_FALSE(recorder.IsOpen());
}

}  // namespace
}  // namespace kelpy::host::detail
