// Helpers for tests that run the player as a user would: headless, driven by an event script, and
// judged by the colour indices of its snapshots.
#pragma once

#include <cstdint>
#include <filesystem>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::testing {

struct RunResult {
  int exit_code = -1;
  std::string out;
  std::string err;
};

// A fresh empty directory under the build tree, named after the running test; with a `part`, a second
// one beside it, which the runs in the test's own directory leave alone.
std::filesystem::path TestDir(std::string_view part = {});
void WriteFile(const std::filesystem::path& path, std::string_view bytes);
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
std::string ReadFile(const std::filesystem::path& path);
// A copy of the built demo in TestDir(part), without a "resume", so that a run's files stay there.
std::filesystem::path DemoCopy(std::string_view part = {});
// The lines of `text`: its line feeds.
int LineCount(std::string_view text);

// Screen file text: the lines, each ended by CR LF as the screen files of the old machines were.
std::string ScreenFile(std::initializer_list<std::string> lines);

// Runs `program` with `args` in `dir`, capturing its output.
RunResult Run(const std::string& program, const std::vector<std::string>& args,
              const std::filesystem::path& dir);
// Runs the player in `dir` with `--headless`, the events written to `events.txt` and the given
// options and arguments after them.
RunResult RunHeadless(const std::filesystem::path& dir, std::string_view events,
                      const std::vector<std::string>& args);

// Scripted keys wait for the player by themselves, so a script needs no pauses; Paced() still spaces
// one out like a person at the keys: `ms` milliseconds before every event and after the last, and
// `type TEXT` as one key per character.
std::string Paced(std::string_view events, int ms = 40);

struct Snapshot;

// A single screen played headless: the directory it ran in and how the run went.
struct Played {
  std::filesystem::path dir;
  RunResult run;
  Snapshot Snap(const char* name = "end.png") const;
};
// Plays `screen` as the single screen "screen.scr" with the events and options and a final screenshot
// "end.png", in `dir` or, when that is empty, a fresh test directory. The run is expected to exit with 0.
Played PlayScreen(std::string_view screen, std::string_view events = "",
                  std::vector<std::string> options = {}, std::filesystem::path dir = {});

struct Snapshot {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;    // colour indices
  std::vector<uint32_t> palette;  // 0xRRGGBB per index
  double pixel_aspect = 1.0;      // from pHYs: height of a pixel over its width
  uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
  // How many pixels of the rectangle (inclusive bounds) hold `index`.
  int Count(int x1, int y1, int x2, int y2, uint8_t index) const;
};
// Reads a paletted PNG; fails the current test when it cannot.
Snapshot ReadSnapshot(const std::filesystem::path& path);

}  // namespace kelpy::testing
