// A file read through the data-file slot ends where it ended when it was opened, however it grows
// meanwhile: a print into the printed file (or any writer behind the reader) cannot make it endless.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "common/data_file.h"
#include "support/run.h"

namespace kelpy {
namespace {

TEST(DataFileGrowth, LinesAppendedWhileReadingAreNotRead) {
  const auto path = testing::TestDir() / "notes.txt";
  testing::WriteFile(path, "one\r\ntwo\r\nthree");
  AssignDataFile(path.string());
  ResetDataFile();
  ASSERT_EQ(DataFile.pending_error, 0);
  std::vector<std::string> lines;
  std::string line;
  {
    std::ofstream writer(path, std::ios::binary | std::ios::app);
    // Bounded, so that a reader that follows the growth fails instead of running on.
    while (lines.size() < 10 && ReadDataLine(line, 120)) {
      lines.push_back(line);
      writer << "appended\r\n" << std::flush;
    }
  }
  CloseDataFile();
  EXPECT_EQ(lines, (std::vector<std::string>{"one", "two", "three"}));
  EXPECT_EQ(testing::ReadFile(path),
            "one\r\ntwo\r\nthree" + std::string("appended\r\n") + "appended\r\n" + "appended\r\n");
}

}  // namespace
}  // namespace kelpy
