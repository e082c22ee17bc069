// kelpy-scramble and the player agree: a scrambled screen shows what its plain form shows, and the
// tool turns it back into the very same bytes.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

const std::string kTool = std::string(KELPY_TOOLS_DIR) + "/kelpy-scramble";

// Every printable character once, and the characters the substitution treats specially.
const std::string kScreen =
    "O4\r\nRF10 10 60 40\r\nO14\r\nti320 100 DEFAULT\r\nYi\\ !\"#$%&'()*+,-./0123456789:;<=>?@[]^_`{|}~\r\n"
    "tl10 200 DEFAULT\r\nABCDEFGHIJKLMNOPQRSTUVWXYZ abcdefghijklmnopqrstuvwxyz\r\n";

Snapshot Shot(const std::filesystem::path& dir) {
  const auto run = RunHeadless(dir, "", {"--screenshot", "end.png", "screen.scr"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ReadSnapshot(dir / "end.png");
}

TEST(ScriptScramble, ScrambledScreenShowsThePlainPictureAndTurnsBack) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", kScreen);
  const Snapshot plain = Shot(dir);
  ASSERT_EQ(testing::Run(kTool, {"screen.scr"}, dir).exit_code, 0);
  const std::string stored = ReadFile(dir / "screen.scr");
  EXPECT_EQ(stored.substr(0, 3), "\xD1\xD3\r");
  const std::string body = stored.substr(3);
  EXPECT_EQ(body.find('\x1A'), std::string::npos);
  for (char end : {'\r', '\n'})
    EXPECT_EQ(std::count(body.begin(), body.end(), end), std::count(kScreen.begin(), kScreen.end(), end))
        << "only the line ends are CR and LF";
  const Snapshot scrambled = Shot(dir);
  EXPECT_EQ(scrambled.pixels, plain.pixels);
  EXPECT_GT(scrambled.Count(0, 0, scrambled.width - 1, scrambled.height - 1, 14), 0);
  ASSERT_EQ(testing::Run(kTool, {"--plain", "screen.scr"}, dir).exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "screen.scr"), kScreen);
}

TEST(ScriptScramble, BadInputGivesOneErrorLine) {
  const auto dir = TestDir();
  WriteFile(dir / "plain.scr", "O4\r\n");
  WriteFile(dir / "nul.scr", std::string("O4\0\r\n", 5));
  WriteFile(dir / "twice.scr", "O4\r\n");
  ASSERT_EQ(testing::Run(kTool, {"twice.scr"}, dir).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  const Case cases[] = {
      {{"missing.scr"}, "missing.scr"},
      {{"nul.scr"}, "nul.scr"},
      {{"twice.scr"}, "twice.scr"},
      {{"--plain", "plain.scr"}, "plain.scr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string before = ReadFile(dir / c.file);
    const auto run = testing::Run(kTool, c.args, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    EXPECT_EQ(ReadFile(dir / c.file), before) << "left as it was";
  }
}

}  // namespace
}  // namespace kelpy::testing
