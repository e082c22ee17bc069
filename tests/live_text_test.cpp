// The Live Text window as a user meets it: played headless from a screen's 'tv' lines, judged by the
// colour indices of its snapshots and by the bytes that reach the printer file.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "support/run.h"

namespace kelpy::testing {
namespace {

namespace fs = std::filesystem;

// Mode 16: the ROM font's lines are 15 pixels apart, so the window 20..100 holds 5 rows.
constexpr int kRows = 5;
// The same corners as in the 'tv20 20 300 100' line of ViewerScreen, both ends inclusive in the
// pixel loops; change them together.
constexpr int kX1 = 20, kY1 = 20, kX2 = 300, kY2 = 100;
// The panel (O1), the text (O14), and the colour that the hint bar and the boxes are filled with.
constexpr uint8_t kBlue = 1, kYellow = 14, kFace = 3;

std::string NoteLine(int i) {
  return "Note " + std::to_string(i) + (i % 9 == 4 ? ": the lighthouse keeper" : ": the harbour");
}

std::string Notes(int count, const char* end = "\r\n") {
  std::string text;
  for (int i = 0; i < count; ++i) text += NoteLine(i) + end;
  return text;
}

// A blue panel with the window on it, the speed and file on the second 'tv' line.
std::string ViewerScreen(const std::string& speed_and_file) {
  // The panel is painted before the window opens, because the window takes its background from the
  // colour it finds at its corner.
  return ScreenFile({"O1", "RF10 10 320 110", "O14", "tv20 20 300 100 DEFAULT", speed_and_file});
}

// The same panel with the lines drawn as a 'te' block, which lays lines out as the window does.
std::string ReferenceScreen(const std::vector<std::string>& lines) {
  // The block starts at the window's own corner, 20 20, so equal lines fall on equal pixels.
  std::vector<std::string> screen = {"O1", "RF10 10 320 110", "O14", "te20 20 DEFAULT"};
  screen.insert(screen.end(), lines.begin(), lines.end());
  screen.push_back("~");
  std::string text;
  for (const std::string& line : screen) text += line + "\r\n";
  return text;
}

// A picture that is missing equals nothing, not even another missing one, so a failed run cannot
// pass as a match.
bool SameWindow(const Snapshot& a, const Snapshot& b) {
  if (a.pixels.empty() || b.pixels.empty()) return false;
  for (int y = kY1; y <= kY2; ++y)
    for (int x = kX1; x <= kX2; ++x)
      if (a.At(x, y) != b.At(x, y)) return false;
  return true;
}

// What the window looks like with `first` as its top line; rendered once per line.
class Pages {
 public:
  explicit Pages(int line_count) : line_count_(line_count), dir_(TestDir("pages")) {}
  // Each new top line costs a whole run of the player. The returned reference stays valid while
  // later pages are added, since inserting into a std::map moves no element.
  const Snapshot& Top(int first) {
    auto found = cache_.find(first);
    if (found != cache_.end()) return found->second;
    std::vector<std::string> lines;
    // Near the end fewer lines are left than rows, and the rest stay blank: with 60 lines, a top
    // line of 58 draws two.
    for (int i = first; i < first + kRows && i < line_count_; ++i) lines.push_back(NoteLine(i));
    const Played played = PlayScreen(ReferenceScreen(lines), "", {}, dir_);
    return cache_.emplace(first, played.Snap()).first->second;
  }
  // The top line the snapshot shows, or -1.
  int Find(const Snapshot& shot) {
    for (int first = 0; first < line_count_; ++first)
      if (SameWindow(shot, Top(first))) return first;
    return -1;
  }

