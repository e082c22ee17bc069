#include "navigation/screen_list.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "support/run.h"

namespace kelpy {
namespace {

namespace fs = std::filesystem;
using kelpy::testing::ReadFile;
using kelpy::testing::TestDir;
using kelpy::testing::WriteFile;

class ScreenListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    old_dir_ = fs::current_path();
    dir_ = TestDir();
    fs::current_path(dir_);
  }
  void TearDown() override { fs::current_path(old_dir_); }

  std::vector<std::string> Load(std::string_view contents) {
    WriteFile("list.cfg", contents);
    LoadScreenList("list.cfg");
    return {ScreenList.begin(), ScreenList.begin() + ScreenCount};
  }

  fs::path old_dir_, dir_;
};

TEST_F(ScreenListTest, LinesBecomeEntries) {
  using List = std::vector<std::string>;
  EXPECT_EQ(Load("A.SCR\r\n\r\nB.SCR\r\n"), (List{"A.SCR", "B.SCR"}));
  EXPECT_EQ(Load("A.SCR\rB.SCR"), (List{"A.SCR", "B.SCR"})) << "CR alone ends a line, the last needs none";
  EXPECT_EQ(Load("INTRODUCTION.SCR\r\nX\r\n"), (List{"INTRODUCTION", "X"}));
  EXPECT_EQ(Load("   \r\nB\r\n"), (List{"   ", "B"})) << "blanks are characters";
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
  for (int i = 1; i <= 140; ++i) text += "S" + std::to_string(i) + ".SCR\r\n";
  const auto list = Load(text);
  ASSERT_EQ(list.size(), 132u);
  EXPECT_EQ(list.front(), "S1.SCR");
  EXPECT_EQ(list.back(), "S132.SCR");
}

TEST_F(ScreenListTest, MissingOrEmptyListFails) {
  LoadScreenList("nothing.cfg");
  EXPECT_TRUE(ListFailed);
  Load("\r\n\r\n");
  EXPECT_TRUE(ListFailed);
  EXPECT_EQ(ScreenCount, 0);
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
  for (const Case& c : {Case{"0\r\n", 0}, Case{"-3\r\n", -3}, Case{"abc\r\n", 0}, Case{"500\r\n", 500},
                        Case{" 12\r\n", 12}, Case{"12 \r\n", 0}, Case{"", 0}, Case{"$10", 16}}) {
    WriteFile("resume", c.contents);
    CurrentScreen = 99;
    ReadResumeFile();
    EXPECT_EQ(CurrentScreen, c.screen) << c.contents;
  }
  fs::remove("resume");
  CurrentScreen = 5;
  ReadResumeFile();
  EXPECT_EQ(CurrentScreen, 5) << "a missing resume file changes nothing";
}

TEST_F(ScreenListTest, ResumeThatCannotBeWrittenLeavesOldFileWhole) {
  WriteFile("resume", "3\r\n");
  fs::create_directory("resume.new");  // the new file cannot be created
  CurrentScreen = 9;
  WriteResumeFile();
  EXPECT_EQ(ReadFile("resume"), "3\r\n");
}

}  // namespace
}  // namespace kelpy
