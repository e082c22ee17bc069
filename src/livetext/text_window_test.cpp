#include "livetext/text_window.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/scramble.h"

namespace kelpy {
namespace {

constexpr char kLF = '\n';

// A file in memory that remembers how much it was asked for at once.
class MemoryFile final : public TextFileReader {
 public:
  explicit MemoryFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  int32_t ReadAt(int64_t offset, uint8_t* into, int32_t count) override {
    largest_read = std::max(largest_read, count);
    if (offset < 0 || offset >= Size()) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, Size() - offset));
    std::copy_n(bytes_.data() + offset, n, into);
    return n;
  }
  int32_t largest_read = 0;

 private:
  std::string bytes_;
};

// The whole file in memory, with the viewer's moves made over all of it at once: no window, no
// refills. The moves keep the rules the viewer follows where they are not the naive ones (Up skips an
// empty line above the top one; a first line that is empty is never the top one; Page Down from the
// LF before the top line moves one line less).
class Reference {
 public:
  Reference(std::string bytes, int32_t visible, bool scrambled)
      : b_(std::move(bytes)), visible_(visible), scrambled_(scrambled) {
    end_ = static_cast<int64_t>(b_.size()) - 1;
    int64_t start = 0;
    for (int64_t i = 0; i <= end_; ++i) {
      if (b_[i] == kLF) {
        lines_.push_back({start, i});
        start = i + 1;
      }
    }
    if (start <= end_) lines_.push_back({start, end_ + 1});
  }

  int64_t top = 0;
  bool reached_end = false;

  void Home() { top = 0; }
  void End() { top = std::max<int64_t>(end_ - (LF(end_) ? 1 : 0), 0); }
  void LineDown() {
    if (LF(top) && top < end_) ++top;
    while (top < end_ && !LF(top)) ++top;
  }
  void LineUp() {
    if (top < 1) return;
    if (--top < 1) return;
    if (At(top) == '\r' && --top < 1) return;
    if (LF(top) && --top < 1) return;
    do --top;
    while (top >= 1 && !LF(top));
  }
  void PageDown() {
    if (visible_ < 2) return LineDown();
    for (int32_t k = 1; k < visible_; ++k) {
      while (top <= end_ && !LF(top)) ++top;
      if (top < end_) ++top;
    }
    if (LF(top) && LF(top - 1)) --top;
  }
  void PageUp() {
    for (int32_t k = 0; k < std::max(visible_ - 1, 1); ++k) LineUp();
  }
  // The page from the top, pulled back to the last full page when its scan runs past the end.
  void Fit() {
    const int64_t p = RowsEnd();
    reached_end = p >= end_;
    if (p <= end_) return;
    const auto count = static_cast<int64_t>(lines_.size());
    const int64_t last_top = visible_ < 1 ? 0 : std::max<int64_t>(count - visible_, 0);
    top = last_top == 0 ? 0 : lines_[last_top].first - 1;
  }
  // The rows as a reader sees them: the lines from the top one on, control characters left out.
  std::vector<std::string> Rows() const {
    std::vector<std::string> rows;
    for (int64_t i = FirstLine(); static_cast<int32_t>(rows.size()) < visible_; ++i) {
      std::string row;
      if (i < static_cast<int64_t>(lines_.size())) {
        for (int64_t p = lines_[i].first; p < lines_[i].second; ++p) {
          auto c = static_cast<uint8_t>(b_[p]);
          if (scrambled_) c = p < 2 ? 0 : UnscrambleChar(c);
          if (c >= 32 && row.size() < 100) row.push_back(static_cast<char>(c));
        }
      }
      rows.push_back(row);
    }
    return rows;
  }
  // The line the page starts with.
  int64_t FirstLine() const {
    const int64_t start = top + (LF(top) ? 1 : 0);
    int64_t i = 0;
    while (i < static_cast<int64_t>(lines_.size()) && lines_[i].second < start) ++i;
    return i;
  }
  std::size_t LineCount() const { return lines_.size(); }

 private:
  uint8_t At(int64_t i) const { return i >= 0 && i <= end_ ? static_cast<uint8_t>(b_[i]) : ' '; }
  bool LF(int64_t i) const { return At(i) == kLF; }
  // Where the viewer's scan of the page stops.
  int64_t RowsEnd() const {
    int64_t p = top + (LF(top) ? 1 : 0);
    for (int32_t r = 0; r < visible_; ++r) {
      while (p < end_ && !LF(p)) ++p;
      ++p;
    }
    return p;
  }

