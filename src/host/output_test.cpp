/*
 * Tests what a headless run writes: PNG snapshots of the frame and the WAV recording of the
 * speaker. Begin starts the host and installs TinyFrame as the frame source; TearDown stops the
 * host and resets the shared text_mode flag, so one test does not affect the next. The audio tests
 * advance time with Wait, call Stop to finish the file, and only then read it, checking sample
 * positions worked out at 44100 samples a second.
 */
#include <gtest/gtest.h>
#include <png.h>

#include <array>
#include <cstdio>
#include <cstring>

#include "host/host.h"
#include "support/run.h"
#include "support/wav_read.h"

namespace kelpy::host {
namespace {

std::array<uint8_t, 4 * 3> tiny = {0, 1, 2, 3, 3, 2, 1, 0, 255, 254, 7, 0};
bool text_mode = false;

Frame TinyFrame() {
  Frame frame{.width = 4, .height = 3, .pixels = tiny.data(), .pixel_aspect = 2.4, .text_mode = text_mode};
  // A grey ramp, so an entry shows its own index: entry 7 is 0x070707.
  for (int i = 0; i < 256; ++i) frame.rgb[i] = static_cast<uint32_t>(i) * 0x010101u;
  return frame;
}

class Output : public ::testing::Test {
 protected:
  void Begin(const std::string& audio_out = "") {
    Options options;
    options.headless = true;
    options.audio_out = audio_out;
    std::string error;
    ASSERT_TRUE(Start(options, error)) << error;
    SetFrameSource(TinyFrame);
  }
  void TearDown() override {
    Stop();
    SetFrameSource(nullptr);
    text_mode = false;
  }
};

TEST_F(Output, ASnapshotIsThePalettedFrameWithItsAspect) {
  Begin();
  const auto path = testing::TestDir() / "snap.png";
  ASSERT_TRUE(WriteSnapshot(path.string()));
  const auto snap = testing::ReadSnapshot(path);
  ASSERT_EQ(snap.width, 4);
  ASSERT_EQ(snap.height, 3);
  EXPECT_EQ(snap.pixels, std::vector<uint8_t>(tiny.begin(), tiny.end()));
  ASSERT_EQ(snap.palette.size(), 256u);
  for (int i : {0, 1, 7, 254, 255}) EXPECT_EQ(snap.palette[i], static_cast<uint32_t>(i) * 0x010101u) << i;
  EXPECT_NEAR(snap.pixel_aspect, 2.4, 1e-4);
}

TEST_F(Output, ATextModeSnapshotIsBlack640x400) {
  Begin();
  // TinyFrame copies this flag each time it is called, so setting it after Begin still takes
  // effect.
  text_mode = true;
  const auto path = testing::TestDir() / "text.png";
  ASSERT_TRUE(WriteSnapshot(path.string()));
  const auto snap = testing::ReadSnapshot(path);
  ASSERT_EQ(snap.width, 640);
  ASSERT_EQ(snap.height, 400);
  // The corners are inclusive, so all 256000 pixels must have index 0, whatever the 4 by 3 source
  // holds.
  EXPECT_EQ(snap.Count(0, 0, 639, 399, 0), 640 * 400);
  EXPECT_EQ(snap.palette[0], 0u);
}

TEST_F(Output, TheFinalScreenshotGoesWhereTheOptionsSay) {
  const auto path = testing::TestDir() / "final.png";
  Options options;
  options.headless = true;
  options.screenshot = path.string();
  std::string error;
  ASSERT_TRUE(Start(options, error)) << error;
  SetFrameSource(TinyFrame);
  TakeFinalScreenshot();
  EXPECT_EQ(testing::ReadSnapshot(path).width, 4);
  EXPECT_FALSE(WriteSnapshot((testing::TestDir() / "no/such/dir.png").string()));
}

// Sign changes of the wave in samples [from, to).
int Crossings(const std::vector<int16_t>& samples, std::size_t from, std::size_t to) {
  int count = 0;
  // Zero counts as positive, so pure silence has no crossings; a tone has two in each period.
  for (std::size_t i = from + 1; i < to; ++i) count += (samples[i - 1] < 0) != (samples[i] < 0);
  return count;
}

TEST_F(Output, AToneIsRecordedInVirtualTime) {
  const auto path = testing::TestDir() / "tone.wav";
  Begin(path.string());
  Wait(100);
  SpeakerTone(1000);
  Wait(500);
  SpeakerOff();
  Wait(200);
  SpeakerTone(250);
  Wait(200);
  Stop();
  Stop();  // a second stop leaves the finished file alone
  const testing::Wave wav = testing::ReadWave(path);
  EXPECT_EQ(wav.rate, 44100u);
  EXPECT_EQ(wav.channels, 1);
  EXPECT_EQ(wav.bits, 16);
  EXPECT_EQ(wav.riff_size, 36 + wav.samples.size() * 2);
  // One second of virtual time, then the ramp down of the tone still sounding at the stop.
  ASSERT_GE(wav.samples.size(), 44100u);
  // A ramp of 2 ms is 88.2 samples, hence at most 89 more.
  EXPECT_LE(wav.samples.size(), 44100u + 89u);
  const auto& s = wav.samples;
  EXPECT_EQ(Crossings(s, 0, 4410), 0);
  // The tone starts at 100 ms, sample 4410, and its 500 periods cross zero twice each.
  EXPECT_NEAR(Crossings(s, 4410, 4410 + 22050), 1000, 2);  // 500 ms at 1000 Hz
  // The 100 samples skipped cover the ramp of about 88; 35280 is the 800 ms mark, where the second
  // tone starts.
  EXPECT_EQ(Crossings(s, 4410 + 22050 + 100, 35280), 0);   // silent after the ramp down
  EXPECT_NEAR(Crossings(s, 35280, 44100), 100, 2);         // 200 ms at 250 Hz
}

TEST_F(Output, StartsAndStopsRampOverTwoMilliseconds) {
  const auto path = testing::TestDir() / "ramp.wav";
  Begin(path.string());
  SpeakerTone(100);
  Wait(20);
  SpeakerOff();
  Wait(20);
  Stop();
  const auto s = testing::ReadWave(path).samples;
  // 40 ms in all: the ramp down falls inside the second wait and adds nothing to the length.
  ASSERT_EQ(s.size(), 1764u);
  const int peak = *std::max_element(s.begin(), s.end());
  EXPECT_GT(peak, 0);
  EXPECT_LT(s[0], peak / 10);
  // Sample 44 is about 1 ms in, halfway up the ramp. Half a period at 100 Hz is about 220 samples,
  // so samples 44 and 100 lie in the same half wave and differ by the ramp alone.
  EXPECT_GT(s[44], peak / 3);
  EXPECT_LT(s[44], peak * 2 / 3);
  EXPECT_EQ(s[100], peak);
  EXPECT_EQ(-*std::min_element(s.begin(), s.end()), peak);  // symmetric about zero
  EXPECT_LT(std::abs(s[882 + 44]), peak * 2 / 3);
  EXPECT_EQ(s[882 + 100], 0);
}

TEST_F(Output, AToneSoundingAtTheStopRampsDownBeforeTheFileEnds) {
  const auto path = testing::TestDir() / "end.wav";
  Begin(path.string());
  SpeakerTone(100);
  Wait(20);
  Stop();
  const auto s = testing::ReadWave(path).samples;
  ASSERT_GT(s.size(), 882u);
  EXPECT_EQ(s.back(), 0);
  const int peak = *std::max_element(s.begin(), s.end());
  // The last 20 samples of a ramp of about 88 should be below 20/88 of the peak, just under the
  // quarter allowed.
  for (std::size_t i = s.size() - 20; i < s.size(); ++i)
    EXPECT_LT(std::abs(s[i]), peak / 4) << "sample " << i << " of " << s.size();
}

}  // namespace
}  // namespace kelpy::host
