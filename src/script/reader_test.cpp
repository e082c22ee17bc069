#include "script/reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/scramble.h"
#include "common/shared.h"
#include "gfx/gfx.h"
#include "support/headless_kit.h"
#include "support/os.h"
#include "support/run.h"

namespace kelpy {
namespace {

namespace fs = std::filesystem;

// The reader on files of a test's own directory, which is the current directory meanwhile, so that
// screen names are short DOS-style names as in a presentation.
class ReaderTest : public testing::HeadlessKitTest {
 protected:
  void TearDown() override {
    CloseScreenFile();
    HeadlessKitTest::TearDown();
  }
  // Starts again with an event script.
  void Start(const std::string& events) {
    testing::WriteFile(dir_ / "events.txt", events);
    StartKit({.events_file = "events.txt"});
  }
  void Write(const std::string& name, std::string_view bytes) { testing::WriteFile(dir_ / name, bytes); }
  void Open(std::string_view bytes) {
    Write("screen.scr", bytes);
    CurrentScreenName = "screen.scr";
    OpenScreenFile();
  }
  static std::vector<std::string> ReadAll() {
    std::vector<std::string> lines;
    while (Reader.BytesRemaining > 0) {
      ReadScriptLine();
      lines.push_back(Reader.ScriptLine);
    }
    return lines;
  }
  static std::vector<std::string> Targets() {
    std::vector<std::string> targets;
    for (std::size_t i = 0; i < HotSpotTable.count; ++i) targets.push_back(HotSpotTable.entries[i].Target);
    return targets;
  }
};

using Lines = std::vector<std::string>;

TEST_F(ReaderTest, LinesEndAtCarriageReturnsAndDropLineFeeds) {
  struct Case {
    const char* what;
    std::string bytes;
    Lines lines;
  };
  const Case cases[] = {
      {"CR LF: the last LF makes an empty line", "O4\r\nL1 2 3 4\r\n", {"O4", "L1 2 3 4", ""}},
      {"CR alone", "O4\rL1 2 3 4\r", {"O4", "L1 2 3 4"}},
      {"LF alone makes one line", "O4\nL1 2 3 4\n", {"O4L1 2 3 4"}},
      {"no CR after the last line", "O4\rL1", {"O4", "L1"}},
      {"LF dropped anywhere", "O\n4\r\n\r\nP", {"O4", "", "P"}},
      {"control codes are kept", std::string("A\tB\x01\x1A\r", 6), {std::string("A\tB\x01\x1A", 5)}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Open(c.bytes);
    EXPECT_EQ(ReadAll(), c.lines);
  }
}

TEST_F(ReaderTest, LongLineKeepsItsFirstHundredCharacters) {
  const std::string head(100, 'a');
  Open(head + std::string(50, 'b') + "\rNEXT\r");
  EXPECT_EQ(ReadAll(), (Lines{head, "NEXT"}));
}

TEST_F(ReaderTest, EmptyAndMissingFilesYieldNothing) {
  Open("");
  EXPECT_EQ(Reader.BytesRemaining, 0);
  ReadScriptLine();
  EXPECT_EQ(Reader.ScriptLine, "");
  CurrentScreenName = "nothing.scr";
  OpenScreenFile();
  EXPECT_EQ(Reader.BytesRemaining, 0);
  ReadScriptLine();
  EXPECT_EQ(Reader.ScriptLine, "");
  fs::create_directory(dir_ / "folder.scr");
  CurrentScreenName = "folder.scr";
  OpenScreenFile();
  EXPECT_EQ(Reader.BytesRemaining, 0) << "a directory is no screen file";
}

TEST_F(ReaderTest, NamesAreCaseBlind) {
  Write("TITLE.SCR", "O4\r");
  CurrentScreenName = "title.scr";
  OpenScreenFile();
  EXPECT_EQ(ReadAll(), (Lines{"O4"}));
}

TEST_F(ReaderTest, NumberFields) {
  struct Case {
    const char* line;
    uint8_t cursor;
    std::vector<int16_t> fields;
  };
  const Case cases[] = {
      {"C100  50 20", 2, {100, 0, 50, 20}},
      {"RF10 10 200 100", 3, {10, 10, 200, 100}},
      {"X123456 7", 2, {12345, 7}},
      {"X12a -5 $1F +8", 2, {0, -5, 31, 8}},
      {"X40000 $FFFF 99999", 2, {-25536, -1, -31073}},
      {"X- $ + $G", 2, {0, 0, 0, 0}},
      {"X1", 2, {1, 0, 0}},  // past the end of the line every field is empty
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    Reader.ScriptLine = c.line;
    Reader.FieldCursor = c.cursor;
    std::vector<int16_t> fields;
    for (std::size_t i = 0; i < c.fields.size(); ++i) fields.push_back(NextNumberField());
    EXPECT_EQ(fields, c.fields);
  }
}

TEST_F(ReaderTest, FieldCursorMovesPastEachField) {
  Reader.ScriptLine = "j1 2 3 4 TARGET";
  Reader.FieldCursor = 2;
  for (int i = 0; i < 4; ++i) NextNumberField();
  EXPECT_EQ(Reader.FieldCursor, 10);
  Reader.ScriptLine = "X123456 7";
  Reader.FieldCursor = 2;
  NextNumberField();
  EXPECT_EQ(Reader.FieldCursor, 9) << "the sixth digit is skipped, not left for the next field";
}

std::string Scrambled(std::string_view plain) {
  std::string stored;
  for (char c : plain) stored.push_back(static_cast<char>(ScrambleByte(static_cast<uint8_t>(c))));
  return stored;
}

const std::string kMarker = "\xD1\xD3";

TEST_F(ReaderTest, ScrambledFilesAreReadPlain) {
  const std::string marker_line = {static_cast<char>(UnscrambleChar(0xD1)),
                                   static_cast<char>(UnscrambleChar(0xD3))};
  EXPECT_EQ(marker_line, " \"") << "the marker on its own line is a comment";
  Open(kMarker + "\r" + Scrambled("O4\r\nj0 0 9 9 Yi\\\r"));
  EXPECT_TRUE(Reader.ScreenScrambled);
  EXPECT_EQ(ReadAll(), (Lines{marker_line, "O4", "j0 0 9 9 Yi\\"}));
  Open(kMarker + Scrambled("AB"));
  EXPECT_EQ(ReadAll(), (Lines{marker_line + "AB"})) << "the marker bytes start the first line";
}

TEST_F(ReaderTest, TwoByteMarkerFileIsPlain) {
  Open(kMarker);
  EXPECT_FALSE(Reader.ScreenScrambled);
  EXPECT_EQ(ReadAll(), (Lines{kMarker}));
}

// Lines of "x" that fill the file up to `at`, so that the next line starts there.
std::string FillTo(std::size_t at) {
  std::string text;
  while (text.size() + 52 <= at) text += std::string(50, 'x') + "\r\n";
  text += std::string(at - text.size() - 2, 'y') + "\r\n";
  return text;
}

TEST_F(ReaderTest, LineAcrossTheChunkBoundaryIsWhole) {
  const std::string straddling = "j1 2 3 4 ACROSS THE CHUNK BOUNDARY";
  const std::string text = FillTo(kChunkSize - 10) + straddling + "\r\nO4\r\n";
  Open(text);
  const Lines lines = ReadAll();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(Lines(lines.end() - 3, lines.end()), (Lines{straddling, "O4", ""}));
}

TEST_F(ReaderTest, ReleasedBufferReadsOnAtTheFirstUntakenByte) {
  const std::string text = FillTo(kChunkSize - 10) + "FIRST LINE ACROSS THE BOUNDARY\r\nSECOND\r\nTHIRD\r\n";
  Open(text);
  while (Reader.ScriptLine != "FIRST LINE ACROSS THE BOUNDARY") ReadScriptLine();
  ReleaseChunkBuffer();
  EXPECT_FALSE(Reader.ChunkBufferHeld);
  ReacquireChunkBuffer();
  EXPECT_TRUE(Reader.ChunkBufferHeld);
  EXPECT_EQ(ReadAll(), (Lines{"SECOND", "THIRD", ""}));
}

TEST_F(ReaderTest, IncludesNestOneLevel) {
  struct Case {
    const char* what;
    std::string main;
    Lines targets;
  };
  Write("PART.SCR", "j0 0 1 1 P1\r\nj0 0 1 1 P2\r\n");
  Write("outer.scr", "j0 0 1 1 O1\r\nI part.scr\r\nj0 0 1 1 O2\r\n");
  const Case cases[] = {
      {"an include runs, then the rest of the file",
       "j0 0 1 1 M1\r\nI part.scr\r\nj0 0 1 1 M2\r\n",
       {"M1", "P1", "P2", "M2"}},
      {"two includes", "I part.scr\r\nj0 0 1 1 M1\r\nI part.scr\r\n", {"P1", "P2", "M1", "P1", "P2"}},
      {"a missing include is skipped", "j0 0 1 1 M1\r\nI gone.scr\r\nj0 0 1 1 M2", {"M1", "M2"}},
      {"an include in an include", "j0 0 1 1 M1\r\nI outer.scr\r\nj0 0 1 1 M2\r\n", {"M1", "O1", "O2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("main.scr", c.main);
    CurrentScreenName = "main.scr";
    RunScreen("");
    EXPECT_EQ(Targets(), c.targets);
    EXPECT_FALSE(ChainRequested);
    EXPECT_TRUE(Reader.PendingScreenName.empty());
  }
}

// A program that the included file runs may take the including file away; the screen then ends
// with the included file.
TEST_F(ReaderTest, IncludingFileGoneWhenTheIncludeEndsEndsTheScreen) {
  Write("GONE.EXE", "#!/bin/sh\nrm -f main.scr\n");
  fs::permissions(dir_ / "GONE.EXE", fs::perms::owner_all);
  Write("part.scr", "s GONE.EXE\r\nj0 0 1 1 P1\r\n");
  Write("main.scr", "I part.scr\r\nj0 0 1 1 M1\r\n");
  CurrentScreenName = "main.scr";
  RunScreen("");
  EXPECT_FALSE(fs::exists(dir_ / "main.scr"));
  EXPECT_EQ(Targets(), (Lines{"P1"}));
  EXPECT_EQ(Reader.BytesRemaining, 0);
}

TEST_F(ReaderTest, ChainRunsTheRestOfTheFile) {
  Write("main.scr", "J next.scr\r\nj0 0 1 1 AFTER\r\n");
  CurrentScreenName = "main.scr";
  RunScreen("");
  EXPECT_TRUE(ChainRequested);
  EXPECT_EQ(CurrentScreenName, "next.scr");
  EXPECT_EQ(Targets(), (Lines{"AFTER"}));
}

TEST_F(ReaderTest, ChainInAnIncludeEndsTheScreen) {
  Write("part.scr", "J next.scr\r\nj0 0 1 1 P1\r\n");
  Write("main.scr", "I part.scr\r\nj0 0 1 1 M1\r\n");
  CurrentScreenName = "main.scr";
  RunScreen("");
  EXPECT_TRUE(ChainRequested);
  EXPECT_EQ(CurrentScreenName, "next.scr");
  EXPECT_EQ(Targets(), (Lines{"P1"}));
}

TEST_F(ReaderTest, ScreenStartResetsTheScreenState) {
  ChainRequested = SkipFinalWait = SearchStopped = true;
  HotSpotTable.count = 3;
  CurrentScreenName = "gone.scr";
  RunScreen("");
  EXPECT_FALSE(ChainRequested);
  EXPECT_FALSE(SkipFinalWait);
  EXPECT_FALSE(SearchStopped);
  EXPECT_EQ(HotSpotTable.count, 0u);
  EXPECT_EQ(ScriptColour, 15);
  EXPECT_EQ(GfxGetColor(), 15);
}

using ReplayTest = ReaderTest;

// Every pass after the first reads the first line without its letter, so only its later lines run
// again; a key ends the replay at the 'l' line.
TEST_F(ReplayTest, ReplaysFromTheSecondByteUntilAKey) {
  Start("wait 40\nkey a\n");
  Write("main.scr", "j0 0 1 1 FIRST\r\nj0 0 1 1 AGAIN\r\nD5\r\nl\r\nj0 0 1 1 LAST\r\n");
  CurrentScreenName = "main.scr";
  RunScreen("");
  const Lines targets = Targets();
  ASSERT_GE(targets.size(), 4u) << "at least one replay";
  EXPECT_EQ(targets.front(), "FIRST");
  EXPECT_EQ(targets.back(), "LAST");
  for (std::size_t i = 1; i + 1 < targets.size(); ++i) EXPECT_EQ(targets[i], "AGAIN") << i;
  EXPECT_FALSE(Reader.ReplayMode);
}

// A replayed first line read without its first character can be a block command, which gives the
// chunk buffer back and takes it again: the replay goes on in the same chunk, from the same place.
TEST_F(ReplayTest, ReplayGoesOnOverABlockCommand) {
  Start("wait 40\nkey a\n");
  GfxSetColor(4);
  GfxRect(10, 110, 10, 60);
  Write("main.scr", "#KC10 10 110 60 200 150\r\nj0 0 1 1 AGAIN\r\nD5\r\nl\r\nj0 0 1 1 LAST\r\n");
  CurrentScreenName = "main.scr";
  RunScreen("");
  EXPECT_EQ(GfxGetPixel(200, 150), 4) << "the replayed line copied the block";
  const Lines targets = Targets();
  ASSERT_GE(targets.size(), 4u) << "more than one replay";
  EXPECT_EQ(targets.back(), "LAST");
  for (std::size_t i = 0; i + 1 < targets.size(); ++i) EXPECT_EQ(targets[i], "AGAIN") << i;
}

// A replayed first line read without its first character can pass the 'l' line by. Going round the
// chunk brings the replay back to it; a replay that goes round twice without it, or that includes
// another file, ends, and the script goes on after the 'l' line as after a key.
TEST_F(ReplayTest, ReplayThatPassesItsLine) {
  struct Case {
    const char* what;
    std::string main;
    Lines targets;
  };
  Lines alternating;
  for (std::size_t i = 0; i < kHotSpotMax; ++i) alternating.push_back(i % 2 == 0 ? "AGAIN" : "LAST");
  const Case cases[] = {
      {"found again after the chunk's end", "#Q\r\nj0 0 1 1 AGAIN\r\nl\r\nj0 0 1 1 LAST\r\n", alternating},
      {"never found again: after a block command the chunk starts at the 'l' line, and the line of NULs "
       "beyond the file swallows it",
       "#\rKC10 10 20 20 300 300\rl\rj0 0 1 1 LAST\r",
       {"LAST", "LAST", "LAST"}},
      {"an include", "#I part.scr\r\nj0 0 1 1 AGAIN\r\nl\r\nj0 0 1 1 LAST\r\n", {"AGAIN", "P1", "LAST"}},
  };
  Start("wait 1000\nkey a\n");
  Write("part.scr", "j0 0 1 1 P1\r\n");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Write("main.scr", c.main);
    CurrentScreenName = "main.scr";
    RunScreen("");
    EXPECT_EQ(Targets(), c.targets);
    EXPECT_FALSE(Reader.ReplayMode);
  }
}

// What a line read drops is told for the checker: bytes past the 100th character, and line feeds that
// joined what a text editor would show as separate lines. The line feed of a CR LF line end, and one
// at the very end of a line, join nothing.
TEST_F(ReaderTest, ALineReadTellsWhatItDropped) {
  const struct {
    std::string bytes;
    bool cut, joined;
  } cases[] = {
      {"O1\r\nO2\r\n", false, false},
      {"O1\n", false, false},
      {"O1\nO2\r\n", false, true},
      {std::string(100, 'x') + "\r\n", false, false},
      {std::string(101, 'x') + "\r\n", true, false},
      {"\n\nO1\r\n", false, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.bytes));
    Open(c.bytes);
    ReadScriptLine();
    EXPECT_EQ(Reader.ScriptLineCut, c.cut);
    EXPECT_EQ(Reader.ScriptLineJoined, c.joined);
  }
}

// The line rule said plainly, a byte at a time: a CR ends a line (the last needs none), line feeds are
// dropped, the first 100 other bytes are kept; the line is cut when more follow, and joined when one
// follows a line feed that came after the line's text.
struct PlainLine {
  std::string text;
  bool cut = false, joined = false;
  int32_t remaining = 0;  // the bytes of the file after the line
  bool operator==(const PlainLine&) const = default;
};

std::vector<PlainLine> PlainLines(std::string_view bytes) {
  std::vector<PlainLine> lines;
  std::size_t at = 0;
  while (at < bytes.size()) {
    PlainLine line;
    bool taken = false, fed = false;
    for (;;) {
      const char byte = bytes[at++];
      if (byte == '\n') {
        fed = fed || taken;
      } else if (byte != '\r') {
        line.joined = line.joined || fed;
        taken = true;
        if (line.text.size() < kScriptLineMax)
          line.text.push_back(byte);
        else
          line.cut = true;
      }
      if (byte == '\r' || at == bytes.size()) break;
    }
    line.remaining = static_cast<int32_t>(bytes.size() - at);
    lines.push_back(line);
  }
  return lines;
}

std::vector<PlainLine> ReadLines() {
  std::vector<PlainLine> lines;
  while (Reader.BytesRemaining > 0) {
    ReadScriptLine();
    lines.push_back(
        {Reader.ScriptLine, Reader.ScriptLineCut, Reader.ScriptLineJoined, Reader.BytesRemaining});
  }
  return lines;
}

// A long line is passed over a chunk at a time once it is cut; what it dropped, and where the next line
// starts, are as the plain rule has them, wherever its line feeds and its end fall against the chunks.
TEST_F(ReaderTest, TheRestOfALongLineIsDroppedAsThePlainRuleSays) {
  const int32_t chunk = static_cast<int32_t>(kChunkSize);
  const struct Case {
    const char* what;
    std::size_t before;               // bytes of short lines before the long one
    int32_t length;                   // of the long line, its CR not counted
    std::vector<int32_t> line_feeds;  // where in it line feeds stand
    bool line_feeds_to_end = false;   // from the last of them on, only line feeds
  } cases[] = {
      {"a chunk and more", 0, chunk + 500, {}},
      {"ending at the chunk's last byte", 0, chunk - 1, {}},
      {"its CR the chunk's first byte", 0, chunk, {}},
      {"its CR the second chunk's first byte", 0, 2 * chunk, {}},
      {"after short lines", 777, 3 * chunk + 12, {}},
      {"a line feed just after the cut", 0, chunk + 50, {101}},
      {"a line feed at the chunk's end", 0, chunk + 50, {chunk - 1}},
      {"a line feed first in the next chunk", 30, 2 * chunk, {chunk - 30}},
      {"line feeds to its end", 0, chunk + 300, {4000}, true},
      {"line feeds to its end across chunks", 5, 3 * chunk, {chunk - 200}, true},
      {"a line feed as its last byte", 0, 2 * chunk, {2 * chunk - 1}},
      {"several line feeds", 100, 3 * chunk, {150, chunk, chunk + 1, 2 * chunk + 7}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string bytes;
    while (bytes.size() < c.before) bytes += "O1\r\n";
    bytes.resize(c.before, 'z');
    std::string line(static_cast<std::size_t>(c.length), 'x');
    for (std::size_t i = 0; i < line.size(); i += 97) line[i] = static_cast<char>('a' + i % 26);
    for (const int32_t at : c.line_feeds) line[static_cast<std::size_t>(at)] = '\n';
    if (c.line_feeds_to_end) std::fill(line.begin() + c.line_feeds.back(), line.end(), '\n');
    for (const std::string& end : {std::string("\r\nO2\r\n"), std::string("\r"), std::string()}) {
      SCOPED_TRACE(::testing::PrintToString(end));
      const std::string file = bytes + line + end;
      Open(file);
      EXPECT_EQ(ReadLines(), PlainLines(file));
    }
  }
}

// A line that runs on into a sparse file's holes is passed over without reading them.
TEST_F(ReaderTest, ALongLineIntoHolesReadsNoMoreThanItsEnds) {
  constexpr int64_t kHole = int64_t{1} << 30;
  const struct Case {
    const char* what;
    std::string head, tail;
  } cases[] = {
      {"text, a hole, the line's end", "T 10 10 big" + std::string(200, 'x'), "\r\nO2\r\n"},
      {"a line feed before the hole", std::string(150, 'y') + "\n", "abc\r\nO2\r\n"},
      {"a line feed before the hole, then the line's end", std::string(150, 'y') + "\n", "\r\nO2\r\n"},
      {"a hole to the end of the file", std::string(150, 'y'), ""},
      {"a line feed after the hole", std::string(150, 'y'), "\n\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    {
      std::ofstream out(dir_ / "screen.scr", std::ios::binary | std::ios::trunc);
      out << c.head;
      out.seekp(kHole);
      out << c.tail;
    }
    fs::resize_file(dir_ / "screen.scr", kHole + static_cast<int64_t>(c.tail.size()));
    // What the plain rule makes of it, with the hole's zeros made short: a zero is a zero.
    const std::string shortened = c.head + std::string(3 * kChunkSize, '\0') + c.tail;
    // Every line ends after the hole, so the bytes after each are the same in both.
    const std::vector<PlainLine> expected = PlainLines(shortened);
    const uint64_t read_before = testing::BytesReadSoFar();
    CurrentScreenName = "screen.scr";
    OpenScreenFile();
    EXPECT_EQ(ReadLines(), expected);
    EXPECT_LT(testing::BytesReadSoFar() - read_before, uint64_t{1} << 20)
        << "a gigabyte of holes is not read";
  }
}

TEST_F(ReaderTest, NumberFieldsThatAreNoNumbersAreKeptUntilTheNextLine) {
  Open("C1x 20  $1F -a\r\nD5\r\n");
  ReadScriptLine();
  Reader.FieldCursor = 2;
  for (int i = 0; i < 5; ++i) NextNumberField();
  EXPECT_EQ(Reader.UnreadableFields, (std::vector<std::string>{"1x", "-a"}));
  ReadScriptLine();
  EXPECT_TRUE(Reader.UnreadableFields.empty());
}

}  // namespace
}  // namespace kelpy
