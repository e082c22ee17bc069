// The files the tools read and write: read by the rule of every file (a regular file, a bound on its
// size), and an OUTPUT replaced only when it is a regular file that may be written.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

const std::string kFontTool = std::string(KELPY_TOOLS_DIR) + "/kelpy-font";
const std::string kScrambleTool = std::string(KELPY_TOOLS_DIR) + "/kelpy-scramble";

// A device read without end, and a FIFO that nobody writes blocked the tool for ever.
TEST(ToolFiles, KelpyFontReadsOnlyARegularFile) {
  const auto dir = TestDir();
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  const struct {
    std::vector<std::string> args;
    const char* said;
  } cases[] = {
      {{"--show", "/dev/zero"}, "kelpy-font: /dev/zero: is not a regular file\n"},
      {{"--show", "pipe"}, "kelpy-font: pipe: is not a regular file\n"},
      {{"--show", "folder"}, "kelpy-font: folder: is a directory\n"},
      {{"pipe", "OUT.QFN"}, "kelpy-font: pipe: is not a regular file\n"},
      {{"/dev/zero", "OUT.QFN"}, "kelpy-font: /dev/zero: is not a regular file\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.args[0] + " " + c.args[1]);
    const auto run = testing::Run(kFontTool, c.args, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, c.said);
    EXPECT_FALSE(fs::exists(dir / "OUT.QFN"));
  }
}

// A FIFO or a link to a device given as OUTPUT was renamed over by a regular file, and a read-only
// OUTPUT replaced; each is now left as it is, with one line and exit 1.
TEST(ToolFiles, KelpyScrambleReplacesOnlyAWritableRegularOutput) {
  const auto dir = TestDir();
  WriteFile(dir / "in.scr", "O4\r\n");
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_symlink("/dev/null", dir / "device");
  fs::create_directory(dir / "folder");
  WriteFile(dir / "kept.scr", "mine\r\n");
  fs::permissions(dir / "kept.scr", fs::perms::owner_read | fs::perms::group_read);
  const struct {
    const char* output;
    const char* reason;
  } cases[] = {
      {"pipe", "is not a regular file; it is left alone"},
      {"device", "is not a regular file; it is left alone"},
      {"folder", "is not a regular file; it is left alone"},
      {"kept.scr", "is read-only; it is left alone"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.output);
    const auto run = testing::Run(kScrambleTool, {"in.scr", c.output}, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, std::string("kelpy-scramble: ") + c.output + " " + c.reason + "\n");
  }
  EXPECT_TRUE(fs::is_fifo(dir / "pipe"));
  EXPECT_TRUE(fs::is_symlink(dir / "device"));
  EXPECT_TRUE(fs::is_directory(dir / "folder"));
  EXPECT_EQ(ReadFile(dir / "kept.scr"), "mine\r\n");
  EXPECT_EQ(fs::status(dir / "kept.scr").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::group_read);
  std::vector<std::string> left;
  for (const auto& entry : fs::directory_iterator(dir)) left.push_back(entry.path().filename());
  std::sort(left.begin(), left.end());
  EXPECT_EQ(left, (std::vector<std::string>{"device", "folder", "in.scr", "kept.scr", "pipe"}))
      << "no temporary file left";
}

TEST(ToolFiles, KelpyScrambleReadsOnlyARegularFile) {
  const auto dir = TestDir();
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  for (const char* input : {"/dev/zero", "pipe"}) {
    SCOPED_TRACE(input);
    const auto run = testing::Run(kScrambleTool, {input, "out.scr"}, dir);
    EXPECT_EQ(run.exit_code, 1);
    EXPECT_EQ(run.err, std::string("kelpy-scramble: ") + input + " is not a regular file\n");
    EXPECT_EQ(LineCount(run.err), 1);
    EXPECT_FALSE(fs::exists(dir / "out.scr"));
  }
}

}  // namespace
}  // namespace kelpy::testing
