// The screen search played headless: Find and its keys, the answers at a hit, what is searched and
// what is skipped, and "Nothing found.".
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "common/scramble.h"
#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

constexpr int kProbeX = 150, kProbeY = 150;  // inside every numbered screen's filled square

// Screen k of a presentation: a square in colour k, then the extra lines.
std::string NumberedScreen(int k, std::initializer_list<std::string> extra = {}) {
  std::string text = ScreenFile({"O" + std::to_string(k), "RF100 100 200 200"});
  for (const std::string& line : extra) text += line + "\r\n";
  return text;
}

// Writes the files and a list "show.cfg" of the entries in order.
fs::path MakeList(const std::vector<std::pair<std::string, std::string>>& entries) {
  const auto dir = TestDir();
  std::string list;
  for (const auto& [name, contents] : entries) {
    WriteFile(dir / name, contents);
    list += name + "\r\n";
  }
  WriteFile(dir / "show.cfg", list);
  return dir;
}

// Five numbered screens; "the lighthouse keeper" stands on screens 2 and 4.
fs::path FiveScreens() {
  std::vector<std::pair<std::string, std::string>> entries;
  for (int k = 1; k <= 5; ++k)
    entries.emplace_back(
        "S" + std::to_string(k) + ".SCR",
        k == 2 || k == 4 ? NumberedScreen(k, {"; the Lighthouse keeper"}) : NumberedScreen(k));
  return MakeList(entries);
}

// Plays the presentation with the events; the screen current at the end is what "resume" holds.
std::string PlayAndQuit(const fs::path& dir, std::string_view events, std::vector<std::string> options = {}) {
  options.push_back("show.cfg");
  const auto run = RunHeadless(dir, Paced(std::string(events) + "key q\nkey y\n"), options);
  EXPECT_EQ(run.exit_code, 0) << run.err;
  return ReadFile(dir / "resume");
}

TEST(Search, TheAnswerAtAHitStaysOrGoesOn) {
  struct Case {
    const char* events;
    const char* resume;
  };
  const Case cases[] = {
      {"key f\ntype lighthouse\nkey Enter\nkey Esc\n", "2\r\n"},
      {"key s\ntype LIGHTHOUSE\nkey Enter\nclick 300 300 right\n", "2\r\n"},
      {"key n\nkey n\nkey f\ntype lighthouse\nkey Enter\nkey Esc\n",
       "2\r\n"},  // from entry 1 whatever is current
      {"key f\ntype lighthouse\nkey Enter\nkey Enter\nkey Esc\n", "4\r\n"},
      {"key f\ntype lighthouse\nkey Enter\nclick 300 300\nkey Esc\n", "4\r\n"},
      {"key f\ntype lighthouse\nkey Enter\nkey x\nkey Esc\n", "4\r\n"},
      {"click 19 150\ntype house keeper\nkey Enter\nkey Esc\n", "2\r\n"},             // the Find item
      {"key f\ntype lighthouse\nkey Enter\nkey Enter\nkey Enter\nkey x\n", "5\r\n"},  // nothing more
  };
  const auto dir = FiveScreens();
  for (const Case& c : cases) EXPECT_EQ(PlayAndQuit(dir, c.events), c.resume) << c.events;
}

