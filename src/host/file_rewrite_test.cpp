/*
 * Follows a rewrite from Start through Write to Finish or Abandon, and looks at the directory
 * after the steps that matter. The old file must keep its contents until Finish renames the new
 * one over it, and a rewrite given up must leave no extra name. One test makes a write fail in a
 * child process; another reads /proc to see that open descriptors are marked to close on exec.
 */
#include "host/file_rewrite.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

#include "host/file_read.h"
#include "support/in_test_dir.h"
#include "support/run.h"

namespace kelpy::host {
namespace {

namespace fs = std::filesystem;

class FileRewriteTest : public testing::InTestDir {
 protected:
  // The names in the test's directory and what each holds.
  std::map<std::string, std::string> Listing() const {
    // The new file's name has random digits and cannot be foretold, so the tests count or compare
    // the whole listing, where a leftover shows as an extra entry.
    std::map<std::string, std::string> files;
    for (const auto& entry : fs::directory_iterator(dir_))
      files[entry.path().filename().string()] = testing::ReadFile(entry.path());
    return files;
  }
};

using Files = std::map<std::string, std::string>;

TEST_F(FileRewriteTest, TheNewContentsReplaceTheOldOnlyWhenFinished) {
  testing::WriteFile("resume", "old");
  int error = -1;
  {
    FileRewrite rewrite = FileRewrite::Start("resume", error);
    ASSERT_TRUE(rewrite.IsOpen());
    EXPECT_EQ(error, 0);
    ASSERT_TRUE(rewrite.Write("new", error));
    EXPECT_EQ(testing::ReadFile("resume"), "old") << "not before it is finished";
    EXPECT_EQ(Listing().size(), 2u) << "the new contents stand beside the old";
  }
  EXPECT_EQ(Listing(), (Files{{"resume", "old"}})) << "a rewrite that goes unfinished is abandoned";

  FileRewrite rewrite = FileRewrite::Start("resume", error);
  ASSERT_TRUE(rewrite.Write("new", error));
  FileRewrite moved = std::move(rewrite);
  // The source must give up its descriptor, or its destructor would later close and unlink what
  // `moved` now owns.
  EXPECT_FALSE(rewrite.IsOpen());
  EXPECT_TRUE(moved.Finish());
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(Listing(), (Files{{"resume", "new"}}));

  moved = FileRewrite::Start("resume", error);
  ASSERT_TRUE(moved.Write("newer", error));
  moved.Abandon();
  // With no descriptor open, Finish returns before any rename, so "newer" cannot reach the file.
  EXPECT_FALSE(moved.Finish());
  EXPECT_EQ(Listing(), (Files{{"resume", "new"}}));
}

// A write that the file system refuses halfway (here the file size limit) leaves the old file as it
// was and no new file behind.
TEST_F(FileRewriteTest, AWriteCutShortLeavesTheOldFile) {
  testing::WriteFile("resume", "12\r\n");
  // The size limit holds for a whole process and its hard part cannot normally be raised again, so
  // a child takes it on.
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // By default this signal would kill the child; ignored, it lets the write fail with EFBIG.
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{2, 2};
    int error = 0;
    FileRewrite rewrite = FileRewrite::Start("resume", error);
    const bool limited = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    // Two of the five bytes fit under the limit. Write must come first in the chain, as it sets
    // the `error` compared next.
    const bool refused = !rewrite.Write("345\r\n", error) && error == EFBIG && !rewrite.IsOpen();
    ::_exit(limited && refused ? 0 : 1);
  }
  int status = 0;
  ::waitpid(pid, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the write was not refused and abandoned";
  // The child left by _exit, which runs no destructors, so the new file is gone because Write
  // itself abandoned it.
  EXPECT_EQ(Listing(), (Files{{"resume", "12\r\n"}}));
}

// The open flags of the descriptors this process holds on files of `dir`.
std::vector<unsigned long> FlagsOfDescriptorsOn(const fs::path& dir) {
  std::vector<unsigned long> flags;
  for (const auto& entry : fs::directory_iterator("/proc/self/fd")) {
    std::error_code ec;
    const fs::path target = fs::read_symlink(entry.path(), ec);
    // Descriptors on anything else, such as the one that lists /proc/self/fd, are passed over.
    if (ec || target.parent_path() != dir) continue;
    std::ifstream info("/proc/self/fdinfo/" + entry.path().filename().string());
    std::string key, value;
    // The file is read as pairs of key and value; the flags are written in octal, hence base 8.
    while (info >> key >> value)
      if (key == "flags:") flags.push_back(std::stoul(value, nullptr, 8));
  }
  return flags;
}

TEST_F(FileRewriteTest, NoDescriptorOfTheFileServicesOutlivesAProgramStart) {
  testing::WriteFile("resume", "1\r\n");
  testing::WriteFile("kept", "x");
  int error = 0;
  const FileRewrite rewrite = FileRewrite::Start("resume", error);
  const FileReader reader = OpenDosFile("kept");
  ASSERT_TRUE(rewrite.IsOpen() && reader.IsOpen());
  // The links in /proc show resolved paths, so a directory reached through a link would match
  // nothing unless made canonical.
  const auto flags = FlagsOfDescriptorsOn(fs::canonical(dir_));
  // One for the new file and one for "kept"; without this count, an empty list would pass the loop
  // below.
  ASSERT_EQ(flags.size(), 2u);
  for (const unsigned long f : flags)
    EXPECT_NE(f & static_cast<unsigned long>(O_CLOEXEC), 0u) << std::oct << f;
}

}  // namespace
}  // namespace kelpy::host
