// The window backend, run for real: the player in a window of a virtual X server started for the test,
// driven by an event script, judged by its snapshots.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"
#include "support/virtual_display.h"

extern char** environ;

namespace kelpy::testing {
namespace {

using Window = WindowTest;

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

namespace fs = std::filesystem;

// Starts `argv` in `dir` with the test's environment, its output into files there; 0 when it cannot.
pid_t SpawnIn(const fs::path& dir, const std::vector<std::string>& args, const std::string& name) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addchdir_np(&actions, dir.c_str());
  posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, 1, (dir / (name + ".out")).c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  posix_spawn_file_actions_addopen(&actions, 2, (dir / (name + ".err")).c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0644);
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = 0;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

template <typename Done>
bool WaitFor(Done done, std::chrono::milliseconds patience = std::chrono::seconds(20)) {
  const auto until = std::chrono::steady_clock::now() + patience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

// How long a virtual server, its window manager and a window may take to appear on a machine busy
// with other work.
constexpr auto kSlowStart = std::chrono::seconds(50);

void Pause(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// A 1920x1080 desktop with a window manager from the distribution, driven from outside through XTest
// (xdotool) as a person at the keys and the mouse would drive it.
class Desktop : public Window {
 protected:
  Desktop() : Window("1920x1080x24") {}

  void SetUp() override {
    Window::SetUp();
    if (HasFatalFailure()) return;
    tools_ = TestDir("tools");
    // A window manager that found the new server not yet answering is started again.
    ASSERT_TRUE(WaitFor(
        [&] {
          if (manager_ > 0 && ::waitpid(manager_, nullptr, WNOHANG) == manager_) manager_ = 0;
          if (manager_ == 0) manager_ = SpawnIn(tools_, {"openbox", "--sm-disable"}, "openbox");
          return manager_ > 0 &&
                 Tool({"xprop", "-root", "_NET_SUPPORTING_WM_CHECK"}).find("window id") != std::string::npos;
        },
        kSlowStart))
        << "the window manager did not come up (scripts/setup.sh installs openbox)";
  }

  void TearDown() override {
    if (player_ > 0) {
      ::kill(player_, SIGKILL);
      ::waitpid(player_, nullptr, 0);
    }
    if (manager_ > 0) {
      ::kill(manager_, SIGTERM);
      ::waitpid(manager_, nullptr, 0);
    }
  }

  // A tool's standard output, its last line end dropped.
  std::string Tool(const std::vector<std::string>& args) {
    const std::string program = "/usr/bin/" + args.front();
    std::string out = testing::Run(program, {args.begin() + 1, args.end()}, tools_).out;
    while (!out.empty() && out.back() == '\n') out.pop_back();
    return out;
  }

  // Whether the player still runs, and what it said: for the message of a failure.
  std::string PlayerReport(const fs::path& dir) {
    const bool ended = ::waitpid(player_, nullptr, WNOHANG) == player_;
    if (ended) player_ = 0;
    return std::string(ended ? "the player has ended" : "the player runs") +
           "; its errors: " + ReadFile(dir / "player.err");
  }

  // Starts the player in `dir` and waits for its window, which gets the focus.
  void StartPlayer(const fs::path& dir, const std::vector<std::string>& args) {
    std::vector<std::string> argv = {KELPY_BINARY};
    argv.insert(argv.end(), args.begin(), args.end());
    player_ = SpawnIn(dir, argv, "player");
    ASSERT_GT(player_, 0);
    // The player's window, the newest when there are two (a renderer may remake the window it opened).
    ASSERT_TRUE(WaitFor(
        [&] {
          window_ = Tool(
              {"xdotool", "search", "--onlyvisible", "--pid", std::to_string(player_), "--name", "^kelpy"});
          window_.erase(0, window_.find_last_of('\n') + 1);
          return !window_.empty();
        },
        kSlowStart))
        << "no window; the player "
        << (::waitpid(player_, nullptr, WNOHANG) == player_ ? "has ended" : "runs")
        << ", its errors: " << ReadFile(dir / "player.err");
    Tool({"xdotool", "windowactivate", "--sync", window_});
  }

  void Keys(const std::string& keys) { Tool({"xdotool", "key", "--clearmodifiers", keys}); }

  std::string Title() { return Tool({"xprop", "-id", window_, "-notype", "_NET_WM_NAME", "WM_NAME"}); }

  // The window manager closes the window, as its close button would; the run's exit status.
  int ClosePlayer() {
    Keys("alt+F4");
    int status = 0;
    if (!WaitFor([&] { return ::waitpid(player_, &status, WNOHANG) == player_; })) return -1;
    player_ = 0;
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }

  // Ctrl+F5 and the screenshot it leaves in `dir`, once stderr has named it (the file is whole then).
  fs::path Screenshot(const fs::path& dir) {
    const std::size_t before = Named(dir).size();
    Keys("ctrl+F5");
    std::vector<fs::path> named;
    EXPECT_TRUE(WaitFor([&] {
      named = Named(dir);
      return named.size() > before;
    })) << "no screenshot";
    return named.size() > before ? named.back() : fs::path();
  }

  // The screenshots the player's stderr names, in order.
  static std::vector<fs::path> Named(const fs::path& dir) {
    const std::string err = ReadFile(dir / "player.err");
    std::vector<fs::path> named;
    const std::regex line(R"(kelpy: screenshot (.*)\n)");
    for (auto it = std::sregex_iterator(err.begin(), err.end(), line); it != std::sregex_iterator(); ++it)
      named.emplace_back((*it)[1].str());
    return named;
  }

  static std::vector<fs::path> Shots(const fs::path& dir) {
    std::vector<fs::path> shots;
    for (const auto& entry : fs::directory_iterator(dir))
      if (std::regex_match(entry.path().filename().string(), std::regex(R"(kelpy-\d{8}-\d{6}(-\d+)?\.png)")))
        shots.push_back(entry.path());
    std::sort(shots.begin(), shots.end(), [](const fs::path& a, const fs::path& b) {
      return fs::last_write_time(a) < fs::last_write_time(b);
    });
    return shots;
  }

  fs::path tools_;
  pid_t manager_ = 0;
  pid_t player_ = 0;
  std::string window_;
};

TEST_F(Desktop, TheWindowIsTitledInUtf8SizedForTheDesktopAndTakesScreenshots) {
  const auto dir = TestDir();
  WriteFile(dir / "a.scr", ScreenFile({"O4", "RF0 0 639 349"}));
  WriteFile(dir / "b.scr", ScreenFile({"O2", "RF0 0 639 349"}));
  WriteFile(dir / "show.cfg", ScreenFile({"a.scr", "b.scr"}));
  StartPlayer(dir, {"show.cfg"});
  ASSERT_TRUE(WaitFor([&] { return Title().find("1 of 2") != std::string::npos; })) << Title();
  EXPECT_EQ(Title(), "_NET_WM_NAME = \"kelpy — show.cfg — 1 of 2\"\nWM_NAME = \"kelpy — show.cfg — 1 of 2\"");
  std::smatch size;
  const std::string geometry = Tool({"xdotool", "getwindowgeometry", window_});
  ASSERT_TRUE(std::regex_search(geometry, size, std::regex(R"(Geometry: (\d+)x(\d+))"))) << geometry;
  const int width = std::stoi(size[1]), height = std::stoi(size[2]);
  EXPECT_GE(width, 960);
  EXPECT_GE(height, 720);
  EXPECT_NEAR(width * 3, height * 4, 4) << "a 4:3 picture fills it";
  EXPECT_LE(height, 1080 * 9 / 10);

  const fs::path shot = Screenshot(dir);
  ASSERT_FALSE(shot.empty());
  const Snapshot picture = ReadSnapshot(shot);
  ASSERT_EQ(picture.width, 640);
  EXPECT_EQ(picture.Count(60, 0, 639, 349, 4), 580 * 350) << "the shown picture, beside the menu bar";

  Keys("a");
  Pause(500);
  Tool({"xdotool", "type", "1"});
  Keys("Return");
  EXPECT_TRUE(WaitFor([&] { return Title().find(" — Auto\"") != std::string::npos; })) << Title();
  Keys("Escape");
  EXPECT_TRUE(WaitFor([&] { return Title().find("Auto") == std::string::npos; })) << Title();
  EXPECT_EQ(ClosePlayer(), 0);
  const std::string err = ReadFile(dir / "player.err");
  EXPECT_NE(err.find("kelpy: screenshot " + shot.string() + "\n"), std::string::npos) << err;
  EXPECT_EQ(Shots(dir).size(), 1u);
}

// Fullscreen on and off is no pointer motion, and the system pointer goes where the mouse takes it;
// the player's pointer follows the mouse's moves over the window.
TEST_F(Desktop, FullscreenTwiceKeepsTheLiveTextPageAndThePointerStaysFree) {
  const auto dir = TestDir();
  std::string text;
  for (int i = 1; i <= 200; ++i) text += "Line " + std::to_string(i) + " of the notes\r\n";
  WriteFile(dir / "notes.txt", text);
  WriteFile(dir / "a.scr",
            ScreenFile({"O1", "RF10 10 320 110", "O14", "tv20 20 300 100 DEFAULT", "10 notes.txt"}));
  StartPlayer(dir, {"a.scr"});
  Pause(700);
  const Snapshot before = ReadSnapshot(Screenshot(dir));
  Keys("F11");
  Pause(700);
  Keys("F11");
  Pause(700);
  const Snapshot after = ReadSnapshot(Screenshot(dir));
  ASSERT_EQ(before.width, after.width);
  EXPECT_EQ(before.pixels, after.pixels) << "the same lines on show";

  Tool({"xdotool", "mousemove", "3", "3"});
  Pause(500);
  EXPECT_EQ(Tool({"xdotool", "getmouselocation", "--shell"}).substr(0, 8), "X=3\nY=3\n");

  std::smatch size;
  const std::string geometry = Tool({"xdotool", "getwindowgeometry", window_});
  ASSERT_TRUE(std::regex_search(geometry, size, std::regex(R"(Geometry: (\d+)x(\d+))"))) << geometry;
  Tool({"xdotool", "mousemove", "--window", window_, std::to_string(std::stoi(size[1]) / 2),
        std::to_string(std::stoi(size[2]) / 2)});
  Pause(300);
  Tool({"xdotool", "mousemove_relative", "--", "0", "80"});
  Pause(500);
  const Snapshot moved = ReadSnapshot(Screenshot(dir));
  EXPECT_NE(moved.pixels, after.pixels) << "a move down the window scrolls the text";
  EXPECT_EQ(ClosePlayer(), 0);
}

TEST_F(Desktop, PauseStopsTheClockAndTheTitleSaysSo) {
  const auto dir = TestDir();
  WriteFile(dir / "a.scr", ScreenFile({"O4", "RF0 0 639 349", "D2500", "O2", "RF0 0 639 349"}));
  StartPlayer(dir, {"a.scr"});
  Keys("Pause");
  ASSERT_TRUE(WaitFor([&] { return Title().find("Paused") != std::string::npos; })) << Title();
  EXPECT_EQ(Title(), "_NET_WM_NAME = \"kelpy — a.scr — Paused\"\nWM_NAME = \"kelpy — a.scr — Paused\"");
  Pause(3000);
  EXPECT_EQ(ReadSnapshot(Screenshot(dir)).At(20, 20), 4) << "the wait stood still";
  Keys("Pause");
  ASSERT_TRUE(WaitFor([&] { return Title().find("Paused") == std::string::npos; })) << Title();
  Pause(3000);
  EXPECT_EQ(ReadSnapshot(Screenshot(dir)).At(20, 20), 2) << "the wait went on";
  EXPECT_EQ(ClosePlayer(), 0);
}

// Whether one of the process's threads is the sound library's audio thread.
bool HasAudioThread(pid_t pid) {
  std::error_code failed;
  for (const auto& task : fs::directory_iterator("/proc/" + std::to_string(pid) + "/task", failed))
    if (ReadFile(task.path() / "comm").starts_with("SDLAudio")) return true;
  return false;
}

// The sound device opens when the speaker first sounds and closes after a second of silence: a silent
// player has no audio thread waking it.
TEST_F(Window, TheSoundDeviceIsOpenOnlyWhileTheSpeakerIsInUse) {
  const auto dir = TestDir();
  WriteFile(dir / "a.scr", ScreenFile({"O1", "RF0 0 639 349", "D1500", "S440 300", "RF0 0 10 10"}));
  WriteFile(dir / "events.txt", "wait 4000\nclose\n");
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  const pid_t player = SpawnIn(dir, {KELPY_BINARY, "--events", "events.txt", "a.scr"}, "player");
  unsetenv("SDL_AUDIODRIVER");
  ASSERT_GT(player, 0);
  Pause(700);
  EXPECT_FALSE(HasAudioThread(player)) << "no device before the first tone";
  EXPECT_TRUE(WaitFor([&] { return HasAudioThread(player); }, std::chrono::seconds(5)))
      << "the tone opens it";
  EXPECT_TRUE(WaitFor([&] { return !HasAudioThread(player); }, std::chrono::seconds(5)))
      << "silence closes it";
  int status = 0;
  EXPECT_TRUE(WaitFor([&] { return ::waitpid(player, &status, WNOHANG) == player; }));
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << ReadFile(dir / "player.err");
}

}  // namespace
}  // namespace kelpy::testing
