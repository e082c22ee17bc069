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

// Plays whatever screen.scr holds at the moment, without events, and returns the picture saved at
// the end. Each call writes the same end.png, so the picture is read back before the next run
// replaces it.
Snapshot Shot(const std::filesystem::path& dir) {
  const auto run = RunHeadless(dir, "", {"--screenshot", "end.png", "screen.scr"});
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ReadSnapshot(dir / "end.png");
}

TEST(ScriptScramble, ScrambledScreenShowsThePlainPictureAndTurnsBack) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", kScreen);
  const Snapshot plain = Shot(dir);
  ASSERT_EQ(testing::Run(kTool, {"screen.scr", "screen.scr"}, dir).exit_code, 0);
  const std::string stored = ReadFile(dir / "screen.scr");
  // The stored screen opens with two marker bytes and a CR of the tool's own. The body starts
  // after these three, so that this CR does not upset the count of line ends below.
  EXPECT_EQ(stored.substr(0, 3), "\xD1\xD3\r");
  const std::string body = stored.substr(3);
  EXPECT_EQ(body.find('\x1A'), std::string::npos);
  // kScreen holds every printable character, so equal counts mean that none of them was turned
  // into a CR or LF.
  for (char end : {'\r', '\n'})
    EXPECT_EQ(std::count(body.begin(), body.end(), end), std::count(kScreen.begin(), kScreen.end(), end))
        << "only the line ends are CR and LF";
  const Snapshot scrambled = Shot(dir);
  EXPECT_EQ(scrambled.pixels, plain.pixels);
  // Two blank pictures would be equal as well; some pixels in colour 14, which the script selects,
  // show that something was drawn.
  EXPECT_GT(scrambled.Count(0, 0, scrambled.width - 1, scrambled.height - 1, 14), 0);
  ASSERT_EQ(testing::Run(kTool, {"--plain", "screen.scr", "screen.scr"}, dir).exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "screen.scr"), kScreen);
}

TEST(ScriptScramble, BadInputGivesOneErrorLine) {
  const auto dir = TestDir();
  WriteFile(dir / "plain.scr", "O4\r\n");
  // The length is given because a plain literal would end at the NUL: O, 4, NUL, CR and LF make 5.
  WriteFile(dir / "nul.scr", std::string("O4\0\r\n", 5));
  WriteFile(dir / "twice.scr", "O4\r\n");
  // Scrambled once here, so that the cases below meet a file that already carries the marker.
  ASSERT_EQ(testing::Run(kTool, {"twice.scr", "twice.scr"}, dir).exit_code, 0);
  struct Case {
    std::vector<std::string> args;
    std::string file;
  };
  // Both --livetext cases name one file as input and output; there the comparison with the earlier
  // contents shows that a refused run does not touch its output.
  const Case cases[] = {
      {{"missing.scr", "out.scr"}, "missing.scr"},
      {{"nul.scr", "out.scr"}, "nul.scr"},
      {{"twice.scr", "out.scr"}, "twice.scr"},
      {{"--livetext", "twice.scr", "twice.scr"}, "twice.scr"},
      {{"--plain", "plain.scr", "out.scr"}, "plain.scr"},
      {{"--plain", "--livetext", "plain.scr", "plain.scr"}, "plain.scr"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    // Stays empty for missing.scr, which has no contents to compare afterwards.
    const std::string before = std::filesystem::exists(dir / c.file) ? ReadFile(dir / c.file) : "";
    const auto run = testing::Run(kTool, c.args, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_FALSE(std::filesystem::exists(dir / "out.scr")) << "nothing written";
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
    EXPECT_NE(run.err.find(c.file), std::string::npos) << run.err;
    if (!before.empty()) {
      EXPECT_EQ(ReadFile(dir / c.file), before) << "left as it was";
    }
  }
  std::vector<std::string> left;
  // The iterator gives the names in no fixed order, hence the sort before the comparison.
  for (const auto& entry : std::filesystem::directory_iterator(dir)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"nul.scr", "plain.scr", "twice.scr"}))
      << "no temporary file left";
}

TEST(ScriptScramble, UsageErrorsExitWithTwo) {
  const auto dir = TestDir();
  WriteFile(dir / "a.txt", "text\r\n");
  // No name, one name, three names, and an unknown option before the right number of names.
  const std::vector<std::vector<std::string>> cases = {
      {}, {"a.txt"}, {"a.txt", "b.txt", "c.txt"}, {"--fast", "a.txt", "b.txt"}};
  for (const auto& args : cases) {
    const auto run = testing::Run(kTool, args, dir);
    EXPECT_EQ(run.exit_code, 2) << args.size();
    EXPECT_NE(run.err.find("Try 'kelpy-scramble --help' for more information.\n"), std::string::npos)
        << run.err;
    // Two line ends: the error itself and the hint checked above.
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 2) << run.err;
  }
  EXPECT_EQ(ReadFile(dir / "a.txt"), "text\r\n");
}

// The Live Text form: the marker, then the text at once; INPUT stays as it was, and OUTPUT keeps the
// mode of the file it replaces.
TEST(ScriptScramble, LiveTextFormHasTheTextRightAfterTheMarker) {
  const auto dir = TestDir();
  const std::string text = "Yi\\ first line\r\nsecond\nthird";
  WriteFile(dir / "notes.txt", text);
  WriteFile(dir / "stored.txt", "old");
  // A mode that a newly created file would not usually get, so keeping it is visible.
  std::filesystem::permissions(dir / "stored.txt", std::filesystem::perms(0640));
  ASSERT_EQ(testing::Run(kTool, {"--livetext", "notes.txt", "stored.txt"}, dir).exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "notes.txt"), text);
  const std::string stored = ReadFile(dir / "stored.txt");
  // One byte for each character plus the marker, with no CR after it: 28 characters give 30 bytes.
  ASSERT_EQ(stored.size(), text.size() + 2);
  EXPECT_EQ(stored.substr(0, 2), "\xD1\xD3");
  // Line ends must stay and all other bytes must change: the Y at 0 differs from stored byte 2,
  // while the CR at 14 equals stored byte 16.
  for (std::size_t i = 0; i < text.size(); ++i) {
    const bool line_end = text[i] == '\r' || text[i] == '\n';
    EXPECT_EQ(stored[i + 2] == text[i], line_end) << "byte " << i;
  }
  EXPECT_EQ(std::filesystem::status(dir / "stored.txt").permissions(), std::filesystem::perms(0640));
  ASSERT_EQ(testing::Run(kTool, {"--plain", "--livetext", "stored.txt", "back.txt"}, dir).exit_code, 0);
  EXPECT_EQ(ReadFile(dir / "back.txt"), text);
}

}  // namespace
}  // namespace kelpy::testing
