// kelpy-scramble: writes screen and Live Text files in the scrambled form the player reads, or turns
// scrambled files back into plain text. Each file is rewritten in place: the new contents go to a new
// file beside it, which is then renamed over the old one.
//
// The scrambled form is the marker 0xD1 0xD3 and a CR, then every byte of the plain text through
// ScrambleByte. The CR puts the marker on a line of its own, which the screen script takes as a
// comment and the Live Text viewer, which drops the marker and the CR, never shows; so the first line
// of the plain text stays a line of its own. CR and LF are stored as themselves.
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "common/scramble.h"

namespace {

constexpr char kCR = '\r';

constexpr const char* kUsage =
    "usage: kelpy-scramble [--plain] FILE...\n"
    "  writes each FILE in the scrambled form; with --plain turns scrambled FILEs back into plain text\n";

struct Failure {
  std::string message;
};

bool StartsWithMarker(std::string_view bytes) {
  return bytes.size() > 2 && static_cast<uint8_t>(bytes[0]) == kelpy::kScrambleMarker[0] &&
         static_cast<uint8_t>(bytes[1]) == kelpy::kScrambleMarker[1];
}

std::optional<std::string> ReadWhole(const std::filesystem::path& path) {
  std::error_code error;
  if (!std::filesystem::is_regular_file(path, error)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (in.bad()) return std::nullopt;
  return bytes;
}

std::optional<Failure> Scramble(std::string_view plain, std::string& out) {
  if (StartsWithMarker(plain)) return Failure{"is already scrambled"};
  if (plain.find('\0') != std::string_view::npos)
    return Failure{"holds a NUL byte, which the scrambled form cannot carry"};
  out.assign(
      {static_cast<char>(kelpy::kScrambleMarker[0]), static_cast<char>(kelpy::kScrambleMarker[1]), kCR});
  for (char c : plain) out.push_back(static_cast<char>(kelpy::ScrambleByte(static_cast<uint8_t>(c))));
  return std::nullopt;
}

std::optional<Failure> Unscramble(std::string_view stored, std::string& out) {
  if (!StartsWithMarker(stored)) return Failure{"is not scrambled"};
  stored.remove_prefix(2);
  if (!stored.empty() && stored.front() == kCR) stored.remove_prefix(1);
  out.clear();
  for (char c : stored) out.push_back(static_cast<char>(kelpy::UnscrambleByte(static_cast<uint8_t>(c))));
  return std::nullopt;
}

std::optional<Failure> Replace(const std::filesystem::path& path, std::string_view bytes) {
  std::filesystem::path temporary = path;
  temporary += ".kelpy-scramble.new";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    out.close();
    if (!out) {
      std::error_code ignored;
      std::filesystem::remove(temporary, ignored);
      return Failure{"cannot be written"};
    }
  }
  std::error_code error;
  std::filesystem::rename(temporary, path, error);
  if (error) {
    std::filesystem::remove(temporary, error);
    return Failure{"cannot be replaced"};
  }
  return std::nullopt;
}

std::optional<Failure> Convert(const std::filesystem::path& path, bool to_plain) {
  const std::optional<std::string> bytes = ReadWhole(path);
  if (!bytes) return Failure{"cannot be read"};
  std::string converted;
  if (auto failure = to_plain ? Unscramble(*bytes, converted) : Scramble(*bytes, converted)) return failure;
  return Replace(path, converted);
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files;
  bool to_plain = false;
  for (int i = 1; i < argc; ++i) {
    const std::string_view arg = argv[i];
    if (arg == "--plain") {
      to_plain = true;
    } else if (arg == "--help") {
      std::fputs(kUsage, stdout);
      return 0;
    } else if (arg.starts_with("--")) {
      std::fprintf(stderr, "kelpy-scramble: unknown option %s\n%s", argv[i], kUsage);
      return 1;
    } else {
      files.emplace_back(arg);
    }
  }
  if (files.empty()) {
    std::fprintf(stderr, "kelpy-scramble: no file given\n%s", kUsage);
    return 1;
  }
  for (const std::string& file : files) {
    if (const std::optional<Failure> failure = Convert(file, to_plain)) {
      std::fprintf(stderr, "kelpy-scramble: %s %s\n", file.c_str(), failure->message.c_str());
      return 1;
    }
  }
  return 0;
}