  std::string b_;
  int32_t visible_;
  bool scrambled_;
  int64_t end_;
  std::vector<std::pair<int64_t, int64_t>> lines_;  // [first byte, LF or end)
};

enum class Move { Home, End, LineDown, LineUp, PageDown, PageUp };

// A move as the viewer makes it, with its refill.
void Apply(TextWindowState& w, Move move) {
  switch (move) {
    case Move::Home:
      return LoadFromStart(w);
    case Move::End:
      return LoadTail(w);
    case Move::LineDown:
      LineDown(w);
      if (w.TopPos > kRefillForwardAt) RefillForward(w);
      return;
    case Move::PageDown:
      PageDown(w);
      if (w.TopPos > kRefillForwardAt) RefillForward(w);
      return;
    case Move::LineUp:
      if (w.TopPos <= 1) return;
      LineUp(w);
      if (w.TopPos < kRefillBackwardAt) RefillBackward(w);
      return;
    case Move::PageUp:
      PageUp(w);
      if (w.TopPos < kRefillBackwardAt) RefillBackward(w);
      return;
  }
}

void Apply(Reference& r, Move move) {
  switch (move) {
    case Move::Home:
      return r.Home();
    case Move::End:
      return r.End();
    case Move::LineDown:
      return r.LineDown();
    case Move::LineUp:
      if (r.top > 1) r.LineUp();
      return;
    case Move::PageDown:
      return r.PageDown();
    case Move::PageUp:
      return r.PageUp();
  }
}

// Lines of 0 to 80 characters, empty ones frequent, ended by LF or CR LF, cut or padded to `size`.
std::string RandomText(std::mt19937& rng, int64_t size, int endings) {
  std::string text;
  std::uniform_int_distribution<int> length(0, 80);
  std::uniform_int_distribution<int> letter(32, 126);
  while (static_cast<int64_t>(text.size()) < size) {
    const int n = rng() % 4 == 0 ? 0 : length(rng);
    for (int i = 0; i < n; ++i) text.push_back(static_cast<char>(rng() % 40 == 0 ? '\t' : letter(rng)));
    const bool crlf = endings == 1 || (endings == 2 && rng() % 2 == 0);
    text += crlf ? "\r\n" : "\n";
  }
  text.resize(static_cast<std::size_t>(size));
  return text;
}

TEST(TextWindow, PagesShowTheReferenceLinesOverRandomFilesAndMoves) {
  std::mt19937 rng(20261224);
  const int64_t fixed_sizes[] = {0, 1, 2, 8999, 9000, 9001};
  // Mostly down, so that the window slides forward as well as back; Home and End now and then.
  constexpr Move kMoves[] = {Move::LineDown, Move::LineDown, Move::PageDown, Move::PageDown,
                             Move::PageDown, Move::LineUp,   Move::PageUp,   Move::PageUp};
  auto next_move = [&rng, &kMoves] {
    const unsigned pick = rng() % 80;
    if (pick == 0) return Move::Home;
    if (pick == 1) return Move::End;
    return kMoves[pick % std::size(kMoves)];
  };
  for (int file = 0; file < 120; ++file) {
    const int64_t size = file < 36 ? fixed_sizes[file % 6] : static_cast<int64_t>(rng() % 40000);
    const bool scrambled = file % 5 == 4;
    std::string bytes = RandomText(rng, size, file % 3);
    if (scrambled) bytes = Scrambled(bytes);
    const auto visible = static_cast<int32_t>(1 + rng() % 20);
    SCOPED_TRACE("file " + std::to_string(file) + ", " + std::to_string(bytes.size()) + " bytes, " +
                 std::to_string(visible) + " rows");
    MemoryFile memory(bytes);
    TextWindowState w;
    w.File = &memory;
    w.VisibleLines = visible;
    w.Scrambled = scrambled;
    Reference ref(bytes, visible, scrambled);
    LoadFromStart(w);
    for (int step = 0; step < 400; ++step) {
      const Move move = step == 0 ? Move::Home : next_move();
      Apply(w, move);
      Apply(ref, move);
      const PageText page = AssemblePage(w);
      ref.Fit();
      SCOPED_TRACE("step " + std::to_string(step) + " move " + std::to_string(static_cast<int>(move)));
      ASSERT_EQ(w.WindowBase + w.TopPos, ref.top);
      ASSERT_EQ(page.rows, ref.Rows());
      ASSERT_EQ(w.ReachedEnd, ref.reached_end);
      if (move == Move::Home) {
        ASSERT_EQ(ref.FirstLine(), bytes.starts_with('\n') ? 1 : 0);
      }
      if (move == Move::End && ref.LineCount() > 0) {
        ASSERT_EQ(ref.FirstLine(), std::max<int64_t>(static_cast<int64_t>(ref.LineCount()) - visible,
                                                     bytes.starts_with('\n')));
      }
    }
    EXPECT_LE(memory.largest_read, kWindowSize);
  }
}

