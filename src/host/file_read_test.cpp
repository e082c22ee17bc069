#include "host/file_read.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <string>

#include "support/in_test_dir.h"
#include "support/run.h"

namespace kelpy::host {
namespace {

namespace fs = std::filesystem;

class FileRead : public testing::InTestDir {};

std::string Text(const std::optional<std::vector<uint8_t>>& bytes) {
  return bytes ? std::string(bytes->begin(), bytes->end()) : "<none>";
}

TEST_F(FileRead, OnlyRegularFilesAreReadAndNeverBeyondTheirSizeOrTheLimit) {
  testing::WriteFile("DATA.BIN", "0123456789");
  testing::WriteFile("EMPTY", "");
  fs::create_symlink("DATA.BIN", "link.bin");
  fs::create_symlink("/dev/zero", "ZERO.PCX");
  fs::create_symlink("/dev/null", "null.dat");
  fs::create_symlink("nowhere", "dangling");
  fs::create_directory("DIR.PCX");
  ASSERT_EQ(::mkfifo("PIPE.QFN", 0644), 0);
  const struct Case {
    const char* name;
    std::size_t limit;
    const char* read;  // what ReadDosFile gives
    const char* why;   // what WhyUnreadable says
  } cases[] = {
      {"data.bin", 100, "0123456789", ""},
      {"DATA.BIN", 4, "0123", ""},
      {"EMPTY", 100, "", ""},
      {"LINK.BIN", 100, "0123456789", ""},
      {"zero.pcx", 100, "<none>", "is not a regular file"},
      {"null.dat", 100, "<none>", "is not a regular file"},
      {"dangling", 100, "<none>", "not found"},
      {"dir.pcx", 100, "<none>", "is a directory"},
      {"pipe.qfn", 100, "<none>", "is not a regular file"},
      {".", 100, "<none>", "is a directory"},
      {"missing", 100, "<none>", "not found"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Text(ReadDosFile(c.name, c.limit)), c.read) << c.name;
    const bool readable = std::string(c.read) != "<none>";
    EXPECT_EQ(DosFileReadable(c.name), readable) << c.name;
    std::FILE* file = OpenDosFile(c.name);
    EXPECT_EQ(file != nullptr, readable) << c.name;
    if (file) std::fclose(file);
    EXPECT_EQ(WhyUnreadable(c.name).value_or(""), c.why) << c.name;
  }
}

}  // namespace
}  // namespace kelpy::host
