// kelpy-scramble: writes a screen or Live Text file in the scrambled form the player reads, or turns a
// scrambled file back into plain text. INPUT is never changed; OUTPUT is written whole to a new file
// beside it, which then takes its place, so OUTPUT may be INPUT.
//
// Both forms begin with the marker 0xD1 0xD3, then every byte of the plain text through ScrambleByte,
// CR and LF stored as themselves. The screen form puts a CR after the marker, which sets the marker on
// a line of its own that the screen script takes as a comment. The Live Text form (--livetext) has the
// text right after the marker: the viewer never shows the marker's two bytes, and the text's first
// line stays the first line shown.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/scramble.h"
#include "host/file_rewrite.h"
#include "host/regular_file.h"

namespace {

namespace fs = std::filesystem;

constexpr char kCR = '\r';

constexpr const char* kUsage =
    "usage: kelpy-scramble [--plain] [--livetext] INPUT OUTPUT\n"
    "       kelpy-scramble --help | --version\n"
    "  writes INPUT in the scrambled form to OUTPUT (which may be INPUT);\n"
    "  --plain turns a scrambled INPUT back into plain text;\n"
    "  --livetext uses the Live Text form (no line break after the marker)\n";

struct Failure {
  std::string message;
};

// Far beyond any screen or Live Text file; the whole text and its converted form are held at once.
constexpr std::size_t kInputMax = std::size_t{256} << 20;

std::optional<std::string> ReadWhole(const std::string& path, std::string& reason) {
  const auto bytes = kelpy::host::ReadWholeRegularFile(path, kInputMax, reason);
  if (!bytes) return std::nullopt;
  return std::string(bytes->begin(), bytes->end());
}

std::optional<Failure> Scramble(std::string_view plain, bool livetext, std::string& out) {
  if (kelpy::StartsWithScrambleMarker(plain.data(), plain.size())) return Failure{"is already scrambled"};
  if (plain.find('\0') != std::string_view::npos)
    return Failure{"holds a NUL byte, which the scrambled form cannot carry"};
  out = kelpy::Scrambled(plain);
  if (!livetext) out.insert(kelpy::kScrambleMarkerSize, 1, kCR);
  return std::nullopt;
}

std::optional<Failure> Unscramble(std::string_view stored, bool livetext, std::string& out) {
  if (!kelpy::StartsWithScrambleMarker(stored.data(), stored.size())) return Failure{"is not scrambled"};
  stored.remove_prefix(kelpy::kScrambleMarkerSize);
  if (!livetext && !stored.empty() && stored.front() == kCR) stored.remove_prefix(1);
  out.clear();
  for (char c : stored) out.push_back(static_cast<char>(kelpy::UnscrambleChar(static_cast<uint8_t>(c))));
  return std::nullopt;
}

// Only a regular file that may be written is replaced: a FIFO or a device is no file to rename over,
// and a read-only file is left alone, as the player leaves a read-only "resume".
std::optional<Failure> Replaceable(const fs::path& path) {
  struct stat info {};
  if (stat(path.c_str(), &info) != 0) return std::nullopt;
  if (!S_ISREG(info.st_mode)) return Failure{"is not a regular file; it is left alone"};
  if ((info.st_mode & 0222) == 0 || access(path.c_str(), W_OK) != 0)
    return Failure{"is read-only; it is left alone"};
  return std::nullopt;
}

// OUTPUT rewritten as the player rewrites "resume": a new file beside it, synced, then renamed over it.
std::optional<Failure> Replace(const fs::path& path, std::string_view bytes) {
  if (auto refused = Replaceable(path)) return refused;
  int error = 0;
  kelpy::host::FileRewrite rewrite = kelpy::host::FileRewrite::Start(path.string(), error);
  if (!rewrite.IsOpen() || !rewrite.Write(bytes, error))
    return Failure{std::string("cannot be written: ") + std::strerror(error)};
  if (!rewrite.Finish()) return Failure{std::string("cannot be replaced: ") + std::strerror(errno)};
  return std::nullopt;
}

[[noreturn]] void UsageError(const std::string& message) {
  std::fprintf(stderr, "kelpy-scramble: %s\nTry 'kelpy-scramble --help' for more information.\n",
               message.c_str());
  std::exit(2);
}

void Fail(const std::string& file, const Failure& failure) {
  std::fprintf(stderr, "kelpy-scramble: %s %s\n", file.c_str(), failure.message.c_str());
  std::exit(1);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool to_plain = false;
  bool livetext = false;
  bool options_done = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (options_done || !arg.starts_with("-") || arg == "-") {
      files.emplace_back(arg);
    } else if (arg == "--") {
      options_done = true;
    } else if (arg == "--plain") {
      to_plain = true;
    } else if (arg == "--livetext") {
      livetext = true;
    } else if (arg == "--help" || arg == "-h") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg == "--version") {
      std::printf("kelpy-scramble %s\n", KELPY_VERSION);
      return 0;
    } else {
      UsageError("unknown option " + std::string(arg));
    }
  }
  if (files.size() != 2) UsageError("needs an INPUT and an OUTPUT file");
  const std::string& input = files[0];
  const std::string& output = files[1];
  std::string reason;
  const std::optional<std::string> bytes = ReadWhole(input, reason);
  if (!bytes) Fail(input, Failure{reason});
  std::string converted;
  if (auto failure =
          to_plain ? Unscramble(*bytes, livetext, converted) : Scramble(*bytes, livetext, converted))
    Fail(input, *failure);
  if (auto failure = Replace(output, converted)) Fail(output, *failure);
  return 0;
}