// Lines far longer than the window: every scan stays inside it, each row keeps at most 100
// characters of the line, and scrolling down still comes to the end of the text.
TEST(TextWindow, LinesLongerThanTheWindowScrollInPiecesToTheEnd) {
  std::mt19937 rng(7);
  for (int file = 0; file < 12; ++file) {
    std::string bytes;
    for (int line = 0; line < 6; ++line) {
      bytes.append(static_cast<std::size_t>(rng() % 30000), static_cast<char>('a' + line));
      bytes += file % 2 ? "\r\n" : "\n";
    }
    MemoryFile memory(bytes);
    TextWindowState w;
    w.File = &memory;
    w.VisibleLines = static_cast<int32_t>(1 + file % 4);
    LoadFromStart(w);
    int steps = 0;
    for (; !w.ReachedEnd && steps < 1000; ++steps) {
      Apply(w, Move::LineDown);
      for (const std::string& row : AssemblePage(w).rows) {
        ASSERT_LE(row.size(), kLiveTextLineMax);
        ASSERT_EQ(row.find_first_not_of(row.empty() ? ' ' : row[0]), std::string::npos)
            << "one line's letter";
      }
    }
    EXPECT_TRUE(w.ReachedEnd) << "file " << file;
    Apply(w, Move::Home);
    const PageText first = AssemblePage(w);
    if (bytes[0] != '\n') {
      EXPECT_EQ(first.rows[0], std::string(std::min<std::size_t>(100, bytes.find('\n')), 'a'));
    }
  }
}

struct MoveCase {
  const char* what;
  std::string text;
  int32_t visible;
  std::vector<Move> moves;
  std::vector<std::string> rows;
};

TEST(TextWindow, MovesOverShortTexts) {
  const MoveCase cases[] = {
      {"Up over an empty CR LF line moves two lines",
       "a\r\nb\r\n\r\nc\r\nd\r\n",
       1,
       {Move::LineDown, Move::LineDown, Move::LineDown, Move::LineUp},
       {"b"}},
      {"Up at the first line does nothing", "a\nb\n", 2, {Move::LineUp, Move::PageUp}, {"a", "b"}},
      {"Page Down onto an empty line shows it at the top", "a\n\nb\nc\n", 2, {Move::PageDown}, {"", "b"}},
      {"the last page counts empty lines", "a\nb\n\nc", 2, {Move::End}, {"", "c"}},
      {"a short text is pulled back to its first line", "a\nb\n", 3, {Move::End}, {"a", "b", ""}},
      {"a one-letter first line stays on the last page", "a\nb\nc", 3, {Move::End}, {"a", "b", "c"}},
      {"Down at the end keeps the last full page",
       "a\nb\nc\n",
       2,
       {Move::LineDown, Move::LineDown, Move::LineDown},
       {"b", "c"}},
      {"a text of one byte", "x", 2, {Move::End, Move::PageDown}, {"x", ""}},
      {"an empty text", "", 2, {Move::PageDown, Move::End, Move::LineUp}, {"", ""}},
      {"a leading empty line is not shown", "\na\nb", 1, {Move::Home}, {"a"}},
      {"control characters are not shown",
       "a\tb\x01"
       "c\r\n",
       1,
       {},
       {"abc"}},
      {"a line keeps 100 characters", std::string(150, 'x') + "\n", 1, {}, {std::string(100, 'x')}},
      {"no rows", "a\nb\n", 0, {Move::PageDown, Move::PageUp, Move::End}, {}},
  };
  for (const MoveCase& c : cases) {
    SCOPED_TRACE(c.what);
    MemoryFile memory(c.text);
    TextWindowState w;
    w.File = &memory;
    w.VisibleLines = c.visible;
    LoadFromStart(w);
    for (Move move : c.moves) Apply(w, move);
    EXPECT_EQ(AssemblePage(w).rows, c.rows);
  }
}

