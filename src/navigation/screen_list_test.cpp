/*
 * Runs the list and resume code on real files in a scratch directory, then checks the globals it
 * sets and the files it leaves. The plain tests cover how lines become entries and how a resume
 * number is read. The table tests build a fresh directory for each case, hand it to a user, run
 * WriteResumeFile as that user and compare contents, permissions or inodes. ScreenList,
 * CurrentScreen and ListFailed are shared by the tests, so CurrentScreen is often given a marker
 * value before a read.
 */
#include "navigation/screen_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "support/os.h"
#include "support/run.h"

namespace kelpy {
namespace {

namespace fs = std::filesystem;
using kelpy::testing::GiveToRoot;
using kelpy::testing::GiveToUser;
using kelpy::testing::LookAt;
using kelpy::testing::ReadFile;
using kelpy::testing::RunAsUser;
using kelpy::testing::TestDir;
using kelpy::testing::WriteFile;

// The code under test opens "resume" by its bare name, so the scratch directory must be the
// current one; TearDown puts the old one back for whatever runs next.
class ScreenListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = TestDir();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_dir_); }

  // Returns a copy of the first ScreenCount entries only: slots beyond them may still hold text
  // from an earlier load.
  std::vector<std::string> Load(std::string_view contents) {
    WriteFile("list.cfg", contents);
    LoadScreenList("list.cfg");
    return {ScreenList.begin(), ScreenList.begin() + ScreenCount};
  }

  // An empty directory of its own for one case of a table, made the current one.
  fs::path EnterFreshCaseDir() {
    const fs::path dir = dir_ / "case";
    // Steps out of the case directory first, since the previous case left it as the current one
    // and it is about to be removed.
    fs::current_path(dir_);
    fs::remove_all(dir);
    fs::create_directory(dir);
    fs::current_path(dir);
    return dir;
  }

  fs::path old_dir_, dir_;
};

TEST_F(ScreenListTest, LinesBecomeEntries) {
  using List = std::vector<std::string>;
  // The empty line between the two names takes up no entry.
  EXPECT_EQ(Load("A.SCR\r\n\r\nB.SCR\r\n"), (List{"A.SCR", "B.SCR"}));
  EXPECT_EQ(Load("A.SCR\rB.SCR"), (List{"A.SCR", "B.SCR"})) << "CR alone ends a line, the last needs none";
  // INTRODUCTION is exactly the 12 characters an entry may have; the rest of its line is dropped
  // and does not become an entry of its own.
  EXPECT_EQ(Load("INTRODUCTION.SCR\r\nX\r\n"), (List{"INTRODUCTION", "X"}));
  EXPECT_EQ(Load("   \r\nB\r\n"), (List{"   ", "B"})) << "blanks are characters";
  // Everything is one line here, cut at 12 characters: 5 + 1 + 5 + 1 ends just before C.SCR.
  EXPECT_EQ(Load("A.SCR\nB.SCR\nC.SCR\n"), (List{"A.SCR\nB.SCR\n"})) << "a lone LF ends no line";
  EXPECT_EQ(Load("A\r\nB\r\n\x1a"
                 "C\r\n"),
            (List{"A", "B"}))
      << "Ctrl-Z ends the file";
  EXPECT_FALSE(ListFailed);
  EXPECT_EQ(CurrentScreen, 1);
}

TEST_F(ScreenListTest, KeepsAtMost132Entries) {
  std::string text;
  // Eight lines more than kScreenListMax, so S133 to S140 must be left out.
  for (int i = 1; i <= 140; ++i) text += "S" + std::to_string(i) + ".SCR\r\n";
  const auto list = Load(text);
  ASSERT_EQ(list.size(), 132u);
  EXPECT_EQ(list.front(), "S1.SCR");
  EXPECT_EQ(list.back(), "S132.SCR");
}

TEST_F(ScreenListTest, MissingOrEmptyListFails) {
  // Two ways to fail: this file cannot be opened, while the next one opens but holds only blank
  // lines, so its count stays 0.
  LoadScreenList("nothing.cfg");
  EXPECT_TRUE(ListFailed);
  Load("\r\n\r\n");
  EXPECT_TRUE(ListFailed);
  EXPECT_EQ(ScreenCount, 0);
}