TEST(Search, HitsAreShownAndTheEndIsReportedOnAClearedDisplay) {
  const auto dir = FiveScreens();
  const auto run = RunHeadless(dir,
                               Paced("key f\ntype lighthouse\nkey Enter\nsnap first.png\nkey Enter\n"
                                     "snap second.png\nkey Enter\nsnap none.png\nkey x\nsnap after.png\n"),
                               {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadSnapshot(dir / "first.png").At(kProbeX, kProbeY), 2);
  EXPECT_EQ(ReadSnapshot(dir / "second.png").At(kProbeX, kProbeY), 4);
  const auto none = ReadSnapshot(dir / "none.png");
  // Two lines of 14 characters in a centred box: 255..382 by 151..196 in mode 16.
  EXPECT_EQ(none.At(255, 151), 3);
  EXPECT_EQ(none.At(382, 196), 3);
  EXPECT_EQ(none.At(254, 160), 0);
  EXPECT_EQ(none.At(383, 152), 0);
  EXPECT_EQ(none.At(kProbeX, kProbeY), 0) << "screen 5 was read, not drawn";
  EXPECT_EQ(ReadSnapshot(dir / "after.png").At(kProbeX, kProbeY), 5) << "the last screen is current";
}

TEST(Search, AnEmptyAnswerChangesNothing) {
  struct Case {
    const char* events;
    const char* resume;
  };
  const Case cases[] = {
      {"key n\nkey n\nkey f\nkey Enter\n", "3\r\n"},
      {"key n\nkey n\nkey f\nkey Esc\n", "3\r\n"},
      // Esc after a text is no empty answer: the search starts, and the Esc stops it at the first line read.
      {"key n\nkey n\nkey f\ntype lighthouse\nkey Esc\n", "1\r\n"},
  };
  const auto dir = FiveScreens();
  for (const Case& c : cases) EXPECT_EQ(PlayAndQuit(dir, c.events), c.resume) << c.events;
}

TEST(Search, AListOfOnlyProgramsFindsNothingAtOnce) {
  // The files hold the text, but programs are not read.
  const auto dir = MakeList({{"RUN.EXE", "lighthouse\r\n"}, {"INTRO.BAT", "lighthouse\r\n"}});
  const auto run = RunHeadless(
      dir, Paced("key f\ntype lighthouse\nkey Enter\nsnap none.png\nkey x\nkey q\nkey y\n"), {"show.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  EXPECT_EQ(ReadSnapshot(dir / "none.png").At(255, 151), 3) << "the box of \"Nothing found.\"";
  EXPECT_EQ(ReadFile(dir / "resume"), "2\r\n");
}

TEST(Search, EachEntryIsJudgedByItsOwnEnding) {
  using Entries = std::vector<std::pair<std::string, std::string>>;
  const std::string found = "; the beacon\r\n";
  const std::string start = NumberedScreen(1), end = NumberedScreen(9);
  struct Case {
    Entries entries;
    const char* resume;  // the entry hit, or the last one when nothing was found
  };
  const Case cases[] = {
      {{{"A.SCR", start}, {"B.EXE", found}, {"C.SCR", found}, {"D.SCR", end}}, "3\r\n"},
      {{{"A.SCR", start}, {"B.exe", found}, {"C.Bat", found}, {"D.com", found}, {"E.SCR", end}}, "5\r\n"},
      {{{"A.SCR", start}, {"AB.C", found}, {"D.SCR", end}}, "2\r\n"},
      {{{"A.SCR", start}, {"X.GIF", found}, {"D.SCR", end}}, "2\r\n"},
      {{{"A.SCR", start}, {"X.PCX", found}, {"D.SCR", end}}, "3\r\n"},
      {{{"A.SCR", start}, {"NOTEXE", found}, {"D.SCR", end}}, "2\r\n"},
      {{{"A.SCR", start}, {"EMPTY.SCR", ""}, {"C.SCR", found}, {"D.SCR", end}}, "3\r\n"},
  };
  for (const Case& c : cases) {
    const auto dir = MakeList(c.entries);
    EXPECT_EQ(PlayAndQuit(dir, "key f\ntype beacon\nkey Enter\nkey Esc\n"), c.resume) << c.entries[1].first;
  }
}

TEST(Search, EveryLineIsSearchedAsText) {
  struct Case {
    const char* typed;
    const char* resume;
  };
  // Screen 2 says Quit in its text, screen 3 chains to quitmenu.scr; a blank line matches a blank.
  const auto dir = MakeList({{"S1.SCR", NumberedScreen(1)},
                             {"S2.SCR", NumberedScreen(2, {"tl10 10 DEFAULT", "Quit now"})},
                             {"S3.SCR", NumberedScreen(3, {"Jquitmenu.scr"})},
                             {"QUITMENU.SCR", NumberedScreen(6)},
                             {"S4.SCR", NumberedScreen(4, {"", "C300 200 20"})},
                             {"S5.SCR", NumberedScreen(5)}});
  const Case cases[] = {
      {"quit", "2\r\n"},      {"quitmenu", "3\r\n"},
      {"rf100 100", "1\r\n"}, {"c300 200", "5\r\n"},  // entry 5 of the list
      {"now q", "6\r\n"},  // not across lines: nothing found, the last entry is current
  };
  for (const Case& c : cases)
    EXPECT_EQ(PlayAndQuit(dir, std::string("key f\ntype ") + c.typed + "\nkey Enter\nkey Esc\nkey x\n"),
              c.resume)
        << c.typed;
}

TEST(Search, AnEmptyLineIsSearchedAsABlank) {
  const auto dir = MakeList({{"N.SCR", "O1\r\nX"}, {"E.SCR", "O2\r\n\r\nX"}, {"D.SCR", "O3\r\n"}});
  EXPECT_EQ(PlayAndQuit(dir, "key f\ntype  \nkey Enter\nkey Esc\n"), "2\r\n");
}

// A hit shows its screen as playing it would: a chain on the screen leads on, a scrambled screen is
// searched in its plain words.
TEST(Search, AHitShowsItsScreenAsItPlays) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> entries;
    int shown;  // the probe's colour at the hit
  };
  const Case cases[] = {
      {"a chain",
       {{"S1.SCR", NumberedScreen(1)},
        {"S2.SCR", NumberedScreen(2, {"; the lighthouse", "J NEXT.SCR"})},
        {"NEXT.SCR", NumberedScreen(7)}},
       7},
      {"a scrambled screen",
       {{"S1.SCR", NumberedScreen(1)},
        {"S2.SCR", Scrambled("\r\n" + NumberedScreen(2, {"; the lighthouse keeper"}))},
        {"S3.SCR", NumberedScreen(3)}},
       2},
  };
  for (const Case& c : cases) {
    const auto dir = MakeList(c.entries);
    const auto run = RunHeadless(
        dir, Paced("key f\ntype lighthouse\nkey Enter\nsnap hit.png\nkey Esc\nkey q\nkey y\n"), {"show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << c.what << run.err;
    EXPECT_EQ(ReadSnapshot(dir / "hit.png").At(kProbeX, kProbeY), c.shown) << c.what;
    EXPECT_EQ(ReadFile(dir / "resume"), "2\r\n") << c.what;
  }
}

TEST(Search, AFailedModeChangeStopsTheSearch) {
  // Mode 10 is no mode of the VGA: screen 2 asks for it (and says so for two seconds), and the search
  // ends there although its hit is answered with Enter.
  const auto dir = MakeList({{"S1.SCR", NumberedScreen(1)},
                             {"S2.SCR", NumberedScreen(2, {"; beacon", "mode10"})},
                             {"S3.SCR", NumberedScreen(3, {"; beacon"})}});
  EXPECT_EQ(PlayAndQuit(dir, "key f\ntype beacon\nkey Enter\nwait 2500\nkey Enter\nwait 2500\n",
                        {"--display", "vga"}),
            "2\r\n");
}

// A Live Text window of five rows on a blue panel (mode 16 lines are 15 pixels apart); the search
// reads the file named by the last word of the 'tv' line, the window shows the one on the next line.
constexpr int kWindowX1 = 20, kWindowY1 = 20, kWindowX2 = 300, kWindowRows = 5;

std::string LiveTextScreen(int k, const std::string& searched, const std::string& shown) {
  return NumberedScreen(
      k, {"O1", "RF10 10 320 110", "O14", "tv20 20 300 100 DEFAULT " + searched, "0 " + shown});
}

// Notes of more than two 3000-byte blocks; the line with the word, if any, crosses the first boundary.
std::string Notes(bool with_word) {
  std::string text;
  for (int i = 0; text.size() < 2980; ++i) text += "Note " + std::to_string(i) + ": the harbour\r\n";
  text.resize(2980);
  text += "\r\nNote: the " + std::string(with_word ? "lighthouse" : "lamp room") + " keeper\r\n";
  for (int i = 0; text.size() < 7000; ++i) text += "Note " + std::to_string(i) + ": the harbour\r\n";
  return text;
}

TEST(Search, AHitInALiveTextFileOpensTheWindowAtIt) {
  for (bool scrambled : {false, true}) {
    const std::string notes = Notes(true);
    ASSERT_LT(notes.find("lighthouse"), 3000u);
    ASSERT_GT(notes.find("lighthouse") + 10, 3000u);
    const auto dir = MakeList({{"S1.SCR", NumberedScreen(1)},
                               {"S2.SCR", LiveTextScreen(2, "NOTES.TXT", "NOTES.TXT")},
                               {"S3.SCR", NumberedScreen(3, {"; the lighthouse"})}});
    WriteFile(dir / "NOTES.TXT", scrambled ? Scrambled(notes) : notes);
    // Two Esc: one ends the window's search at its hit, one the window; the screen search goes on
    // by itself and stops at screen 3.
    const auto run = RunHeadless(dir,
                                 Paced("key f\ntype lighthouse\nkey Enter\nsnap hit.png\nkey Esc\nkey "
                                       "Esc\nsnap next.png\nkey Esc\nkey q\nkey y\n"),
                                 {"show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    const auto hit = ReadSnapshot(dir / "hit.png");
    for (int row = 0; row < kWindowRows; ++row) {
      const int y = kWindowY1 + row * 15 + 7;
      // The hit stands on the first row: colour 0 on colour 7.
      EXPECT_EQ(hit.At(kWindowX2 - 2, y), row == 0 ? 7 : 1) << "row " << row << " scrambled " << scrambled;
      EXPECT_EQ(hit.Count(kWindowX1, y - 6, kWindowX2, y + 6, 0) > 100, row == 0) << "row " << row;
    }
    EXPECT_EQ(ReadSnapshot(dir / "next.png").At(kProbeX, kProbeY), 3);
    EXPECT_EQ(ReadFile(dir / "resume"), "3\r\n");
  }
}

TEST(Search, ALiveTextFileIsTheLastWordOfItsTvLine) {
  struct Case {
    const char* what;
    std::string searched, shown;
  };
  // None of these gives a hit at screen 2, so the search stops at screen 3's text.
  const Case cases[] = {
      {"the file on the second line is not searched", "OTHER.TXT", "NOTES.TXT"},
      {"a file without the word", "OTHER.TXT", "OTHER.TXT"},
      {"a missing file", "MISSING.TXT", "MISSING.TXT"},
      {"a directory", "NOTESDIR", "NOTES.TXT"},
  };
  for (const Case& c : cases) {
    const auto dir = MakeList({{"S1.SCR", NumberedScreen(1)},
                               {"S2.SCR", LiveTextScreen(2, c.searched, c.shown)},
                               {"S3.SCR", NumberedScreen(3, {"; the lighthouse"})}});
    WriteFile(dir / "NOTES.TXT", Notes(true));
    WriteFile(dir / "OTHER.TXT", Notes(false));
    fs::create_directories(dir / "NOTESDIR");
    EXPECT_EQ(PlayAndQuit(dir, "key f\ntype lighthouse\nkey Enter\nkey Esc\n"), "3\r\n") << c.what;
  }
}

// Only a line's first 100 characters are searched, on whichever line of the file it stands: a phrase
// that ends at the 100th character is found, one that ends at the 101st is not.
TEST(Search, ALiveTextLineCountsToItsHundredthCharacter) {
  struct Case {
    int line;  // where the phrase stands, from 1
    int ends_at;
    bool found;
  };
  const Case cases[] = {{1, 100, true}, {1, 101, false}, {2, 100, true},   {2, 101, false},
                        {3, 100, true}, {3, 101, false}, {7, 100, true},   {7, 101, false},
                        {7, 10, true},  {40, 100, true}, {40, 101, false}, {40, 150, false}};
  const std::string phrase = "lighthouse";
  for (const Case& c : cases) {
    std::string notes;
    for (int line = 1; line < c.line; ++line) notes += "Note " + std::to_string(line) + ": the harbour\r\n";
    notes += std::string(c.ends_at - phrase.size(), '-') + phrase + " and more\r\nThe end\r\n";
    const auto dir = MakeList({{"S1.SCR", NumberedScreen(1)},
                               {"S2.SCR", LiveTextScreen(2, "NOTES.TXT", "NOTES.TXT")},
                               {"S3.SCR", NumberedScreen(3, {"; the lighthouse"})}});
    WriteFile(dir / "NOTES.TXT", notes);
    const auto run = RunHeadless(
        dir,
        Paced("key f\ntype lighthouse\nkey Enter\nsnap hit.png\nkey Esc\nkey Esc\nkey Esc\nkey q\nkey y\n"),
        {"show.cfg"});
    ASSERT_EQ(run.exit_code, 0) << run.err;
    // A hit at screen 2 shows its square under the window; none goes on to screen 3.
    EXPECT_EQ(ReadSnapshot(dir / "hit.png").At(kProbeX, kProbeY), c.found ? 2 : 3)
        << "line " << c.line << " ending at " << c.ends_at;
  }
}

// The demo: the title screen names the word, the Live Text screen's guide holds it, nothing else does.
TEST(Search, TheDemoFindsItsWordOnTheTitleAndInTheGuide) {
  const auto dir = DemoCopy();
  const std::string events =
      "wait 6000\n" + Paced(
                          "key f\ntype lighthouse\nkey Enter\nwait 3000\nsnap title.png\nkey Enter\n"
                          "wait 3000\nsnap guide.png\nkey Esc\nkey Esc\nwait 3000\nsnap none.png\nkey x\n"
                          "wait 3000\nkey q\nkey y\n");
  const auto run = RunHeadless(dir, events, {"kelpy.cfg"});
  ASSERT_EQ(run.exit_code, 0) << run.err;
  // Mode 14, 640 x 200: the title's black band on blue; the window of the guide with its hit lines
  // in colour 7; "Nothing found." in a box about the centre.
  const auto title = ReadSnapshot(dir / "title.png");
  EXPECT_EQ(title.At(30, 30), 1);
  EXPECT_EQ(title.At(100, 20), 0);
  EXPECT_GT(ReadSnapshot(dir / "guide.png").Count(40, 70, 600, 199, 7), 2000);
  EXPECT_EQ(ReadSnapshot(dir / "none.png").At(255, 81), 3);
  EXPECT_EQ(ReadFile(dir / "resume"), std::to_string(LineCount(ReadFile(dir / "kelpy.cfg"))) + "\r\n")
      << "the last screen is current";
}

}  // namespace
}  // namespace kelpy::testing
