#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>

#include "host/host.h"
#include "host/programs.h"
#include "support/in_test_dir.h"
#include "support/run.h"

namespace kelpy::host {
namespace {

namespace fs = std::filesystem;

class DosFiles : public testing::InTestDir {
 protected:
  static void Make(const fs::path& path, std::string_view text = "x", bool executable = false) {
    fs::create_directories(path.parent_path().empty() ? "." : path.parent_path());
    testing::WriteFile(path, text);
    if (executable) ::chmod(path.c_str(), 0755);
  }
};

TEST_F(DosFiles, NamesResolveCaseBlindPartByPart) {
  Make("PICS/Title.PCX");
  Make("PICS/a/b.txt");
  Make("readme");
  const struct {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"readme", "readme"},
      {"README", "readme"},
      {"pics\\title.pcx", "PICS/Title.PCX"},
      {"Pics/TITLE.pcx", "PICS/Title.PCX"},
      {"PICS\\A\\B.TXT", "PICS/a/b.txt"},
      {".\\pics\\title.pcx", "./PICS/Title.PCX"},
      {"pics\\missing.pcx", std::nullopt},
      {"readme\\x", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDosName(c.name), c.path) << c.name;
  EXPECT_EQ(ResolveDosName((dir_ / "pics/TITLE.PCX").string()), (dir_ / "PICS/Title.PCX").string());
}

// Among names of one case-blind form: as written, then in lower case, then in upper case, then the
// first in sorted order; alike whether the directory has been listed or not.
TEST_F(DosFiles, AmongSeveralCaseBlindMatchesTheSpellingsTriedFirstWin) {
  for (const bool listed : {false, true}) {
    SCOPED_TRACE(listed ? "after a listing of the directory" : "before any listing");
    const fs::path dir = dir_ / (listed ? "listed" : "unlisted");
    fs::create_directory(dir);
    fs::current_path(dir);
    for (const char* name : {"Data.Txt", "DATA.TXT", "data.txt", "dATA.txt"}) Make(name);
    // A name found in no case makes the listing.
    if (listed) {
      ASSERT_EQ(ResolveDosName("missing.txt"), std::nullopt);
    }
    EXPECT_EQ(ResolveDosName("DATA.TXT"), "DATA.TXT");
    EXPECT_EQ(ResolveDosName("Data.TXT"), "data.txt");
    fs::remove("data.txt");
    EXPECT_EQ(ResolveDosName("Data.TXT"), "DATA.TXT");
    fs::remove("DATA.TXT");
    EXPECT_EQ(ResolveDosName("Data.TXT"), "Data.Txt");
    EXPECT_EQ(ResolveDosName("dATA.txt"), "dATA.txt");
    fs::current_path(dir_);
  }
}

// The listing kept of a directory must follow every change of it, also those that come within the
// same tick of the file system's clock as the listing, and those of a directory listed long after
// its last change.
TEST_F(DosFiles, KeptListingsFollowTheDirectory) {
  const struct Case {
    const char* what;
    bool settled;  // the directory's last change lies an hour back when it is first listed
  } cases[] = {{"a directory changed just now", false}, {"a directory changed an hour ago", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const fs::path dir = dir_ / (c.settled ? "old" : "new");
    fs::create_directory(dir);
    Make(dir / "DATA.TXT");
    if (c.settled) {
      const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, dir.c_str(), hour_ago, 0), 0);
    }
    fs::current_path(dir);
    EXPECT_EQ(ResolveDosName("data.txt"), "DATA.TXT");
    EXPECT_EQ(ResolveDosName("readme"), std::nullopt);
    Make("README");
    EXPECT_EQ(ResolveDosName("readme"), "README") << "a file made after the listing";
    fs::rename("DATA.TXT", "Data.Txt");
    EXPECT_EQ(ResolveDosName("data.txt"), "Data.Txt") << "a file renamed after the listing";
    fs::remove("README");
    EXPECT_EQ(ResolveDosName("readme"), std::nullopt) << "a file removed after the listing";
    fs::current_path(dir_);
  }
  // The same relative name for another directory: the current one after a change of directory.
  Make("one/FILE.A");
  Make("two/file.a");
  for (const auto& [where, found] : {std::pair{"one", "FILE.A"}, {"two", "file.a"}, {"one", "FILE.A"}}) {
    fs::current_path(dir_ / where);
    EXPECT_EQ(ResolveDosName("File.A"), found) << where;
  }
}

TEST_F(DosFiles, AnIntermediatePartMustBeADirectory) {
  Make("sub");
  Make("SUB/file.txt");
  EXPECT_EQ(ResolveDosName("sub\\FILE.TXT"), "SUB/file.txt");
}

// A settled listing answers from what the directory said of each entry: a link counts by what it
// points at, a file never stands for a directory part, and among many entries each name finds its own.
TEST_F(DosFiles, ListedDirectoriesAnswerByTheKindOfEachEntry) {
  for (const bool settled : {false, true}) {
    SCOPED_TRACE(settled ? "listed long after its last change" : "listed just after a change");
    const fs::path dir = dir_ / (settled ? "old" : "new");
    fs::create_directory(dir);
    fs::current_path(dir);
    Make("sub");
    Make("SUB/file.txt");
    Make("real/x.txt");
    fs::create_directory_symlink("real", "Link");
    fs::create_symlink("real/x.txt", "Pointer.TXT");
    for (int i = 0; i < 2000; ++i) Make("F" + std::to_string(i) + ".dat");
    if (settled) {
      const timespec hour_ago[2] = {{::time(nullptr) - 3600, 0}, {::time(nullptr) - 3600, 0}};
      ASSERT_EQ(::utimensat(AT_FDCWD, ".", hour_ago, 0), 0);
    }
    ASSERT_EQ(ResolveDosName("f1.DAT"), "F1.dat");  // the listing is taken here
    const struct {
      const char* name;
      std::optional<std::string> path;
    } cases[] = {
        {"sub\\FILE.TXT", "SUB/file.txt"}, {"LINK\\X.TXT", "Link/x.txt"},
        {"pointer.txt", "Pointer.TXT"},    {"sub", "sub"},
        {"F1999.DAT", "F1999.dat"},        {"f2000.dat", std::nullopt},
        {"link\\y.txt", std::nullopt},     {"Pointer.TXT\\x", std::nullopt},
    };
    for (const auto& c : cases) EXPECT_EQ(ResolveDosName(c.name), c.path) << c.name;
    for (int i = 0; i < 2000; i += 7) {
      const std::string name = "f" + std::to_string(i) + ".DAT";
      EXPECT_EQ(ResolveDosName(name), "F" + std::to_string(i) + ".dat") << name;
    }
    fs::current_path(dir_);
  }
}

// Only A to Z and a to z are one another's case: the characters beside them in ASCII, and bytes
// above 127 whose low seven bits would be letters, are not; names of every length fold alike.
TEST_F(DosFiles, OnlyAsciiLettersFoldAtAnyPlaceOfAName) {
  Make("@AZ[`az{.TXT");
  Make("A Longer Name Of Many Words.Dat");
  Make("\xC1\xDAx.BIN");
  Make("Q");
  const struct {
    const char* name;
    std::optional<std::string> path;
  } cases[] = {
      {"@az[`AZ{.txt", "@AZ[`az{.TXT"},
      {"`AZ[`az{.TXT", std::nullopt},
      {"@AZ{`az{.TXT", std::nullopt},
      {"a lONGER nAME oF mANY wORDS.dAT", "A Longer Name Of Many Words.Dat"},
      {"A LONGER NAME OF MANY WORDS.DA", std::nullopt},
      {"\xC1\xDAX.bin", "\xC1\xDAx.BIN"},
      {"\xE1\xFAx.BIN", std::nullopt},
      {"q", "Q"},
  };
  for (const auto& c : cases) EXPECT_EQ(ResolveDosName(c.name), c.path) << c.name;
}

TEST_F(DosFiles, ProgramsAreFoundHereFirstThenAlongPath) {
  Make("first/TOOL.EXE", "1");
  Make("second/tool.exe", "2");
  Make("second/other.com", "3");
  Make("second/DIR.EXE/keep", "4");
  setenv("PATH",
         (dir_ / "none")
             .string()
             .append(":")
             .append((dir_ / "first").string())
             .append(":")
             .append((dir_ / "second").string())
             .c_str(),
         1);
  EXPECT_EQ(FindProgram("tool.exe"), (dir_ / "first/TOOL.EXE").string());
  EXPECT_EQ(FindProgram("OTHER.COM"), (dir_ / "second/other.com").string());
  EXPECT_EQ(FindProgram("dir.exe"), std::nullopt);  // a directory is no program
  Make("Tool.Exe", "here");
  EXPECT_EQ(FindProgram("TOOL.EXE"), "Tool.Exe");
  EXPECT_EQ(FindProgram("nothing.exe"), std::nullopt);
}

TEST_F(DosFiles, AProgramGetsExactlyItsArgumentsWithoutAShell) {
  Make("ECHOARGS.EXE", "#!/bin/sh\nfor a in \"$@\"; do printf '[%s]' \"$a\"; done > args.out\n", true);
  EXPECT_TRUE(RunExecutable("./ECHOARGS.EXE", {"/X", "two words", "$HOME", "a;b", "*"}, false));
  EXPECT_EQ(testing::ReadFile("args.out"), "[/X][two words][$HOME][a;b][*]");
  EXPECT_TRUE(RunExecutable("./ECHOARGS.EXE", {}, true));
  EXPECT_EQ(testing::ReadFile("args.out"), "");
}

TEST_F(DosFiles, AProgramThatCannotStartIsReported) {
  Make("PLAIN.EXE", "#!/bin/sh\ntouch ran\n", false);
  Make("BROKEN.EXE", "#!/nonexistent/interpreter\n", true);
  EXPECT_FALSE(RunExecutable("./PLAIN.EXE", {}, false));
  EXPECT_FALSE(RunExecutable("./BROKEN.EXE", {}, false));
  EXPECT_FALSE(RunExecutable("./MISSING.EXE", {}, false));
  EXPECT_FALSE(RunExecutable(".", {}, false));
  EXPECT_FALSE(fs::exists("ran"));
}

}  // namespace
}  // namespace kelpy::host
