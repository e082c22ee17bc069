// kelpy's command line: our own options first, then the player's two arguments and its start-up.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <string_view>

#include "check/check.h"
#include "control/startup.h"
#include "gfx/gfx.h"
#include "host/demo_place.h"
#include "host/host.h"
#include "host/output_file.h"
#include "host/printer.h"
#include "navigation/presentation.h"

namespace {

// The default display named here is set separately, as the first value of display in main, so a
// change of default has to be made in both places.
constexpr const char* kUsage =
    "usage: kelpy [OPTIONS] [FIRST [SECOND]]\n"
    "  FIRST   a list file (.cfg) or a single screen file; default kelpy.cfg\n"
    "  SECOND  the goto screen file; default goto\n"
    "options:\n"
    "  --headless            no window and no sound device; virtual clock\n"
    "  --events FILE         scripted input\n"
    "  --screenshot FILE     PNG of the screen at the end of the run\n"
    "  --display ADAPTER     svga, vga, ega, cga or hercules (default svga)\n"
    "  --no-mouse            no mouse driver: the pointer is a software arrow\n"
    "  --audio-out FILE      the speaker's sound as a WAV file\n"
    "  --record FILE         what the display shows: FILE.gif an animated GIF, FILE.mp4 or FILE.webm\n"
    "                        a video with the speaker's sound, FILE.mkv a lossless video\n"
    "  --record-scale N      a video's picture as N times the canvas (default: at least 720 lines)\n"
    "  --print-to FILE       print into this file instead of the default print queue\n"
    "  --scale N             window size as a multiple of the picture\n"
    "  --fullscreen          start in fullscreen (Alt+Enter or F11 toggles)\n"
    "  --no-aspect           square pixels instead of a 4:3 picture\n"
    "  --integer-scale       whole-number scales only\n"
    "  --max-time MS         headless: end the run when the player's clock passes MS (default 3600000)\n"
    "  --verbose             say on stderr which files the player looked for and did not find\n"
    "  --check               read the presentation without showing it and report what is broken\n"
    "  --demo                play the demo presentation that comes with kelpy\n"
    "  -h, --help, --version\n"
    "  --                    ends the options (for a FIRST that begins with -)\n"
    "keys of the window, never passed to the presentation:\n"
    "  Alt+Enter, F11        fullscreen on and off\n"
    "  Ctrl+F5               screenshot kelpy-YYYYMMDD-HHMMSS.png in the starting directory\n"
    "  Pause, Alt+Pause      stop the player's clock and sound; again to go on\n"
    "  Ctrl+F8               mute and unmute\n";

// What is wrong, and where to read more: the whole usage would bury the one line that matters.
[[noreturn]] void UsageError(const std::string& message) {
  // Status 2 stands for a command line that cannot be used, and OutputError ends with it too. main
  // returns 1 when the demo list is not found or the host does not start.
  std::fprintf(stderr, "kelpy: %s\nTry 'kelpy --help' for more information.\n", message.c_str());
  std::exit(2);
}

// Names match exactly and in lower case, so "VGA" is unknown. On false, display keeps the value it
// had, and main turns the result into a usage error.
bool ParseDisplay(std::string_view name, kelpy::Display& display) {
  if (name == "svga")
    display = kelpy::Display::Svga;
  else if (name == "vga")
    display = kelpy::Display::Vga;
  else if (name == "ega")
    display = kelpy::Display::Ega;
  else if (name == "cga")
    display = kelpy::Display::Cga;
  else if (name == "hercules")
    display = kelpy::Display::Hercules;
  else
    return false;
  return true;
}

// Serves both --record-scale and --scale. The caller's value is written only on success.
bool ParseScale(const std::string& text, int& scale) {
  char* end = nullptr;
  const long value = std::strtol(text.c_str(), &end, 10);
  // The whole text has to be a number: "12x" stops at the x and "2.5" at the point, so *end is not
  // the terminator and both are refused. A number too large for long comes back as the largest
  // long and fails the upper limit.
  if (text.empty() || *end != '\0' || value < 1 || value > 16) return false;
  scale = static_cast<int>(value);
  return true;
}

// An output file that cannot be made is found out before the run starts: one line, the file and why.
[[noreturn]] void OutputError(const std::string& what, const std::string& reason) {
  std::fprintf(stderr, "kelpy: %s: %s\n", what.c_str(), reason.c_str());
  std::exit(2);
}

// Runs while the options are still being read, so the path is tested as typed, relative to the
// starting directory. A failure ends the program before the later options are looked at.
void CheckOutputFile(const std::string& option, const std::string& path) {
  std::string reason;
  if (!kelpy::host::CanMakeOutputFile(path, reason)) OutputError(option + " " + path, reason);
}

bool ParseMaxTime(const std::string& text, uint32_t& ms) {
  char* end = nullptr;
  const unsigned long long value = std::strtoull(text.c_str(), &end, 10);
  // empty() has to come first: front() needs a character, and strtoull would read "" as a valid 0.
  // The minus sign is refused because strtoull negates in unsigned arithmetic, where
  // "-18446744073709551615" would become 1. The highest value accepted is 4294967294; text too
  // large for the type comes back as its maximum and fails the same limit.
  if (text.empty() || text.front() == '-' || *end != '\0' || value >= std::numeric_limits<uint32_t>::max())
    return false;
  ms = static_cast<uint32_t>(value);
  return true;
}

// Our own options name files relative to where kelpy was started; the player may change directory.
void MakeAbsolute(std::string& path) {
  // An empty path means the option was not given and has to stay empty: absolute() could turn it
  // into a directory, and main tests options.record for emptiness to see whether a recording was
  // asked for.
  if (path.empty()) return;
  std::error_code ec;
  const auto absolute = std::filesystem::absolute(path, ec);
  // If the current directory cannot be found, the path stays as typed.
  if (!ec) path = absolute.string();
}

}  // namespace

