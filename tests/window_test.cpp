// The window backend, run for real: the player in a window of a virtual X server started for the test,
// driven by an event script, judged by its snapshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "support/run.h"

extern char** environ;

namespace kelpy::testing {
namespace {

// A virtual X server on a display number it picks itself (-displayfd), stopped when the test ends.
class VirtualDisplay {
 public:
  VirtualDisplay() {
    int fds[2];
    if (::pipe(fds) != 0) return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&actions, 2, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_adddup2(&actions, fds[1], 3);
    const char* argv[] = {"Xvfb",         "-displayfd", "3",   "-screen", "0",
                          "1280x1024x24", "-nolisten",  "tcp", nullptr};
    const int spawned = posix_spawnp(&pid_, "Xvfb", &actions, nullptr, const_cast<char**>(argv), environ);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    if (spawned != 0) {
      pid_ = 0;
      ::close(fds[0]);
      return;
    }
    // The server writes its display number once it accepts clients.
    char buffer[16] = {};
    std::string number;
    for (ssize_t got; (got = ::read(fds[0], buffer, sizeof buffer)) > 0;) {
      number.append(buffer, static_cast<std::size_t>(got));
      if (number.find('\n') != std::string::npos) break;
    }
    ::close(fds[0]);
    while (!number.empty() && (number.back() == '\n' || number.back() == '\r')) number.pop_back();
    if (!number.empty()) name_ = ":" + number;
  }
  ~VirtualDisplay() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  VirtualDisplay(const VirtualDisplay&) = delete;
  VirtualDisplay& operator=(const VirtualDisplay&) = delete;

  const std::string& Name() const { return name_; }

 private:
  pid_t pid_ = 0;
  std::string name_;
};

class Window : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KELPY_HAS_WINDOW) GTEST_SKIP() << "this build has no the window backend";
    ASSERT_FALSE(display_.Name().empty()) << "Xvfb could not be started (scripts/setup.sh installs it)";
    setenv("DISPLAY", display_.Name().c_str(), 1);
    unsetenv("WAYLAND_DISPLAY");
    // In the sanitizer build: the X and D-Bus client libraries keep allocations of their own to the
    // end of the process, which are no fault of the player's; memory errors are still caught.
    const char* asan = std::getenv("ASAN_OPTIONS");
    setenv("ASAN_OPTIONS", (std::string(asan ? asan : "") + ":detect_leaks=0").c_str(), 1);
  }
  VirtualDisplay display_;
};

// A hot spot clicked in the window leads to the screen it names, which the window shows under the menu
// bar; the run ends when the window is closed, with a clean standard error.
// Screens that chain to each other for ever never wait for input; the window still takes its events,
// so a close ends the run (inside a presentation, as a confirmed Quit: the resume file is written).
TEST_F(Window, ALoopOfScreensThatNeverPollsCanBeClosed) {
  const auto dir = TestDir();
  WriteFile(dir / "a.scr", ScreenFile({"O4", "RF0 0 50 50", "J b.scr"}));
  WriteFile(dir / "b.scr", ScreenFile({"O2", "RF0 0 50 50", "J a.scr"}));
  WriteFile(dir / "show.cfg", ScreenFile({"a.scr"}));
  WriteFile(dir / "events.txt", "wait 300\nclose\n");
  const auto run = testing::Run(KELPY_BINARY, {"--events", "events.txt", "show.cfg"}, dir);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadFile(dir / "resume"), "1\r\n");
}

TEST_F(Window, PlaysAScreenClicksItsHotSpotAndCloses) {
  const auto dir = TestDir();
  WriteFile(dir / "first.scr",
            ScreenFile({"O4", "RF0 0 639 349", "O14", "RF100 100 200 200", "j100 100 200 200 second.scr"}));
  WriteFile(dir / "second.scr", ScreenFile({"O2", "RF0 0 639 349"}));
  WriteFile(dir / "show.cfg", ScreenFile({"first.scr"}));
  WriteFile(dir / "events.txt",
            "wait 400\nsnap before.png\nclick 150 150\nwait 400\nsnap after.png\nclose\n");
  const auto run = testing::Run(KELPY_BINARY, {"--events", "events.txt", "show.cfg"}, dir);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  const Snapshot before = ReadSnapshot(dir / "before.png");
  ASSERT_EQ(before.width, 640);
  ASSERT_EQ(before.height, 350);
  EXPECT_EQ(before.At(20, 20), 4);
  EXPECT_EQ(before.At(150, 120), 14);
  const Snapshot after = ReadSnapshot(dir / "after.png");
  ASSERT_EQ(after.width, 640);
  ASSERT_EQ(after.height, 350);
  EXPECT_EQ(after.Count(60, 0, 639, 349, 2), 580 * 350);
  // Only the player's own line about a missing sound device, never the sound libraries' own lines.
  for (std::size_t at = 0, end; at < run.err.size(); at = end + 1) {
    end = run.err.find('\n', at);
    if (end == std::string::npos) end = run.err.size();
    EXPECT_EQ(run.err.compare(at, 7, "kelpy: "), 0) << run.err;
  }
  EXPECT_NE(run.out.find("kelpy "), std::string::npos) << "the banner";
}

}  // namespace
}  // namespace kelpy::testing