 private:
  int line_count_;
  fs::path dir_;
  std::map<int, Snapshot> cache_;
};

// The text is stored as notes.txt, so `speed_and_file` has to name that file.
Played PlayNotes(const std::string& speed_and_file, const std::string& events, const std::string& text,
                 std::vector<std::string> options = {}) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", text);
  return PlayScreen(ViewerScreen(speed_and_file), events, std::move(options), dir);
}

TEST(LiveText, KeysAndPointerMovesScrollTheText) {
  constexpr int kLines = 60;
  Pages pages(kLines);
  struct Case {
    const char* events;
    int top;
  };
  // A page moves kRows - 1 = 4 lines, which keeps one line in view: End stands at 60 - 5 = 55, and
  // a page up from there at 51, written as kLines - 2 * kRows + 1. Up at the top and Down at the
  // end stay where they are. A pointer move low on the screen scrolls one line down each time it
  // is repeated, and one close to the middle (178 of 350 lines) scrolls nothing.
  const Case cases[] = {
      {"", 0},
      {"key Down", 1},
      {"key Enter", 1},
      {"key PgDn", 4},
      {"key q", 4},
      {"key PgDn\nkey PgDn\nkey PgUp", 4},
      {"key Down\nkey Down\nkey Up", 1},
      {"key Up", 0},
      {"key End", kLines - kRows},
      {"key End\nkey Home", 0},
      {"key o\nkey Down", kLines - kRows},
      {"key End\nkey i", kLines - 2 * kRows + 1},
      {"key End\nkey g", 0},
      {"key h", 0},
      {"move 320 300", 1},
      {"move 320 300\nmove 320 300", 2},
      {"move 320 20", 0},
      {"move 320 178", 0},
      {"click 100 100", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.events);
    const Played played = PlayNotes("10 notes.txt", Paced(c.events), Notes(kLines));
    // Find gives -1 for a picture that is no page of the notes, which no case expects.
    EXPECT_EQ(pages.Find(played.Snap()), c.top);
  }
}

TEST(LiveText, OpensOnTheScreensBackgroundWithItsHint) {
  const Played played = PlayNotes("10 notes.txt", "", Notes(20));
  const Snapshot shot = played.Snap();
  // Column 300 is right of all text: the longest line on this page has 29 characters of 8 pixels
  // and ends near column 252.
  EXPECT_EQ(shot.At(kX2, kY1 + 2), kBlue) << "rows cleared in the colour found at the window's corner";
  EXPECT_GT(shot.Count(kX1, kY1, kX2, kY2, kYellow), 300) << "the script's colour draws the text";
  // The bar's area is 640 x 15 = 9600 pixels; more than half must be its face colour, the rest is
  // left to the letters.
  EXPECT_GT(shot.Count(0, 0, 639, 14, kFace), 5000) << "the hint bar";
  const Played plain = PlayNotes("0 notes.txt", "", Notes(20));
  EXPECT_EQ(plain.Snap().Count(0, 0, 639, 14, kFace), 0) << "speed numbers below 10 show no hints";
}

TEST(LiveText, AutoScrollMovesALineAboutEveryHalfSecondUntilAKey) {
  constexpr int kLines = 60;
  Pages pages(kLines);
  // 13 is speed 3 with the hints on. The waits are written out instead of using Paced, because the
  // test counts the lines that move during them.
  const Played played = PlayNotes("13 notes.txt",
                                  "wait 1000\nsnap a.png\nwait 2000\nsnap b.png\nkey Esc\nwait 100\n"
                                  "snap c.png\nwait 2000\nsnap d.png\nkey Down\nwait 100\nsnap e.png\n",
                                  Notes(kLines));
  const int a = pages.Find(played.Snap("a.png"));
  const int b = pages.Find(played.Snap("b.png"));
  ASSERT_GT(a, 0) << "AutoScroll moves a line before the first page";
  // At 500 ms a line, 2000 ms make four lines; three are accepted as well, for a snapshot that
  // falls just before a step.
  EXPECT_GE(b - a, 3) << "two seconds at speed 3";
  EXPECT_LE(b - a, 4);
  EXPECT_GT(played.Snap("b.png").Count(0, 0, 639, 14, kFace), 5000) << "the AutoScroll hint";
  const int c = pages.Find(played.Snap("c.png"));
  EXPECT_EQ(pages.Find(played.Snap("d.png")), c) << "Esc stops the scrolling";
  EXPECT_EQ(pages.Find(played.Snap("e.png")), c + 1) << "and the viewer stays open";
}

TEST(LiveText, SearchHighlightsEveryMatchingLine) {
  // Lines 4 and 13 hold the word; in a window of five rows the hit stands on the first.
  const Played played =
      PlayNotes("10 notes.txt",
                Paced("key s\ntype LightHouse\nkey Enter\nsnap a.png\nkey Enter\nsnap b.png\n"
                      "key Esc\nsnap c.png"),
                Notes(30));
  Pages pages(30);
  for (const char* name : {"a.png", "b.png"}) {
    SCOPED_TRACE(name);
    const Snapshot shot = played.Snap(name);
    const int hit_row = 0;
    for (int row = 0; row < kRows; ++row) {
      // The middle of the row: 27 for row 0, 87 for row 4. Six pixels either way stay inside its
      // 15.
      const int y = kY1 + row * 15 + 7;
      const bool hit = row == hit_row;
      // Sampled right of the text, so colour 7 here means that the bar runs on to the window's
      // edge.
      EXPECT_EQ(shot.At(kX2 - 2, y), hit ? 7 : kBlue) << "row " << row;
      EXPECT_EQ(shot.Count(kX1, y - 6, kX2, y + 6, 0) > 100, hit) << "text in colour 0 on a hit row " << row;
    }
  }
  EXPECT_EQ(pages.Find(played.Snap("c.png")), 13) << "Esc keeps the hit's page, drawn plain";
}

// F1, the ';' of the same code and the middle button all open it.
TEST(LiveText, F1ShowsTheHelpBoxAndAnyKeyTakesItAway) {
  // Thirteen lines of at most 32 characters, centred on the screen.
  const int left = 319 - 128 - 8, right = left + 256 + 15, top = 174 - (15 * 13) / 2 - 8,
            bottom = top + 15 * 14;
  Pages pages(20);
  // The whole screen of the first opening, which the other two must match pixel for pixel.
  std::vector<uint8_t> first_box;
  for (const char* open : {"key F1", "key ;", "click 320 174 middle"}) {
    SCOPED_TRACE(open);
    const Played played = PlayNotes(
        "10 notes.txt", Paced(std::string(open) + "\nsnap help.png\nkey x\nsnap after.png"), Notes(20));
    const Snapshot help = played.Snap("help.png");
    ASSERT_FALSE(help.pixels.empty());
    // The box works out to 183..454 across and 69..279 down. Two opposite corners are sampled one
    // pixel inside, and the left side one pixel outside.
    EXPECT_EQ(help.At(left + 1, top + 1), kFace);
    EXPECT_EQ(help.At(right - 1, bottom - 1), kFace);
    EXPECT_NE(help.At(left - 1, top + 1), kFace);
    EXPECT_GT(help.Count(left, top, right, bottom, 0), 1500) << "its lines";
    if (first_box.empty())
      first_box = help.pixels;
    else
      EXPECT_EQ(help.pixels, first_box) << "the same box";
    const Snapshot after = played.Snap("after.png");
    // The box covered part of the window, so this shows both that the text came back and that the
    // closing key did not scroll.
    EXPECT_EQ(pages.Find(after), 0);
    EXPECT_EQ(after.Count(left, kY2 + 20, right, bottom, kFace), 0);
  }
}

// A sparse file of 1 GiB: the notes at its start and again at its end, zero bytes between.
TEST(LiveText, EndOnAGigabyteFileShowsItsLastLines) {
  constexpr int kLines = 60;
  const fs::path dir = TestDir();
  const std::string notes = Notes(kLines);
  {
    // The inner block closes the stream, so all is written before the size is checked and the
    // player opens the file.
    std::ofstream out(dir / "big.txt", std::ios::binary);
    out << notes;
    // Placed so that the second copy's last byte is the last of the 1 GiB.
    out.seekp((std::streamoff{1} << 30) - static_cast<std::streamoff>(notes.size()));
    out << notes;
  }
  ASSERT_EQ(fs::file_size(dir / "big.txt"), std::uintmax_t{1} << 30);
  const Played played = PlayScreen(ViewerScreen("10 big.txt"),
                                   Paced("key End\nsnap last.png\nkey Home\nsnap first.png"), {}, dir);
  const Snapshot end = played.Snap("last.png");
  const Snapshot home = played.Snap("first.png");
  // Both pictures are in memory by now, so the big file need not outlive the comparisons.
  fs::remove(dir / "big.txt");
  Pages pages(kLines);
  EXPECT_EQ(pages.Find(end), kLines - kRows);
  EXPECT_EQ(pages.Find(home), 0);
}

// The text-file rules of printing: a CR ends a line, a lone LF is part of one, Ctrl-Z ends the file.
const std::string kPrintText = std::string("first\r\n") + std::string(130, 'x') +
                               "\r\nlone\nfeed\r\n\r\nlast\r\n" + "\x1A" + "after the end\r\n";
// Every line gets a margin of 8 spaces, even an empty one, and is cut to 112 characters: 18 of the
// 130 are dropped. The lone LF starts no new margin. "earlier" stays in front because printing
// appends.
const std::string kPrinted = "earlier\r\n        first\r\n        " + std::string(112, 'x') +
                             "\r\n        lone\nfeed\r\n        \r\n        last\r\n";

TEST(LiveText, PPrintsTheFileToThePrinterFile) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kPrintText);
  WriteFile(dir / "out.prn", "earlier\r\n");
  const Played printed =
      PlayScreen(ViewerScreen("10 notes.txt"), Paced("key p\nkey y"), {"--print-to", "out.prn"}, dir);
  EXPECT_EQ(ReadFile(dir / "out.prn"), kPrinted);
  EXPECT_EQ(printed.run.err, "kelpy: printed notes.txt to out.prn\n") << "where the print went";
  // Two refusals in one run: N answers the first question and Esc the second, which a capital P
  // opens.
  const Played declined = PlayScreen(ViewerScreen("10 notes.txt"), Paced("key p\nkey n\nkey P\nkey Esc"),
                                     {"--print-to", "out.prn"}, dir);
  EXPECT_EQ(ReadFile(dir / "out.prn"), kPrinted) << "N and Esc print nothing";
  EXPECT_EQ(declined.run.err, "");
}

