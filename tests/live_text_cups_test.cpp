// Printing from the Live Text window through a real print server: the test starts a scheduler of its
// own with its own configuration and socket, and a raw queue whose device is a backend of the test's
// that appends what it is given to a file. The scheduler is stopped when the test ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "support/run.h"

extern char** environ;

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

constexpr const char* kScheduler = "/usr/sbin/cupsd";
constexpr const char* kSystemDaemons = "/usr/lib/cups/daemon";
constexpr const char* kQueue = "kelpy-test";
constexpr auto kPatience = std::chrono::seconds(20);

// Appends the job to the file its device names and its title to "titles" beside it, and says the paper ran
// out once a file "no-paper" stands beside it, or reports the state a file "report" beside it holds; with no
// arguments it lists the device it offers.
constexpr const char* kBackend = R"sh(#!/bin/sh
if [ $# -eq 0 ]; then echo 'direct kelpytest "Unknown" "kelpy test device"'; exit 0; fi
out="${DEVICE_URI#kelpytest:}"
echo "$3" >> "$(dirname "$out")/titles"
if [ -n "$6" ]; then cat "$6" >> "$out"; else cat >> "$out"; fi
if [ -e "$(dirname "$out")/no-paper" ]; then echo "STATE: +media-empty-error" >&2; fi
if [ -e "$(dirname "$out")/report" ]; then echo "STATE: $(cat "$(dirname "$out")/report")" >&2; fi
)sh";

// The scheduler goes when the test's process goes, even when a crash skips the test's own stop.
pid_t SpawnScheduler(const std::vector<std::string>& args) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(1);
    execv(argv[0], argv.data());
    _exit(127);
  }
  return pid;
}

pid_t Spawn(const std::vector<std::string>& args, bool quiet) {
  std::vector<char*> argv;
  for (const std::string& arg : args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = -1;
  if (posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0) pid = -1;
  posix_spawn_file_actions_destroy(&actions);
  return pid;
}

int RunTool(const std::vector<std::string>& args) {
  const pid_t pid = Spawn(args, true);
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

template <typename Done>
bool WaitFor(Done done) {
  const auto until = std::chrono::steady_clock::now() + kPatience;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
  return true;
}

class PrintServer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!KELPY_HAS_PRINT) GTEST_SKIP() << "this build has no printing to a queue";
    ASSERT_EQ(geteuid(), 0u) << "the print server test must run as root, which it needs to start a scheduler";
    ASSERT_TRUE(fs::exists(kScheduler))
        << "no " << kScheduler << ": install the cups package (scripts/setup.sh)";
    ASSERT_TRUE(fs::exists(kSystemDaemons)) << "no " << kSystemDaemons;
    // A short path: the socket's name must fit a Unix socket address.
    char name[] = "/tmp/kelpy-cups-XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    for (const char* sub : {"conf", "spool", "cache", "state", "tmp", "bin/backend"})
      fs::create_directories(root_ / sub);
    fs::permissions(root_, fs::perms(0755));
    WriteFile(root_ / "bin/backend/kelpytest", kBackend);
    fs::permissions(root_ / "bin/backend/kelpytest", fs::perms(0700));
    fs::create_directory_symlink(kSystemDaemons, root_ / "bin/daemon");
    socket_ = (root_ / "cups.sock").string();
    WriteFile(root_ / "cupsd.conf",
              "Listen " + socket_ +
                  "\nLogLevel warn\nDefaultAuthType None\nWebInterface No\nBrowsing Off\n"
                  "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                  "<Policy default>\n  <Limit All>\n    AuthType None\n"
                  "    Order deny,allow\n    Allow all\n  </Limit>\n</Policy>\n");
    const std::string dir = root_.string();
    WriteFile(root_ / "cups-files.conf",
              "User lp\nGroup lp\nSystemGroup lpadmin\nServerRoot " + dir + "/conf\nRequestRoot " + dir +
                  "/spool\nCacheDir " + dir + "/cache\nStateDir " + dir + "/state\nTempDir " + dir +
                  "/tmp\nServerBin " + dir + "/bin\nAccessLog " + dir + "/access_log\nErrorLog " + dir +
                  "/error_log\nPageLog " + dir + "/page_log\n");
    scheduler_ =
        SpawnScheduler({kScheduler, "-f", "-c", dir + "/cupsd.conf", "-s", dir + "/cups-files.conf"});
    ASSERT_GT(scheduler_, 0) << "cupsd did not start";
    setenv("CUPS_SERVER", socket_.c_str(), 1);
    device_ = root_ / "device.out";
    // The first request that the scheduler answers makes the queue.
    ASSERT_TRUE(WaitFor([&] {
      return RunTool({"/usr/sbin/lpadmin", "-p", kQueue, "-E", "-v", "kelpytest:" + device_.string(), "-m",
                      "raw"}) == 0;
    })) << "cupsd does not answer";
    ASSERT_EQ(RunTool({"/usr/sbin/lpadmin", "-d", kQueue}), 0);
  }

  void TearDown() override {
    if (scheduler_ > 0) {
      kill(scheduler_, SIGTERM);
      waitpid(scheduler_, nullptr, 0);
    }
    unsetenv("CUPS_SERVER");
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  fs::path root_;
  fs::path device_;
  std::string socket_;
  pid_t scheduler_ = -1;
};