int main(int argc, char** argv) {
  kelpy::host::Options options;
  kelpy::Display display = kelpy::Display::Svga;
  bool check = false;
  bool demo = false;
  int i = 1;
  // Moves i on to the value, so the loop's own ++i then steps past it. The next argument is taken
  // whatever it looks like: "--events --headless" names a file called "--headless".
  auto value_of = [&](const std::string& option) -> std::string {
    if (i + 1 >= argc) UsageError(option + " needs a value");
    return argv[++i];
  };
  // Options are handled in the order given, and i is left at the first argument that is not one. A
  // repeated value option overwrites the earlier value.
  for (; i < argc; ++i) {
    const std::string arg = argv[i];
    // The extra step is needed because break skips the loop's ++i; without it "--" itself would
    // become FIRST.
    if (arg == "--") {
      ++i;
      break;
    }
    // A lone "-" counts as a file name. The first such argument ends the options for good: in
    // "kelpy a.cfg --check" the second word is taken as SECOND.
    if (arg.size() < 2 || arg.front() != '-') break;
    // Answers at once, so a faulty option before it is still reported and anything after it is
    // never read.
    if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("kelpy %s\n", KELPY_VERSION);
      return 0;
    } else if (arg == "--headless") {
      options.headless = true;
    } else if (arg == "--events") {
      options.events_file = value_of(arg);
    } else if (arg == "--screenshot") {
      options.screenshot = value_of(arg);
      CheckOutputFile(arg, options.screenshot);
    } else if (arg == "--display") {
      const std::string name = value_of(arg);
      if (!ParseDisplay(name, display)) UsageError("unknown display '" + name + "'");
    } else if (arg == "--no-mouse") {
      options.no_mouse = true;
    } else if (arg == "--audio-out") {
      options.audio_out = value_of(arg);
      CheckOutputFile(arg, options.audio_out);
    } else if (arg == "--record") {
      options.record = value_of(arg);
      CheckOutputFile(arg, options.record);
    } else if (arg == "--record-scale") {
      const std::string text = value_of(arg);
      if (!ParseScale(text, options.record_scale))
        UsageError("--record-scale takes a whole number from 1 to 16");
    } else if (arg == "--print-to") {
      // Unlike the other output files, this one is handed to the printer code here, during parsing
      // and before the path is made absolute.
      options.print_to = value_of(arg);
      std::string reason;
      if (!kelpy::host::UsePrinterFile(options.print_to, reason))
        OutputError(arg + " " + options.print_to, reason);
    } else if (arg == "--scale") {
      const std::string text = value_of(arg);
      if (!ParseScale(text, options.scale)) UsageError("--scale takes a whole number from 1 to 16");
    } else if (arg == "--fullscreen") {
      options.fullscreen = true;
    } else if (arg == "--no-aspect") {
      options.no_aspect = true;
    } else if (arg == "--integer-scale") {
      options.integer_scale = true;
    } else if (arg == "--check") {
      check = true;
    } else if (arg == "--demo") {
      demo = true;
    } else if (arg == "--max-time") {
      const std::string text = value_of(arg);
      if (!ParseMaxTime(text, options.max_time_ms))
        UsageError("--max-time takes a whole number of milliseconds below 4294967295");
    } else if (arg == "--verbose") {
      options.verbose = true;
    } else {
      UsageError("unknown option " + arg);
    }
  }
  if (demo) {
    // i already stands behind the options, so anything left over is a FIRST or SECOND that would
    // compete with the demo's own list.
    if (i < argc) UsageError("--demo plays the demo; it takes no FIRST or SECOND");
    const std::optional<std::string> list = kelpy::host::DemoListFile();
    if (!list) {
      std::fprintf(stderr, "kelpy: the demo presentation is not installed beside this program\n");
      return 1;
    }
    kelpy::FirstArgument = *list;
  }
  if (i < argc) kelpy::FirstArgument = argv[i++];
  std::optional<std::string> second;
  // One assignment fills both: GotoScreenFile for the player, and second for the check. Without a
  // SECOND, second stays empty, so the check can tell a named goto file from the default one.
  if (i < argc) second = kelpy::GotoScreenFile = argv[i++];
  kelpy::GfxSetDisplay(display);
  // The check runs before the host is started, so no player comes up, and its result is the exit
  // status. Output files named among the options have already been tested by then.
  if (check) return kelpy::CheckPresentation(kelpy::FirstArgument, second);
  // Has to be done before the player runs, since a later change of directory would alter what a
  // relative path means. FIRST and SECOND are not in the list and stay as typed.
  for (std::string* path :
       {&options.events_file, &options.screenshot, &options.audio_out, &options.print_to, &options.record})
    MakeAbsolute(*path);

  std::string error;
  // Tested before Start, so a recording that cannot be made ends the run with status 2 before the
  // host comes up.
  if (!options.record.empty() && !kelpy::host::RecordingPossible(options.record, error)) {
    std::fprintf(stderr, "kelpy: %s\n", error.c_str());
    return 2;
  }
  if (!kelpy::host::Start(options, error)) {
    std::fprintf(stderr, "kelpy: %s\n", error.c_str());
    return 1;
  }
  // The display chosen with GfxSetDisplay and a started host both come before this call, and the
  // player runs last.
  kelpy::GfxInit();
  kelpy::RunPlayer();
}
