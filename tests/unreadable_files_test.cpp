// Names that lead to something other than a regular file (a directory, a FIFO, a device, a link to
// one) are files that cannot be opened, wherever the player meets them; each run still ends, through
// shutdown with exit 0.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// One table drives a single test: each case fills a directory, gives the player its arguments and
// events, and says whether the last picture must still hold the square. The loop plays the cases
// headless one after another, and a case that fails does not stop those after it. The probe point
// is the middle of the square that the scripts fill from (100, 100) to (200, 200), so both must
// move together.
constexpr int kProbeX = 150, kProbeY = 150;

// The bad line, then a square in colour 4 that shows the screen went on.
std::string ScreenWith(const std::string& line) {
  // The bad line comes first, so colour 4 at the probe point proves that the script got past it.
  return ScreenFile({line, "O4", "RF100 100 200 200"});
}

void Fifo(const fs::path& path) {
  // ASSERT returns from this helper alone: the failure is recorded, but the calling case carries
  // on and still runs the player.
  ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0) << path;
}

TEST(UnreadableFiles, AreNotOpenedAndTheRunEndsWell) {
  using Make = std::function<void(const fs::path&)>;
  // A playable list for the resume and goto cases, so that the file under test is the one odd file
  // in the directory.
  const Make kScreenAndList = [](const fs::path& dir) {
    WriteFile(dir / "S1.SCR", ScreenWith("P1 1"));
    WriteFile(dir / "show.cfg", "S1.SCR\r\n");
  };
  const struct Case {
    const char* what;
    Make make;
    std::vector<std::string> args;
    std::string events;
    // False leaves the last picture unchecked; it does not claim that the square is absent.
    bool square_shown;
  } cases[] = {
      {"a picture line naming the current directory",
       [](const fs::path& dir) { WriteFile(dir / "a.scr", ScreenWith("H .")); },
       {"a.scr"},
       "",
       true},
      {"a program line naming a directory as a picture",
       [](const fs::path& dir) {
         fs::create_directory(dir / "dir.pcx");
         WriteFile(dir / "a.scr", ScreenWith("s dir.pcx"));
       },
       {"a.scr"},
       "",
       true},
      {"a list entry naming a directory",
       [](const fs::path& dir) {
         // The list spells this name in lower case, so the case also depends on a lookup that
         // ignores case.
         fs::create_directory(dir / "DIR.PCX");
         WriteFile(dir / "show.cfg", "dir.pcx\r\n");
       },
       {"show.cfg"},
       Paced("key q\nkey y\n"),
       false},
      {"the first argument naming a directory as a picture",
       [](const fs::path& dir) { fs::create_directory(dir / "dir.pcx"); },
       {"dir.pcx"},
       "",
       false},
      {"a PCX picture that is a link to an endless device",
       [](const fs::path& dir) {
         fs::create_symlink("/dev/zero", dir / "Z.PCX");
         WriteFile(dir / "a.scr", ScreenWith("H z.pcx"));
       },
       {"a.scr"},
       "",
       true},
      {"a GIF picture that is a link to an endless device",
       [](const fs::path& dir) {
         fs::create_symlink("/dev/urandom", dir / "R.GIF");
         WriteFile(dir / "a.scr", ScreenWith("H r.gif"));
       },
       {"a.scr"},
       "",
       true},
      {"a picture that is a FIFO",
       [](const fs::path& dir) {
         // Opening a FIFO for reading normally waits for a writer, and none ever comes here.
         Fifo(dir / "PIC.PCX");
         WriteFile(dir / "a.scr", ScreenWith("H pic.pcx"));
       },
       {"a.scr"},
       "",
       true},
      {"a font file that is a FIFO",
       [](const fs::path& dir) {
         Fifo(dir / "PIPE.QFN");
         // The text line has to follow the font line, so the square is spelled out here instead of
         // coming from ScreenWith.
         WriteFile(dir / "a.scr", ScreenFile({"ti10 10 PIPE", "Hello", "O4", "RF100 100 200 200"}));
       },
       {"a.scr"},
       "",
       true},
      {"a list file that is a FIFO",
       [](const fs::path& dir) { Fifo(dir / "show.cfg"); },
       {"show.cfg"},
       "",
       false},
      {"a list file that is a link to an endless device",
       [](const fs::path& dir) { fs::create_symlink("/dev/zero", dir / "show.cfg"); },
       {"show.cfg"},
       "",
       false},
      {"a resume file that is a FIFO, on Res",
       [&](const fs::path& dir) {
         kScreenAndList(dir);
         Fifo(dir / "resume");
       },
       {"show.cfg"},
       Paced("key r\n"),
       false},
      {"a resume file that is a link to an endless device, on Res",
       [&](const fs::path& dir) {
         kScreenAndList(dir);
         fs::create_symlink("/dev/zero", dir / "resume");
       },
       {"show.cfg"},
       Paced("key r\nkey q\nkey y\n"),
       false},
      {"a goto file that is a FIFO, on Goto",
       [&](const fs::path& dir) {
         kScreenAndList(dir);
         Fifo(dir / "goto");
       },
       {"show.cfg"},
       Paced("key g\nkey Esc\n"),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Cases reuse names for different kinds of file (show.cfg is a text file, a FIFO and a link),
    // so leftovers from an earlier case would break the next one.
    const auto dir = TestDir();
    c.make(dir);
    std::vector<std::string> args = {"--screenshot", "end.png"};
    args.insert(args.end(), c.args.begin(), c.args.end());
    // A run that blocks or loops is killed by Run, and fails.
    const auto run = RunHeadless(dir, c.events, args);
    EXPECT_EQ(run.exit_code, 0) << run.err;
    // A failed run may leave no end.png, and its exit code is already reported.
    if (c.square_shown && run.exit_code == 0) {
      EXPECT_EQ(ReadSnapshot(dir / "end.png").At(kProbeX, kProbeY), 4);
    }
  }
}

}  // namespace
}  // namespace kelpy::testing