const std::string kText =
    std::string("A lighthouse on the point\r\n") + std::string(130, 'w') + "\r\n\r\nend\r\n";
const std::string kPrinted = "        A lighthouse on the point\r\n        " + std::string(112, 'w') +
                             "\r\n        \r\n        end\r\n";

std::string ViewerScreen() {
  return ScreenFile({"O1", "RF10 10 320 110", "O14", "tv20 20 300 100 DEFAULT", "10 notes.txt"});
}

// The message box of two lines of at most 20 characters, centred in mode 16.
constexpr int kBoxLeft = 319 - 80 - 8, kBoxRight = kBoxLeft + 160 + 15, kBoxTop = 174 - 15 - 8;
constexpr uint8_t kFace = 3;

// The first line of the box as the ROM font draws it, centred on the box.
Snapshot MessageLine(const std::string& text) {
  const fs::path dir = TestDir("message");
  const int y = kBoxTop + 6;
  const int x = kBoxLeft + 8 + 80 - 4 * static_cast<int>(text.size());
  const Played played = PlayScreen(
      ScreenFile({"O3",
                  "RF" + std::to_string(kBoxLeft) + " " + std::to_string(y) + " " +
                      std::to_string(kBoxRight) + " " + std::to_string(y + 14),
                  "O0", "te" + std::to_string(x) + " " + std::to_string(y) + " DEFAULT", text, "~"}),
      "", {}, dir);
  return played.Snap();
}

// The text pixels of the box's first line, from its first text column to its last.
std::vector<std::string> LineShape(const Snapshot& shot) {
  if (shot.pixels.empty()) return {};
  const int y = kBoxTop + 6;
  std::vector<std::string> rows;
  for (int row = y; row < y + 14; ++row) {
    std::string mask;
    for (int x = kBoxLeft + 6; x <= kBoxRight - 6; ++x) mask += shot.At(x, row) == 0 ? '#' : '.';
    rows.push_back(mask);
  }
  std::size_t first = std::string::npos;
  std::size_t last = 0;
  for (const std::string& mask : rows) {
    first = std::min(first, mask.find('#'));
    if (mask.find('#') != std::string::npos) last = std::max(last, mask.rfind('#'));
  }
  if (first == std::string::npos) return {};
  for (std::string& mask : rows) mask = mask.substr(first, last - first + 1);
  return rows;
}

// `text` is one line, ended by a line feed, that matches `pattern`.
bool OneLineLike(const std::string& text, const std::string& pattern) {
  return !text.empty() && text.back() == '\n' && text.find('\n') == text.size() - 1 &&
         std::regex_match(text.substr(0, text.size() - 1), std::regex(pattern));
}

bool SameLine(const Snapshot& a, const Snapshot& b) {
  const std::vector<std::string> shape = LineShape(a);
  return !shape.empty() && shape == LineShape(b);
}