// Worked by hand from the moves as described, over twelve lines and a window of four rows: Page Down
// goes three lines on, Page Up three lines back and no further than the first, a page past the end is
// pulled back to the last four lines. Independent of the reference above.
TEST(TextWindow, PagesWorkedByHand) {
  struct Case {
    std::vector<Move> moves;
    int first;  // the line on the top row, from 1
  };
  const Case cases[] = {
      {{}, 1},
      {{Move::PageDown}, 4},
      {{Move::PageDown, Move::PageDown}, 7},
      {{Move::PageDown, Move::PageDown, Move::PageDown}, 9},  // 10 to 13 would run past the end
      {{Move::End}, 9},
      {{Move::End, Move::PageUp}, 6},
      {{Move::End, Move::PageUp, Move::PageUp}, 3},
      {{Move::End, Move::PageUp, Move::PageUp, Move::PageUp}, 1},
      {{Move::End, Move::Home}, 1},
      {{Move::LineDown, Move::LineDown}, 3},
      {{Move::LineDown, Move::LineDown, Move::LineUp}, 2},
      {{Move::PageDown, Move::PageUp}, 1},
      {{Move::PageDown, Move::LineUp, Move::LineDown, Move::LineDown}, 5},
  };
  for (const char* ending : {"\n", "\r\n"}) {
    std::string text;
    for (int line = 1; line <= 12; ++line) text += (line < 10 ? "L0" : "L") + std::to_string(line) + ending;
    for (const Case& c : cases) {
      MemoryFile memory(text);
      TextWindowState w;
      w.File = &memory;
      w.VisibleLines = 4;
      LoadFromStart(w);
      for (Move move : c.moves) {
        Apply(w, move);
        FitPage(w);  // each move is followed by the page it shows
      }
      std::vector<std::string> rows;
      for (int line = c.first; line < c.first + 4; ++line)
        rows.push_back((line < 10 ? "L0" : "L") + std::to_string(line));
      EXPECT_EQ(AssemblePage(w).rows, rows) << "after " << c.moves.size() << " moves, top " << c.first
                                            << (ending[0] == '\r' ? ", CR LF" : ", LF");
    }
  }
}

TEST(TextWindow, RefillsKeepTheTextInPlace) {
  std::string text;
  for (int i = 0; text.size() < 20000; ++i) text += "line " + std::to_string(i) + "\n";
  MemoryFile memory(text.substr(0, 9000));
  TextWindowState w;
  w.File = &memory;
  w.VisibleLines = 3;
  LoadFromStart(w);
  EXPECT_TRUE(w.MoreAfter) << "a window's worth read: the end is not known yet";
  EXPECT_EQ(w.WindowEnd, kWindowOpen);
  w.TopPos = 6001;
  ASSERT_TRUE(RefillForward(w));
  EXPECT_FALSE(w.MoreAfter) << "the refill read the last 2 bytes and found the end";
  EXPECT_EQ(w.WindowEnd, kWindowSize - 2);
  EXPECT_EQ(w.WindowBase, 1);
  EXPECT_EQ(w.TopPos, 6000);
  EXPECT_FALSE(RefillForward(w));

  MemoryFile long_file(text);
  w.File = &long_file;
  LoadTail(w);
  EXPECT_EQ(w.WindowBase, static_cast<int64_t>(text.size()) - kWindowSize);
  const int64_t before = w.WindowBase + 100;
  w.TopPos = 100;
  ASSERT_TRUE(RefillBackward(w));
  EXPECT_EQ(w.WindowBase + w.TopPos, before);
  EXPECT_TRUE(w.MoreAfter);
  EXPECT_EQ(std::string(w.TextWindow.begin() + w.TopPos, w.TextWindow.begin() + w.TopPos + 20),
            text.substr(static_cast<std::size_t>(before), 20));
}

}  // namespace
}  // namespace kelpy
