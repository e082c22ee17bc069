#include "common/data_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "support/in_test_dir.h"
#include "support/os.h"
#include "support/run.h"

namespace kelpy {
namespace {

namespace fs = std::filesystem;

constexpr std::size_t kBlock = 1 << 16;  // the reads the slot makes

struct Line {
  std::string text;
  bool fed = false;
  bool operator==(const Line&) const = default;
};

// The text-line rule said plainly, a byte at a time: Ctrl-Z or the end ends the file, a CR ends a line
// and takes an LF just after it along, every other byte belongs to the line (the first `max` kept), and
// a line that holds an LF says so.
std::vector<Line> PlainLines(std::string_view bytes, std::size_t max) {
  std::vector<Line> lines;
  std::size_t at = 0;
  while (at < bytes.size() && bytes[at] != '\x1a') {
    Line line;
    while (at < bytes.size() && bytes[at] != '\x1a') {
      const char c = bytes[at++];
      if (c == '\r') {
        if (at < bytes.size() && bytes[at] == '\n') ++at;
        break;
      }
      line.fed = line.fed || c == '\n';
      if (line.text.size() < max) line.text.push_back(c);
    }
    lines.push_back(line);
  }
  return lines;
}

std::vector<Line> ReadLines(const std::string& name, std::size_t max) {
  AssignDataFile(name);
  ResetDataFile();
  EXPECT_EQ(DataFile.pending_error, 0);
  std::vector<Line> lines;
  std::string text;
  while (ReadDataLine(text, max)) lines.push_back({text, DataFile.line_fed});
  CloseDataFile();
  return lines;
}

class DataFileTest : public testing::InTestDir {};

// Lines whose ends fall anywhere against the slot's reads: a CR LF split by them, a Ctrl-Z first in a
// read, lines longer than a read, each cut where the caller says.
TEST_F(DataFileTest, LinesAreReadAsThePlainRuleSaysWhereverTheReadsFall) {
  const struct Case {
    const char* what;
    std::size_t line;  // the long line's length
    std::string end;   // what ends it
    std::size_t before = 0;
  } cases[] = {
      {"CR LF split between reads", kBlock - 1, "\r\nB\r\n"},
      {"CR LF first in the next read", kBlock, "\r\nB\r\n"},
      {"CR alone at a read's end", kBlock - 1, "\rB"},
      {"Ctrl-Z first in a read", kBlock,
       "\x1a"
       "C\r\n"},
      {"Ctrl-Z after CR LF at a read's end", kBlock - 2,
       "\r\n\x1a"
       "C\r\n"},
      {"a line of three reads", 3 * kBlock + 5, "\r\nB\r\n"},
      {"no line end", 2 * kBlock + 1, ""},
      {"after short lines", 2 * kBlock, "\r\nB\r\n", 1000},
  };
  for (const Case& c : cases) {
    std::string bytes;
    while (bytes.size() < c.before) bytes += "A.SCR\r\n";
    std::string line(c.line, 'x');
    for (std::size_t i = 0; i < line.size(); i += 1000) line[i] = '\n';
    bytes += line + c.end;
    testing::WriteFile("LIST.CFG", bytes);
    for (const std::size_t max : {std::size_t{0}, std::size_t{12}, kBlock + 3, 4 * kBlock}) {
      const auto lines = ReadLines("list.cfg", max);
      EXPECT_TRUE(lines == PlainLines(bytes, max)) << c.what << ", at most " << max;
    }
  }
}

// A line that runs on into a sparse file's holes is passed over without reading them.
TEST_F(DataFileTest, ALineOfHolesIsNotRead) {
  constexpr int64_t kHole = int64_t{1} << 30;
  {
    std::ofstream out("RESUME", std::ios::binary);
    out << "12\n";
    out.seekp(kHole);
    out << "x\r\n7\r\n";
  }
  const uint64_t read_before = testing::BytesReadSoFar();
  const auto lines = ReadLines("resume", 100);
  EXPECT_LT(testing::BytesReadSoFar() - read_before, uint64_t{1} << 20);
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].text, "12\n" + std::string(97, '\0'));
  EXPECT_TRUE(lines[0].fed);
  EXPECT_EQ(lines[1], (Line{"7", false}));
}

}  // namespace
}  // namespace kelpy