TEST_F(PrintServer, PrintsOneJobOfThePrintedLayoutAndRefusesAStoppedQueue) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kText);
  const Played printed = PlayScreen(ViewerScreen(), Paced("key p\nkey y"), {}, dir);
  ASSERT_TRUE(WaitFor([&] { return fs::exists(device_) && fs::file_size(device_) >= kPrinted.size(); }))
      << "nothing reached the device";
  EXPECT_EQ(ReadFile(device_), kPrinted);
  EXPECT_EQ(ReadFile(root_ / "titles"), "notes.txt\n") << "one job, titled with the file's name";
  EXPECT_TRUE(OneLineLike(printed.run.err, "kelpy: printed notes.txt to queue kelpy-test, job [0-9]+"))
      << printed.run.err;

  ASSERT_EQ(RunTool({"/usr/sbin/cupsdisable", kQueue}), 0);
  const Played stopped = PlayScreen(ViewerScreen(), Paced("key p\nkey y\nsnap problem.png"), {}, dir);
  EXPECT_EQ(stopped.run.err, "kelpy: cannot print: queue kelpy-test is stopped\n");
  const Snapshot problem = stopped.Snap("problem.png");
  EXPECT_EQ(problem.At(kBoxLeft + 1, kBoxTop + 1), kFace) << "a message box";
  const Snapshot expected = MessageLine("Problem with printer");
  EXPECT_TRUE(SameLine(problem, expected)) << "it says \"Problem with printer\"";
  EXPECT_FALSE(SameLine(problem, MessageLine("Printer out of paper")));
  EXPECT_EQ(ReadFile(device_), kPrinted) << "nothing more printed";
}

TEST_F(PrintServer, APrinterOutOfPaperSaysSoAndPrintsNothing) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kText);
  WriteFile(root_ / "no-paper", "");
  PlayScreen(ViewerScreen(), Paced("key p\nkey y"), {}, dir);
  ASSERT_TRUE(WaitFor([&] {
    return RunTool({"/bin/sh", "-c", "lpstat -l -p | grep -q media-empty"}) == 0;
  })) << "the backend's report of the paper did not reach the queue";
  const std::string printed = ReadFile(device_);
  const Played played = PlayScreen(ViewerScreen(), Paced("key p\nkey y\nsnap paper.png"), {}, dir);
  const Snapshot paper = played.Snap("paper.png");
  EXPECT_TRUE(SameLine(paper, MessageLine("Printer out of paper")));
  EXPECT_EQ(played.run.err, "kelpy: cannot print: queue kelpy-test is out of paper\n");
  EXPECT_EQ(ReadFile(device_), printed);
}

// Each state the queue can report, as the printer's answer: only the paper's reasons, whichever of the
// queue's reasons they stand among, are "Printer out of paper"; a queue that takes no jobs is a problem
// with the printer; other reasons leave it printing.
struct PrinterState {
  const char* what;
  const char* reported;  // what the device reports after a job, empty for none
  const char* tool;      // a command that sets the queue's state, or nullptr
  const char* box;       // the message box's first line, or nullptr when the text prints
  const char* said;      // the stderr line's pattern
};

void PrintTo(const PrinterState& state, std::ostream* out) {
  *out << state.what;
}

class PrinterStates : public PrintServer, public ::testing::WithParamInterface<PrinterState> {};

TEST_P(PrinterStates, EachIsTheAnswerThePrinterGives) {
  const PrinterState& c = GetParam();
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kText);
  if (*c.reported) {
    WriteFile(root_ / "report", std::string("+") + c.reported);
    PlayScreen(ViewerScreen(), Paced("key p\nkey y"), {}, dir);
    const std::string last = std::string(c.reported).substr(std::string(c.reported).rfind(',') + 1);
    ASSERT_TRUE(WaitFor([&] {
      return RunTool({"/bin/sh", "-c", "lpstat -l -p | grep -q -- " + last}) == 0;
    })) << "the backend's report did not reach the queue: "
        << (RunTool({"/bin/sh", "-c", "lpstat -l -p > " + (root_ / "lpstat").string() + " 2>&1"}),
            ReadFile(root_ / "lpstat"));
  }
  if (c.tool) {
    ASSERT_EQ(RunTool({"/bin/sh", "-c", c.tool}), 0);
  }
  const std::string before = fs::exists(device_) ? ReadFile(device_) : "";
  const Played played = PlayScreen(ViewerScreen(), Paced("key p\nkey y\nsnap answer.png"), {}, dir);
  EXPECT_TRUE(OneLineLike(played.run.err, c.said)) << played.run.err;
  const Snapshot answer = played.Snap("answer.png");
  if (c.box) {
    EXPECT_EQ(answer.At(kBoxLeft + 1, kBoxTop + 1), kFace) << "a message box";
    EXPECT_TRUE(SameLine(answer, MessageLine(c.box))) << c.box;
    EXPECT_EQ(fs::exists(device_) ? ReadFile(device_) : "", before) << "nothing more printed";
  } else {
    EXPECT_NE(answer.At(kBoxLeft + 1, kBoxTop + 1), kFace) << "no message box";
    EXPECT_TRUE(WaitFor([&] { return fs::exists(device_) && ReadFile(device_) == before + kPrinted; }))
        << "the text printed once more";
  }
}