TEST(LiveText, APrinterFileThatCannotBeOpenedIsOneLineAndExitTwo) {
  const fs::path dir = TestDir();
  // x.scr is never created, yet the printer file is the only thing complained of: it is opened
  // before the screen is needed. Exit code 2 sets this apart from a snapshot that fails during the
  // run, which gives 1.
  const RunResult run = RunHeadless(dir, "", {"--print-to", "no/such/dir/out.prn", "x.scr"});
  EXPECT_EQ(run.exit_code, 2);
  EXPECT_EQ(run.err, "kelpy: --print-to no/such/dir/out.prn: No such file or directory\n");
}

// The printer file is the printed file itself, by its name or through a link: the print would read
// back each line it appends and never end. It is a printer problem, said on stderr, and nothing is
// printed.
TEST(LiveText, APrintIntoThePrintedFileItselfIsAPrinterProblem) {
  const fs::path dir = TestDir();
  WriteFile(dir / "notes.txt", kPrintText);
  // A relative target is resolved from the link's own directory, so it names the file beside it.
  fs::create_symlink("notes.txt", dir / "printer.lnk");
  for (const char* printer : {"notes.txt", "NOTES.TXT", "printer.lnk"}) {
    SCOPED_TRACE(printer);
    // The file itself changes its name while the screen still asks for notes.txt, so the player
    // must find it regardless of case and then see that both names are one file.
    if (std::string(printer) == "NOTES.TXT") fs::rename(dir / "notes.txt", dir / "NOTES.TXT");
    const Played played = PlayScreen(ViewerScreen("10 notes.txt"),
                                     Paced("snap before.png\nkey p\nkey y\nsnap box.png\nkey Esc\nkey Esc"),
                                     {"--print-to", printer}, dir);
    EXPECT_EQ(played.run.err, "kelpy: cannot print notes.txt into itself: it is the printer file\n");
    EXPECT_EQ(ReadFile(dir / printer), kPrintText);
    EXPECT_NE(played.Snap("box.png").pixels, played.Snap("before.png").pixels) << "a box waits for a key";
    // Put back for the next case, whose link points to the lower-case name.
    if (std::string(printer) == "NOTES.TXT") fs::rename(dir / "NOTES.TXT", dir / "notes.txt");
  }
}