// A sparse file whose first line runs on for a gigabyte of holes is read as far as its lines can use.
TEST_F(ScreenListTest, ListAndResumeLinesIntoHolesAreNotRead) {
  constexpr int64_t kHole = int64_t{1} << 30;
  const auto sparse = [](const char* name, std::string_view head, std::string_view tail) {
    std::ofstream out(name, std::ios::binary);
    out << head;
    // Seeking past the end before writing leaves a hole that reads as zeros, so the file is a
    // gigabyte long without taking that much disk.
    out.seekp(kHole);
    out << tail;
  };
  sparse("list.cfg", "A.SCR", "\r\nB.SCR\r\n");
  sparse("resume", "7", "\r\n");
  const uint64_t read_before = testing::BytesReadSoFar();
  LoadScreenList("list.cfg");
  // Neither 7 nor 0, so a resume file that was not read at all would show as 5.
  CurrentScreen = 5;
  ReadResumeFile();
  // Both files together may cost less than 1 MiB of reading, though each is over 1 GiB long.
  EXPECT_LT(testing::BytesReadSoFar() - read_before, uint64_t{1} << 20);
  ASSERT_EQ(ScreenCount, 2);
  // Zeros are characters like others: five letters and seven zeros fill the 12 places. B.SCR is
  // still found behind the hole, so the rest of the line was passed over, not taken for the end of
  // the file.
  EXPECT_EQ(ScreenList[0], std::string("A.SCR") + std::string(7, '\0'));
  EXPECT_EQ(ScreenList[1], "B.SCR");
  EXPECT_EQ(CurrentScreen, 0) << "the zeros after the 7 are no number";
}

TEST_F(ScreenListTest, ListNameIsCaseBlind) {
  WriteFile("SHOW.CFG", "ONE.SCR\r\n");
  LoadScreenList("show.cfg");
  EXPECT_FALSE(ListFailed);
  EXPECT_EQ(ScreenCount, 1);
}

TEST_F(ScreenListTest, ResumeFileRoundTrip) {
  CurrentScreen = 7;
  WriteResumeFile();
  EXPECT_EQ(ReadFile("resume"), "7\r\n");
  // Overwrites the 7 so that only the file can bring it back.
  CurrentScreen = 1;
  ReadResumeFile();
  EXPECT_EQ(CurrentScreen, 7);
  EXPECT_FALSE(fs::exists("resume.new")) << "the new file is renamed over the old one";
}

TEST_F(ScreenListTest, ResumeNumberRule) {
  struct Case {
    const char* contents;
    int32_t screen;
  };
  // Blanks may lead a number but not follow it, and "$" starts a hexadecimal one, so "$10" is 16.
  // An empty file opens without error and gives 0, unlike a missing one.
  for (const Case& c : {Case{"0\r\n", 0}, Case{"-3\r\n", -3}, Case{"abc\r\n", 0}, Case{"500\r\n", 500},
                        Case{" 12\r\n", 12}, Case{"12 \r\n", 0}, Case{"", 0}, Case{"$10", 16}}) {
    WriteFile("resume", c.contents);
    // No case expects 99, so a read that left CurrentScreen alone would fail.
    CurrentScreen = 99;
    ReadResumeFile();
    EXPECT_EQ(CurrentScreen, c.screen) << c.contents;
  }
  fs::remove("resume");
  CurrentScreen = 5;
  ReadResumeFile();
  EXPECT_EQ(CurrentScreen, 5) << "a missing resume file changes nothing";
}

// The files of the directory, each with what it holds ("-> target" for a link).
std::map<std::string, std::string> Listing(const fs::path& dir) {
  std::map<std::string, std::string> files;
  for (const auto& entry : fs::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    // Links are tested first because is_directory and ReadFile follow them and would report the
    // target instead. The map sorts by name, as directory order is unspecified.
    if (entry.is_symlink())
      files[name] = "-> " + fs::read_symlink(entry.path()).string();
    else if (entry.is_directory())
      files[name] = "<dir>";
    else
      files[name] = ReadFile(entry.path());
  }
  return files;
}

