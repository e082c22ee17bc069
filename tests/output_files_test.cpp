// The files our own options write: what may be written, what is said when it cannot, and that a program
// the player starts holds none of them.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// A program that writes where each of its descriptors points, one a line.
void StoreFdLister(const fs::path& path, const fs::path& out) {
  WriteFile(path, "#!/bin/sh\nfor f in /proc/$$/fd/*; do readlink \"$f\"; done > '" + out.string() + "'\n");
  fs::permissions(path, fs::perms::owner_all);
}

TEST(OutputFiles, AProgramTheScreenStartsHoldsNoneOfThem) {
  const auto dir = TestDir();
  StoreFdLister(dir / "LIST.EXE", dir / "fds.txt");
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "S440 100", "s LIST.EXE", "D100"}));
  const RunResult run = RunHeadless(dir, "",
                                    {"--print-to", "printed.prn", "--audio-out", "sound.wav", "--record",
                                     "run.gif", "--screenshot", "end.png", "screen.scr"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  const std::string fds = ReadFile(dir / "fds.txt");
  ASSERT_NE(fds.find("LIST.EXE"), std::string::npos) << "the program listed its descriptors: " << fds;
  for (const char* name : {"printed.prn", "sound.wav", "run.gif", "events.txt", "screen.scr"})
    EXPECT_EQ(fds.find(name), std::string::npos) << name << " is open in the program:\n" << fds;
}

// A FIFO with no reader blocked the open for ever, a directory or a missing directory failed late or
// said the whole usage; each is one line naming the option and the file, exit 2, before anything runs.
TEST(OutputFiles, OneThatCannotBeMadeIsOneLineAndExitTwo) {
  const auto dir = TestDir();
  ASSERT_EQ(::mkfifo((dir / "pipe").c_str(), 0600), 0);
  fs::create_directory(dir / "folder");
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "RF0 0 10 10"}));
  const struct {
    const char* path;
    const char* reason;
  } targets[] = {
      {"pipe", "is a FIFO, not a regular file"},
      {"folder", "is a directory"},
      {"no/such/dir/out", "No such file or directory"},
  };
  for (const char* option : {"--print-to", "--record", "--audio-out", "--screenshot"}) {
    for (const auto& target : targets) {
      SCOPED_TRACE(std::string(option) + " " + target.path);
      const RunResult run = RunHeadless(dir, "", {option, target.path, "screen.scr"});
      EXPECT_EQ(run.exit_code, 2);
      EXPECT_EQ(run.err, std::string("kelpy: ") + option + " " + target.path + ": " + target.reason + "\n");
      EXPECT_EQ(run.out, "") << "nothing ran";
    }
  }
  EXPECT_FALSE(fs::exists(dir / "no")) << "nothing was made on the way";
}

TEST(OutputFiles, ACharacterDeviceIsWrittenAndACheckedFileIsNotLeftBehind) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "S440 100", "RF0 0 10 10"}));
  for (const char* option : {"--print-to", "--record", "--audio-out", "--screenshot"}) {
    SCOPED_TRACE(option);
    const RunResult run = RunHeadless(dir, "", {option, "/dev/null", "screen.scr"});
    EXPECT_EQ(run.exit_code, 0) << run.err;
    EXPECT_EQ(run.err, "");
  }
  // A screenshot that is only written at the end is not made by the check at start-up: a run that ends
  // before it (here a script that cannot be read) leaves no empty file.
  const RunResult run =
      testing::Run(KELPY_BINARY, {"--headless", "--events", "missing.txt", "--screenshot", "end.png"}, dir);
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_FALSE(fs::exists(dir / "end.png"));
}

TEST(OutputFiles, AnAudioFileThatCannotBeWrittenIsOneLineAndExitOneAfterTheShutdown) {
  const auto dir = TestDir();
  WriteFile(dir / "screen.scr", ScreenFile({"O4", "S440 300", "S0 10", "RF0 0 10 10"}));
  const RunResult run = RunHeadless(dir, "", {"--audio-out", "/dev/full", "screen.scr"});
  EXPECT_EQ(run.exit_code, 1);
  EXPECT_EQ(run.err, "kelpy: cannot write the audio file /dev/full: No space left on device\n");
  EXPECT_EQ(LineCount(run.out), 2) << "the shutdown's banner came first: " << run.out;
}

}  // namespace
}  // namespace kelpy::testing
