/*
 * Checks how files named in DOS style are opened, read and refused, using real files, links and
 * FIFOs in the test's directory. Two tests walk tables of cases and put the same name to
 * ReadDosFile, OpenDosFile and WhyUnreadable, which share one way of opening, so their answers
 * must agree. The second of these depends on order: the listings are taken and settled before the
 * directory changes, and later cases work on what earlier ones left. The other two tests keep a
 * FileReader open and ask it for bytes, sizes and holes while the file changes under it.
 */
#include "host/file_read.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <ctime>
#include <filesystem>
#include <fstream>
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
  // Nothing ever writes to this FIFO, so an ordinary blocking open for reading would hang the test
  // instead of failing it.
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
    const FileReader file = OpenDosFile(c.name);
    EXPECT_EQ(file.IsOpen(), readable) << c.name;
    EXPECT_EQ(WhyUnreadable(c.name).value_or(""), c.why) << c.name;
  }
}

// The directory's last change set an hour back, a second later each time, as a change moves it on.
void SetBackAnHour(const char* dir) {
  // Kept across calls: two calls within one second set now - 3600 and now - 3599, so the second
  // still shows as a change.
  static time_t later = 0;
  const time_t then = ::time(nullptr) - 3600 + later++;
  const timespec hour_ago[2] = {{then, 0}, {then, 0}};
  ASSERT_EQ(::utimensat(AT_FDCWD, dir, hour_ago, 0), 0);
}

// A name that the kept listings hold as written is opened with no look at its directory first; where
// the directory changed since, the open fails and the name is looked for again, with the answer the
// look would have given at once.
TEST_F(FileRead, ANameOpenedFromAKeptListingIsLookedForAgainWhenTheDirectoryChanged) {
  testing::WriteFile("DATA.TXT", "first");
  testing::WriteFile("NOTES.TXT", "notes");
  testing::WriteFile("PIPE.TXT", "pipe");
  fs::create_directory("PICS");
  testing::WriteFile("PICS/TITLE.PCX", "title");
  // Set back after the last file is made, since a new entry would move its directory's time to the
  // present again.
  SetBackAnHour("PICS");
  SetBackAnHour(".");
  ASSERT_TRUE(DosFileReadable("data.txt")) << "listed here, the name not being as written";
  ASSERT_TRUE(DosFileReadable("pics\\title.pcx"));
  ASSERT_EQ(Text(ReadDosFile("DATA.TXT", 100)), "first");
  ASSERT_EQ(Text(ReadDosFile("PICS\\TITLE.PCX", 100)), "title");

  const struct Case {
    const char* what;
    void (*change)();
    const char* name;
    const char* read;
    const char* why;
  } cases[] = {
      {"renamed to another case", [] { fs::rename("DATA.TXT", "Data.Txt"); }, "DATA.TXT", "first", ""},
      {"made a directory",
       [] {
         // The listing still holds this name as written, but it no longer names a regular file, so
         // the first open must fail and the resolver supply the reason.
         fs::remove("NOTES.TXT");
         fs::create_directory("NOTES.TXT");
       },
       "NOTES.TXT", "<none>", "is a directory"},
      {"made a FIFO",
       [] {
         fs::remove("PIPE.TXT");
         ASSERT_EQ(::mkfifo("PIPE.TXT", 0644), 0);
       },
       "PIPE.TXT", "<none>", "is not a regular file"},
      {"its directory renamed to another case", [] { fs::rename("PICS", "Pics"); }, "PICS\\TITLE.PCX",
       "title", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // In the first case DATA.TXT is still listed but gone from the disk; the second look finds
    // Data.Txt, which still holds "first".
    c.change();
    SetBackAnHour(".");  // so that the listing taken again is settled and kept, and the next case uses it
    EXPECT_EQ(Text(ReadDosFile(c.name, 100)), c.read);
    EXPECT_EQ(OpenDosFile(c.name).IsOpen(), std::string(c.why).empty());
    EXPECT_EQ(WhyUnreadable(c.name).value_or(""), c.why);
  }
}

std::string ReadText(const FileReader& file, int64_t offset, std::size_t count) {
  std::string text(count, '?');
  // ReadAt fills the buffer before resize cuts it to the count returned: offset 7 of ten bytes
  // with count 100 returns 3 and leaves "789".
  text.resize(file.ReadAt(offset, text.data(), count));
  return text;
}

TEST_F(FileRead, AReaderReadsAtAnyOffsetAndSeesTheSizeAsItIsNow) {
  testing::WriteFile("TEXT.TXT", "0123456789");
  FileReader file = OpenDosFile("text.txt");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.Size(), 10);
  EXPECT_EQ(ReadText(file, 7, 100), "789") << "a read past the end gives what there is";
  EXPECT_EQ(ReadText(file, 2, 3), "234");
  EXPECT_EQ(ReadText(file, 10, 5), "");
  EXPECT_EQ(ReadText(file, -1, 5), "");
  // The open descriptor has to see this change, so the test relies on the same file being emptied
  // and refilled, not replaced.
  testing::WriteFile("TEXT.TXT", "abc");
  EXPECT_EQ(file.Size(), 3) << "the file shrank while open";
  // The size at open is still 10, so after 3 bytes ReadAt asks once more and stops on the read
  // that returns 0.
  EXPECT_EQ(ReadText(file, 0, 100), "abc");

  FileReader moved = std::move(file);
  EXPECT_FALSE(file.IsOpen());
  EXPECT_EQ(ReadText(file, 0, 10), "") << "an empty reader reads nothing";
  EXPECT_EQ(file.Size(), 0);
  EXPECT_EQ(ReadText(moved, 1, 10), "bc");
  moved.Close();
  EXPECT_FALSE(moved.IsOpen());
  EXPECT_EQ(ReadText(moved, 0, 10), "");
}

TEST_F(FileRead, DataFromSkipsOnlyHolesOfZeros) {
  constexpr int64_t kHole = 64 << 20;
  {
    // The inner block closes the stream, so its buffered bytes are in the file before it is opened
    // for reading.
    std::ofstream out("SPARSE", std::ios::binary);
    out << "head";
    out.seekp(kHole);
    out << "tail";
  }
  std::filesystem::resize_file("SPARSE", kHole + 4);
  const FileReader file = OpenDosFile("SPARSE");
  ASSERT_TRUE(file.IsOpen());
  EXPECT_EQ(file.DataFrom(0), 0);
  EXPECT_EQ(file.DataFrom(2), 2) << "within data";
  // One MiB in lies well past "head". Getting the same offset back means that holes are not
  // reported, and the expectations below could not hold.
  if (file.DataFrom(1 << 20) == 1 << 20) GTEST_SKIP() << "the file system here keeps no holes";
  EXPECT_EQ(file.DataFrom(1 << 20), kHole) << "the hole is passed";
  EXPECT_EQ(ReadText(file, file.DataFrom(1 << 20), 4), "tail");

  // Grows the file from 64 MiB + 4 to 128 MiB behind the open reader; DataFrom must use the
  // present size, not the one at open.
  std::filesystem::resize_file("SPARSE", kHole * 2);
  EXPECT_EQ(file.DataFrom(kHole + 4), kHole + 4) << "within the block that holds data";
  EXPECT_EQ(file.DataFrom(kHole + (1 << 20)), kHole * 2) << "a hole to the end leads to the end";
  // No data follows here either, but the larger of Size() (128 MiB) and the offset (192 MiB) is
  // returned, so the answer never goes backwards.
  EXPECT_EQ(file.DataFrom(kHole * 3), kHole * 3) << "past the end";
}

}  // namespace
}  // namespace kelpy::host
