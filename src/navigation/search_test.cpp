/*
 * Checks the search's three pure helpers on tables and single values: which entries are skipped,
 * how progress is worded and which file a 'tv' line names. No screen, list or file is needed.
 */
#include "navigation/search.h"

#include <gtest/gtest.h>

namespace kelpy {
namespace {

TEST(Search, SkipsProgramsAndPcxPicturesByTheirOwnEnding) {
  struct Case {
    const char* entry;
    bool skipped;
  };
  // The suffix needs a character before it, so ".EXE" alone is searched, and only the last four
  // characters count: "A.EXE " ends in a blank.
  const Case cases[] = {
      {"RUN.EXE", true}, {"intro.bat", true},    {"X.Com", true}, {"SUNSET.PCX", true}, {"SUNSET.GIF", false},
      {"A.SCR", false},  {"AB.C", false},        {".EXE", false}, {"EXE", false},       {"", false},
      {"A.EXE ", false}, {"RUN.EXE.SCR", false}, {"XEXE", false}, {"A.EXEC", false},    {"NOTES.PCX", true},
  };
  for (const Case& c : cases) EXPECT_EQ(SkippedBySearch(c.entry), c.skipped) << '"' << c.entry << '"';
}

TEST(Search, ProgressIsAWholePercentage) {
  struct Case {
    int32_t current, count;
    const char* text;
  };
  // 1 of 8 is 12.5, which rounds away from zero to 13; 1 of 250 is 0.4 and gives 0.
  const Case cases[] = {{3, 4, "75 %"}, {4, 4, "100 %"}, {1, 8, "13 %"}, {1, 3, "33 %"},
                        {2, 3, "67 %"}, {1, 132, "1 %"}, {1, 250, "0 %"}};
  for (const Case& c : cases) EXPECT_EQ(SearchProgressText(c.current, c.count), c.text) << c.current;
}

TEST(Search, LiveTextFileIsNamedAfterTheLastBlankOfTheLine) {
  EXPECT_EQ(SearchedLiveTextName("tv10 10 200 100 DEFAULT NOTES.TXT"), "NOTES.TXT");
  EXPECT_EQ(SearchedLiveTextName("tv10 10 200 100 DEFAULT"), "DEFAULT");
  EXPECT_EQ(SearchedLiveTextName("tvNOTES.TXT"), "tvNOTES.TXT");
  EXPECT_EQ(SearchedLiveTextName("tv10 10 200 100 "), "");
  EXPECT_EQ(SearchedLiveTextName("tv1 " + std::string(70, 'N')), std::string(60, 'N'));
}

}  // namespace
}  // namespace kelpy