// Comparing the whole listing also catches a temporary file left behind, or a neighbour changed by
// the write.
TEST_F(ScreenListTest, ResumeIsWrittenSafelyWhateverTheDirectoryHolds) {
  using Files = std::map<std::string, std::string>;
  const struct Case {
    const char* what;
    std::function<void()> make;
    Files after;
    bool read_only_directory = false;
  } cases[] = {
      {"no resume yet", [] {}, Files{{"resume", "9\r\n"}}},
      {"an old resume", [] { WriteFile("resume", "3\r\n"); }, Files{{"resume", "9\r\n"}}},
      {"a file of the user's named resume.new", [] { WriteFile("resume.new", "mine"); },
       Files{{"resume", "9\r\n"}, {"resume.new", "mine"}}},
      {"a directory named resume.new", [] { fs::create_directory("resume.new"); },
       Files{{"resume", "9\r\n"}, {"resume.new", "<dir>"}}},
      {"resume.new planted as a link to another file",
       [] {
         WriteFile("victim", "precious");
         fs::create_symlink("victim", "resume.new");
       },
       Files{{"resume", "9\r\n"}, {"resume.new", "-> victim"}, {"victim", "precious"}}},
      {"resume planted as a link to another file",
       [] {
         // The rename replaces the link itself, so the text goes into a new file and the victim
         // keeps its own.
         WriteFile("victim", "precious");
         fs::create_symlink("victim", "resume");
       },
       Files{{"resume", "9\r\n"}, {"victim", "precious"}}},
      {"a read-only resume",
       [] {
         WriteFile("resume", "3\r\n");
         fs::permissions("resume", fs::perms::owner_read | fs::perms::group_read);
       },
       Files{{"resume", "3\r\n"}}},
      {"a writable resume in a read-only directory", [] { WriteFile("resume", "3\r\n"); },
       Files{{"resume", "9\r\n"}}, true},
      {"no resume in a read-only directory", [] {}, Files{}, true},
      {"a resume that is a hard link to a file of the user's in a read-only directory",
       [] {
         // Both names share one inode and no new file can be made here, so writing in place would
         // change notes.txt too; resume is left alone.
         WriteFile("notes.txt", "mine");
         fs::create_hard_link("notes.txt", "resume");
       },
       Files{{"notes.txt", "mine"}, {"resume", "mine"}}, true},
      {"a resume that is a hard link to a file of the user's",
       [] {
         // With a writable directory the rename gives resume an inode of its own, and notes.txt
         // keeps the old one.
         WriteFile("notes.txt", "mine");
         fs::create_hard_link("notes.txt", "resume");
       },
       Files{{"notes.txt", "mine"}, {"resume", "9\r\n"}}},
      {"a link as resume in a read-only directory",
       [] {
         WriteFile("victim", "precious");
         fs::create_symlink("victim", "resume");
       },
       Files{{"resume", "-> victim"}, {"victim", "precious"}}, true},
  };
  for (const Case& c : cases) {
    const fs::path dir = EnterFreshCaseDir();
    c.make();
    const auto before = LookAt("resume");
    GiveToUser(dir);
    // Done after make, which has to create files. Read and execute let the user list and enter the
    // directory but not create or rename in it.
    if (c.read_only_directory) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    CurrentScreen = 9;
    // Root passes permission checks, so the read-only cases mean something only when run as an
    // ordinary user.
    RunAsUser(dir, WriteResumeFile);
    // Write permission comes back so that the next case can remove the directory.
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(Listing(dir), c.after) << c.what;
    const auto after = LookAt("resume");
    // Cases that had no regular resume to begin with have no mode or inode to keep.
    if (before && after && before->regular) {
      EXPECT_TRUE(after->regular) << c.what;
      EXPECT_EQ(after->mode, before->mode) << c.what << ": the file keeps its permissions";
      if (c.read_only_directory) {
        EXPECT_EQ(after->inode, before->inode) << c.what << ": rewritten in place";
      }
    }
  }
}

