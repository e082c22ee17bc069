// Waits, replays, skipped lines, tones and the banner switch of screens played headless as single
// screens; what happens when is judged by snapshots the event script takes on the player's clock.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

#include "support/run.h"
#include "support/wav_read.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// A square at 0, 0 in one colour, then the step under test, then the square in another colour.
std::string AroundStep(const std::string& step) {
  return ScreenFile({"O4", "RF0 0 20 20", step, "O2", "RF0 0 20 20"});
}

TEST(ScriptFlow, WaitHoldsTheScriptForItsDuration) {
  const auto played =
      PlayScreen(AroundStep("D1000"), "wait 900\nsnap during.png\nwait 200\nsnap after.png\n");
  EXPECT_EQ(ReadSnapshot(played.dir / "during.png").At(5, 5), 4);
  EXPECT_EQ(ReadSnapshot(played.dir / "after.png").At(5, 5), 2);
}

TEST(ScriptFlow, NegativeWaitIsALongOne) {
  const auto played =
      PlayScreen(AroundStep("D-1"), "wait 60000\nsnap during.png\nwait 6000\nsnap after.png\n");
  EXPECT_EQ(ReadSnapshot(played.dir / "during.png").At(5, 5), 4) << "65535 ms";
  EXPECT_EQ(ReadSnapshot(played.dir / "after.png").At(5, 5), 2);
}

TEST(ScriptFlow, WaitForInputWaitsForAKey) {
  const auto played =
      PlayScreen(AroundStep("U"), "wait 3000\nsnap before.png\nkey x\nwait 100\nsnap after.png\n");
  EXPECT_EQ(ReadSnapshot(played.dir / "before.png").At(5, 5), 4);
  EXPECT_EQ(ReadSnapshot(played.dir / "after.png").At(5, 5), 2);
}

// The replay takes the file again from its second byte: the first line, read as "2", no longer sets
// the colour, so the square of the second line is drawn in the colour the pass before left.
TEST(ScriptFlow, ReplayRunsTheLinesAgainUntilAKey) {
  const std::string screen =
      ScreenFile({"O2", "RF0 0 20 20", "O4", "RF30 0 50 20", "D10", "l", "O1", "RF60 0 80 20"});
  const auto played = PlayScreen(screen, "wait 500\nsnap during.png\nkey x\nwait 100\nsnap after.png\n");
  const auto during = ReadSnapshot(played.dir / "during.png");
  EXPECT_EQ(during.At(5, 5), 4) << "replayed without its first character";
  EXPECT_EQ(during.At(35, 5), 4);
  EXPECT_EQ(during.At(65, 5), 0) << "still replaying";
  EXPECT_EQ(ReadSnapshot(played.dir / "after.png").At(65, 5), 1);
}

TEST(ScriptFlow, ReplayStartsEvenWithAKeyFromBefore) {
  const std::string screen = ScreenFile({"O4", "D100", "l", "RF0 0 20 20"});
  const auto played =
      PlayScreen(screen, "wait 50\nkey a\nwait 250\nsnap during.png\nkey b\nwait 300\nsnap after.png\n");
  EXPECT_EQ(ReadSnapshot(played.dir / "during.png").At(5, 5), 0);
  EXPECT_EQ(ReadSnapshot(played.dir / "after.png").At(5, 5), 4);
}

TEST(ScriptFlow, SkipLeavesOutTheNextTwoLines) {
  const auto played = PlayScreen(ScreenFile({"Q", "O4", "RF0 0 20 20", "O2", "RF30 0 50 20"}));
  const auto snap = played.Snap();
  EXPECT_EQ(snap.At(5, 5), 0);
  EXPECT_EQ(snap.At(35, 5), 2);
}

TEST(ScriptFlow, BannerOffCommand) {
  EXPECT_FALSE(PlayScreen(ScreenFile({"O4"}), "").run.out.empty());
  EXPECT_TRUE(PlayScreen(ScreenFile({"A"}), "").run.out.empty());
}

TEST(ScriptFlow, ToneRunsSoundInTurnAndEndInSilence) {
  const std::string screen = ScreenFile({"S440 200", "S880 200", "S10 200", "S0 200", "S660 200", "D500"});
  const auto played = PlayScreen(screen, "wait 2000\n", {"--audio-out", "tones.wav"});
  const Wave wave = ReadWave(played.dir / "tones.wav");
  ASSERT_GT(wave.rate, 0);
  EXPECT_NEAR(Frequency(wave, 50, 150), 440, 20);
  EXPECT_NEAR(Frequency(wave, 250, 350), 880, 20);
  EXPECT_NEAR(Frequency(wave, 450, 550), 880, 20) << "10 Hz leaves what sounds";
  EXPECT_EQ(Frequency(wave, 650, 750), 0) << "0 silences";
  EXPECT_NEAR(Frequency(wave, 850, 950), 660, 20);
  EXPECT_EQ(Frequency(wave, 1050, 1450), 0) << "silent after the run, while D waits";
}

// The speaker cannot be set below 19 Hz: 1 to 18 leave the tone before them sounding, 19 and up sound.
TEST(ScriptFlow, TonesAtTheEdgeOfTheSpeakersRange) {
  struct Case {
    int hz;
    double heard;  // the frequency heard while the second tone line waits
  };
  const Case cases[] = {{1, 440}, {17, 440}, {18, 440}, {19, 19}, {20, 20}, {0, 0}, {-3, 0}};
  for (const auto& c : cases) {
    const std::string screen = ScreenFile({"S440 200", "S" + std::to_string(c.hz) + " 2000"});
    const auto played = PlayScreen(screen, "wait 3000\n", {"--audio-out", "tones.wav"});
    const Wave wave = ReadWave(played.dir / "tones.wav");
    ASSERT_GT(wave.rate, 0);
    EXPECT_NEAR(Frequency(wave, 50, 150), 440, 20) << c.hz;
    EXPECT_NEAR(Frequency(wave, 200, 2200), c.heard, 1) << c.hz;
  }
}

}  // namespace
}  // namespace kelpy::testing