INSTANTIATE_TEST_SUITE_P(
    Queue, PrinterStates,
    ::testing::Values(
        PrinterState{"toner", "toner-low-warning", nullptr, nullptr,
                     "kelpy: printed notes.txt to queue kelpy-test, job [0-9]+"},
        PrinterState{"paper among other reasons", "toner-low-warning,media-empty-error", nullptr,
                     "Printer out of paper", "kelpy: cannot print: queue kelpy-test is out of paper"},
        PrinterState{"paper needed", "media-needed", nullptr, "Printer out of paper",
                     "kelpy: cannot print: queue kelpy-test is out of paper"},
        PrinterState{"paper empty, reported as a warning", "media-empty-warning", nullptr,
                     "Printer out of paper", "kelpy: cannot print: queue kelpy-test is out of paper"},
        PrinterState{"refusing jobs", "", "/usr/sbin/cupsreject kelpy-test", "Problem with printer",
                     "kelpy: cannot print: queue kelpy-test does not accept jobs"}),
    [](const ::testing::TestParamInfo<PrinterState>& info) {
      std::string name;
      for (const char* c = info.param.what; *c; ++c)
        if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
      return name;
    });

// No server, or a server without a default queue: a problem with the printer, and nothing printed.
TEST_F(PrintServer, NoServerOrNoDefaultQueueIsAProblemWithThePrinter) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kText);
  ASSERT_EQ(
      RunTool({"/usr/sbin/lpadmin", "-p", "other", "-E", "-v", "kelpytest:" + device_.string(), "-m", "raw"}),
      0);
  ASSERT_EQ(RunTool({"/usr/sbin/lpadmin", "-x", kQueue}), 0);
  for (const bool server : {true, false}) {
    SCOPED_TRACE(server ? "no default queue" : "no server");
    const std::string absent = (root_ / "absent.sock").string();
    if (!server) setenv("CUPS_SERVER", absent.c_str(), 1);
    const Played played = PlayScreen(ViewerScreen(), Paced("key p\nkey y\nsnap problem.png"), {}, dir);
    const Snapshot problem = played.Snap("problem.png");
    const Snapshot expected = MessageLine("Problem with printer");
    EXPECT_TRUE(SameLine(problem, expected));
    EXPECT_FALSE(fs::exists(device_));
    EXPECT_EQ(played.run.err,
              server ? "kelpy: cannot print: the print server at " + socket_ + " has no default queue\n"
                     : "kelpy: cannot print: no print server answers at " + absent + "\n");
  }
}

// A system without a usable print library: the search path's first libcups.so.2 is no library at all.
// The player goes on, the box says there is a problem, and stderr says why.
TEST(PrintLibrary, OneThatCannotBeLoadedIsAProblemWithThePrinter) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kText);
  const fs::path libraries = TestDir("libraries");
  WriteFile(libraries / "libcups.so.2", "");
  const char* old_path = std::getenv("LD_LIBRARY_PATH");
  const std::string kept = old_path ? old_path : "";
  setenv("LD_LIBRARY_PATH", (libraries.string() + (kept.empty() ? "" : ":" + kept)).c_str(), 1);
  const Played played =
      PlayScreen(ViewerScreen(), Paced("key p\nkey y\nsnap problem.png\nkey Esc\nkey Esc"), {}, dir);
  if (old_path)
    setenv("LD_LIBRARY_PATH", kept.c_str(), 1);
  else
    unsetenv("LD_LIBRARY_PATH");
  EXPECT_TRUE(SameLine(played.Snap("problem.png"), MessageLine("Problem with printer")));
  EXPECT_TRUE(OneLineLike(played.run.err,
                          "kelpy: cannot print: cannot load the print library: .*libcups\\.so\\.2: .*"))
      << played.run.err;
}

}  // namespace
}  // namespace kelpy::testing