// A resume that holds the screen already, as a file of its own, is left as it is (the same file, not
// written again); anything else that would change, however little, is written anew as ever.
TEST_F(ScreenListTest, AResumeHoldingTheScreenAlreadyIsLeftAsItIs) {
  using Files = std::map<std::string, std::string>;
  const struct Case {
    const char* what;
    std::function<void()> make;
    Files after;
    bool kept;                   // the very file that was there
    bool given_to_root = false;  // made another owner's: only where the tests run as root
  } cases[] = {
      {"the same screen", [] { WriteFile("resume", "9\r\n"); }, Files{{"resume", "9\r\n"}}, true},
      {"the same screen under another case", [] { WriteFile("RESUME", "9\r\n"); }, Files{{"RESUME", "9\r\n"}},
       true},
      {"another screen of the same length", [] { WriteFile("resume", "8\r\n"); }, Files{{"resume", "9\r\n"}},
       false},
      {"the same screen and more", [] { WriteFile("resume", "9\r\n\r\n"); }, Files{{"resume", "9\r\n"}},
       false},
      {"the same screen cut short", [] { WriteFile("resume", "9\r"); }, Files{{"resume", "9\r\n"}}, false},
      {"an empty resume", [] { WriteFile("resume", ""); }, Files{{"resume", "9\r\n"}}, false},
      {"a link to a file that holds the same screen",
       [] {
         WriteFile("other", "9\r\n");
         fs::create_symlink("other", "resume");
       },
       Files{{"other", "9\r\n"}, {"resume", "9\r\n"}}, false},
      {"a hard link to a file that holds the same screen",
       [] {
         // The text is already right, but the file has two names; a separate file with one link is
         // expected.
         WriteFile("other", "9\r\n");
         fs::create_hard_link("other", "resume");
       },
       Files{{"other", "9\r\n"}, {"resume", "9\r\n"}}, false},
      {"the same screen in a file of another owner",
       [] {
         WriteFile("resume", "9\r\n");
         // Writable by everyone, so the owner alone is what sets this case apart from the first.
         fs::permissions("resume", fs::perms(0666));
       },
       Files{{"resume", "9\r\n"}}, false, true},
  };
  for (const Case& c : cases) {
    const fs::path dir = EnterFreshCaseDir();
    c.make();
    GiveToUser(dir);
    // Skips the case where the file cannot be given to root.
    if (c.given_to_root && !GiveToRoot("resume")) continue;
    // One case names the file in capitals, and the later checks must look at that same name.
    const std::string name = fs::exists("RESUME") ? "RESUME" : "resume";
    const auto before = LookAt(name);
    ASSERT_TRUE(before) << c.what;
    CurrentScreen = 9;
    RunAsUser(dir, WriteResumeFile);
    EXPECT_EQ(Listing(dir), c.after) << c.what;
    const auto after = LookAt(name);
    ASSERT_TRUE(after) << c.what;
    EXPECT_TRUE(after->regular) << c.what;
    EXPECT_EQ(after->links, 1u) << c.what;
    // Checked both ways: kept files must have the same inode, the others a different one. The old
    // file still exists while its replacement is made, so the number cannot be reused.
    EXPECT_EQ(after->inode == before->inode, c.kept) << c.what;
  }
}

// A new resume gets what the umask leaves of 0666, as any new file does; one that replaces or rewrites
// an old one keeps the old one's permissions, whatever the umask.
TEST_F(ScreenListTest, ResumePermissionsFollowTheUmaskOrTheOldFile) {
  // A new file gets 0666 without the mask's bits: umask 027 leaves 0640. The replaced 0664 must
  // survive umask 077, which would leave a new file only 0600.
  const struct Case {
    const char* what;
    unsigned mask;
    std::optional<fs::perms> old_mode;  // none: no resume yet
    unsigned mode;
    bool read_only_directory = false;
  } cases[] = {
      {"new, umask 077", 0077, std::nullopt, 0600},
      {"new, umask 022", 0022, std::nullopt, 0644},
      {"new, umask 027", 0027, std::nullopt, 0640},
      {"new, umask 0", 0, std::nullopt, 0666},
      {"replaced, umask 077", 0077, fs::perms(0664), 0664},
      {"replaced, umask 0", 0, fs::perms(0600), 0600},
      {"rewritten in place, umask 077", 0077, fs::perms(0646), 0646, true},
  };
  for (const Case& c : cases) {
    const fs::path dir = EnterFreshCaseDir();
    if (c.old_mode) {
      WriteFile("resume", "3\r\n");
      // Set explicitly, since the mode at creation depends on the umask of the test process
      // itself.
      fs::permissions("resume", *c.old_mode);
    }
    GiveToUser(dir);
    if (c.read_only_directory) fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec);
    // Differs from the 3 in the old file, because a resume that already holds the screen would not
    // be written.
    CurrentScreen = 4;
    RunAsUser(dir, WriteResumeFile, c.mask);
    fs::permissions(dir, fs::perms::owner_all);
    EXPECT_EQ(ReadFile("resume"), "4\r\n") << c.what;
    const auto facts = LookAt("resume");
    ASSERT_TRUE(facts) << c.what;
    EXPECT_EQ(facts->mode, c.mode) << c.what;
  }
}

}  // namespace
}  // namespace kelpy
