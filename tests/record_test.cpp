// --record: the GIF of a headless run, decoded and played back, shows what the snapshots of the same
// moments show, frame by frame in the player's time.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>

#include "host/gif_recorder.h"
#include "support/gif_read.h"
#include "support/run.h"
#include "support/video_read.h"
#include "support/wav_read.h"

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

namespace kelpy::testing {
namespace {

// The sound track, decoded to 16-bit samples at the speaker's rate.
std::vector<int16_t> DecodeSound(const std::filesystem::path& video) {
  const auto raw = video.parent_path() / "sound.raw";
  const RunResult run = Run(Tool("ffmpeg"),
                            {"-v", "error", "-y", "-i", video.string(), "-map", "0:a", "-f", "s16le", "-ac",
                             "1", "-ar", "44100", raw.string()},
                            video.parent_path());
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const std::string bytes = ReadFile(raw);
  std::vector<int16_t> samples(bytes.size() / 2);
  std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
  return samples;
}

// Tones by the zero crossings of the decoded sound between the two moments, its codec's noise aside.
double Tone(const std::vector<int16_t>& samples, int from_ms, int to_ms) {
  return Frequency(samples, 44100, from_ms, to_ms, 1000);
}

// The first moment from `from_ms` on at which the sound is loud, in milliseconds.
double Onset(const std::vector<int16_t>& samples, int from_ms) {
  for (std::size_t i = static_cast<std::size_t>(from_ms) * 441 / 10; i < samples.size(); ++i)
    if (std::abs(samples[i]) > 4000) return static_cast<double>(i) * 10 / 441;
  return -1;
}

const std::string kVideoScreen = ScreenFile({
    "O1", "RF0 0 639 349", "D1000",  // 0 ms: blue
    "S440 300", "S0 200",            // 1000 ms: a tone, 1300 ms: silence
    "O4", "RF100 100 200 200",       // 1500 ms: a red square
    "S880 300",                      // with a higher tone, silent from 1800 ms
    "D500", "mode6", "O14",          // 2300 ms: mode 18, a yellow square
    "RF0 0 300 300", "D500", "W20",  // 2800 ms: a fade, 64 steps of 20 ms
    "D1000",                         // 4080 ms: cleared, the palette back
});
constexpr int kMoments[] = {500, 1700, 2600, 3400, 4500};

// A run's video against its GIF: one picture and one sound stream, as long as the run, and at the chosen
// moments the GIF's canvas scaled up, within the codec's loss (none for the lossless kind).
void ExpectVideoOfTheRun(const std::string& name, const std::vector<std::string>& options, int scale,
                         double most_mean_difference) {
  const Played gif_run = PlayScreen(kVideoScreen, "", {"--record", "run.gif"});
  const Recording gif = ReadRecording(gif_run.dir / "run.gif");
  std::vector<std::string> video_options = {"--record", name};
  video_options.insert(video_options.end(), options.begin(), options.end());
  const Played video_run = PlayScreen(kVideoScreen, "", video_options, TestDir("video"));
  const auto video = video_run.dir / name;
  const Probed probed = Probe(video);
  ASSERT_EQ(probed.streams.size(), 2u);
  EXPECT_EQ(probed.streams[0].type, "video");
  EXPECT_EQ(probed.streams[1].type, "audio");
  const int width = probed.streams[0].width, height = probed.streams[0].height;
  ASSERT_EQ(width, gif.width * scale);
  ASSERT_EQ(height, gif.height * scale);
  // The GIF's delays are whole centiseconds.
  EXPECT_NEAR(probed.duration, gif.TotalDelay() / 100.0, 1 / 60.0 + 0.005);

  std::vector<int> which;
  for (int ms : kMoments) {
    int n = 0;
    while (n + 1 < static_cast<int>(probed.frame_times.size()) && probed.frame_times[n + 1] <= ms / 1000.0)
      ++n;
    which.push_back(n);
  }
  const auto frames = DecodeFrames(video, which, width, height);
  ASSERT_EQ(frames.size(), std::size(kMoments));
  for (std::size_t i = 0; i < frames.size(); ++i) {
    const Canvas canvas = ShownAt(gif, kMoments[i] / 10);
    double difference[3] = {};
    for (int y = 0; y < height; ++y) {
      for (int x = 0; x < width; ++x) {
        const uint32_t rgb = canvas.RgbAt(x / scale, y / scale);
        const uint8_t* got = frames[i].data() + (static_cast<std::size_t>(y) * width + x) * 3;
        for (int c = 0; c < 3; ++c)
          difference[c] += std::abs(got[c] - static_cast<int>(rgb >> (16 - 8 * c) & 0xff));
      }
    }
    for (int c = 0; c < 3; ++c) {
      const double mean = difference[c] / (static_cast<double>(width) * height);
      if (most_mean_difference == 0)
        EXPECT_EQ(mean, 0) << "at " << kMoments[i] << " ms, channel " << c;
      else
        EXPECT_LT(mean, most_mean_difference) << "at " << kMoments[i] << " ms, channel " << c;
    }
  }

  const auto sound = DecodeSound(video);
  EXPECT_NEAR(static_cast<double>(sound.size()) / 44100, probed.duration, 0.03);
  EXPECT_NEAR(Tone(sound, 1050, 1250), 440, 15);
  EXPECT_EQ(Tone(sound, 1350, 1450), 0);
  EXPECT_NEAR(Tone(sound, 1550, 1750), 880, 15);
  EXPECT_EQ(Tone(sound, 1850, 2250), 0);
  EXPECT_NEAR(Onset(sound, 500), 1000, 3);
  EXPECT_NEAR(Onset(sound, 1400), 1500, 3);
}

TEST(RecordVideo, AnMp4ShowsTheGifsPicturesAt720LinesOrMoreWithTheSpeakersSound) {
  ExpectVideoOfTheRun("run.mp4", {}, 2, 8);
}

TEST(RecordVideo, AWebmShowsTheGifsPicturesWithTheSpeakersSound) {
  ExpectVideoOfTheRun("run.webm", {"--record-scale", "1"}, 1, 8);
}

TEST(RecordVideo, AnMkvIsLosslessAndItsSoundIsTheSpeakersOwnSamples) {
  ExpectVideoOfTheRun("run.mkv", {"--record-scale", "1"}, 1, 0);
  const Played wav_run = PlayScreen(kVideoScreen, "", {"--audio-out", "run.wav"}, TestDir("wav"));
  const Played mkv_run =
      PlayScreen(kVideoScreen, "", {"--record", "run.mkv", "--record-scale", "1"}, TestDir("mkv"));
  const std::vector<int16_t> wav = ReadWave(wav_run.dir / "run.wav").samples;
  const auto sound = DecodeSound(mkv_run.dir / "run.mkv");
  ASSERT_GE(wav.size(), sound.size());
  const std::vector<int16_t> spoken(wav.begin(), wav.begin() + static_cast<std::ptrdiff_t>(sound.size()));
  EXPECT_EQ(sound, spoken);
}

TEST(RecordVideo, AScaleOutsideOneToSixteenIsAUsageError) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10"}));
  const RunResult run = RunHeadless(dir, "", {"--record", "run.mp4", "--record-scale", "0", "screen.scr"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_NE(run.err.find("--record-scale takes a whole number from 1 to 16"), std::string::npos) << run.err;
}

// FFmpeg's libraries are loaded only for a video; one that cannot be loaded (here a library file that is
// no library, found first on the library path) stops the run before it starts, in one line.
TEST(RecordVideo, WithoutFfmpegsLibrariesAVideoIsOneLineAndExitTwo) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10"}));
  const auto libraries = TestDir("libraries");
  for (const char* name : {"libavutil.so.57", "libavutil.so.58", "libavutil.so.59", "libavutil.so.60"})
    WriteFile(libraries / name, "not a library");
  const char* before = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = before ? before : "";
  ::setenv("LD_LIBRARY_PATH", libraries.c_str(), 1);
  const RunResult video = RunHeadless(dir, "", {"--record", "run.mp4", "screen.scr"});
  const RunResult gif = RunHeadless(dir, "", {"--record", "run.gif", "screen.scr"});
  if (before)
    ::setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
  else
    ::unsetenv("LD_LIBRARY_PATH");
  EXPECT_EQ(video.exit_code, 2);
  EXPECT_EQ(video.err.rfind("kelpy: video recording needs FFmpeg's libraries: cannot load libavutil.so.", 0),
            0u)
      << video.err;
  EXPECT_EQ(std::count(video.err.begin(), video.err.end(), '\n'), 1) << video.err;
  EXPECT_EQ(gif.exit_code, 0) << "a GIF needs none of them";
}

// A video that fails on its way is said once, after the run, which exits with 1 as for the GIF.
TEST(RecordVideo, AVideoThatCannotBeWrittenIsOneLineAndExitOne) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10", "D100", "O2", "RF0 0 639 349"}));
  std::filesystem::create_symlink("/dev/full", dir / "full.mp4");
  const RunResult run = RunHeadless(dir, "", {"--record", "full.mp4", "screen.scr"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "kelpy: cannot write the recording " + (dir / "full.mp4").string() + "\n");
}

}  // namespace
}  // namespace kelpy::testing