TEST(LiveText, AScrambledFileShowsSearchesAndPrintsLikeItsPlainText) {
  const fs::path dir = TestDir();
  const std::string text = Notes(30) + kPrintText;
  WriteFile(dir / "plain.txt", text);
  const std::string tool = std::string(KELPY_TOOLS_DIR) + "/kelpy-scramble";
  // Qualified because a TEST body is a member of a class derived from ::testing::Test, whose own
  // Run would otherwise be found first.
  ASSERT_EQ(testing::Run(tool, {"--livetext", "plain.txt", "stored.txt"}, dir).exit_code, 0);
  // Had the tool merely copied the file, every comparison below would hold without proving
  // anything.
  ASSERT_NE(ReadFile(dir / "stored.txt"), text);
  const std::string events = Paced(
      "key PgDn\nsnap page.png\nkey s\ntype lighthouse\nkey Enter\nsnap hit.png\n"
      "key Esc\nkey p\nkey y");
  std::map<std::string, std::string> printed;
  std::map<std::string, Played> runs;
  for (const char* name : {"plain.txt", "stored.txt"}) {
    const std::string out = std::string(name) + ".prn";
    // Each run has a printer file of its own, since a shared one would collect both prints.
    runs.emplace(name, PlayScreen(ViewerScreen(std::string("10 ") + name), events, {"--print-to", out}, dir));
    // Both runs write page.png and hit.png into the same directory, so the first run's pictures
    // must be moved before the second overwrites them. The names are joined without a separator,
    // as in "stored.txthit.png".
    for (const char* shot : {"page.png", "hit.png"}) fs::rename(dir / shot, dir / (std::string(name) + shot));
    printed[name] = ReadFile(dir / out);
  }
  for (const char* shot : {"page.png", "hit.png"}) {
    SCOPED_TRACE(shot);
    const Snapshot plain = ReadSnapshot(dir / (std::string("plain.txt") + shot));
    const Snapshot stored = ReadSnapshot(dir / (std::string("stored.txt") + shot));
    EXPECT_TRUE(SameWindow(plain, stored));
  }
  // Equal pictures would also result if neither run found the word, so one is checked for the
  // highlight: a hit row has 281 x 15 = 4215 pixels, most of them bar.
  EXPECT_GT(ReadSnapshot(dir / "stored.txthit.png").Count(kX1, kY1, kX2, kY2, 7), 1000)
      << "a highlighted hit";
  EXPECT_EQ(printed["stored.txt"], printed["plain.txt"]);
  // Likewise for the prints, which would also be equal if both were empty.
  EXPECT_NE(printed["plain.txt"].find("        Note 4: the lighthouse keeper\r\n"), std::string::npos);
}

}  // namespace
}  // namespace kelpy::testing
