#include "livetext/phrase_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "common/scramble.h"
#include "ui/draw_state.h"

namespace kelpy {
namespace {

// The text fed in blocks of `block` bytes, as the file would be read.
bool Scan(std::string_view text, std::string_view phrase, bool scrambled, std::size_t block) {
  PhraseScanner scanner(phrase, scrambled);
  std::vector<uint8_t> bytes(text.begin(), text.end());
  for (std::size_t at = 0; at < bytes.size(); at += block)
    if (scanner.Feed(bytes.data() + at, std::min(block, bytes.size() - at))) return true;
  return scanner.Finish();
}

// The scrambled bytes after the marker, which the search skips before the scanner sees the file.
std::string ScrambledText(std::string_view plain) {
  return Scrambled(plain).substr(kScrambleMarkerSize);
}

// The rule itself, line by line.
bool Reference(std::string_view text, std::string_view phrase) {
  if (phrase.empty()) return false;
  const std::string wanted = UpperCase(phrase);
  std::size_t start = 0;
  while (start <= text.size()) {
    const std::size_t lf = std::min(text.find('\n', start), text.size());
    const std::string line = UpperCase(text.substr(start, std::min<std::size_t>(lf - start, 100)));
    if (line.find(wanted) != std::string::npos) return true;
    start = lf + 1;
  }
  return false;
}

constexpr std::size_t kBlockSizes[] = {1, 2, 7, 16, 17, 100, 101, 3000, 1 << 20};

TEST(PhraseScanner, FindsWhatTheLinesHoldWhereverTheBlocksEnd) {
  const std::string x95(95, 'x'), x96(96, 'x'), x150(150, 'x');
  struct Case {
    std::string text;
    std::string phrase;
    bool found;
  };
  const Case cases[] = {
      {"the keeper\nlit the lighthouse lamp\n", "LIGHTHOUSE", true},
      {"the keeper\nlit the LightHouse lamp", "lighthouse", true},  // case-blind; the last line needs no LF
      {"lit the light\nhouse lamp\n", "LIGHTHOUSE", false},         // never across lines
      {"lit the light\nhouse lamp\n", "LIGHT", true},
      {x95 + "abcde\n", "ABCDE", true},   // ends on the 100th character
      {x96 + "abcde\n", "ABCDE", false},  // ends on the 101st
      {x150 + "\nabcde", "ABCDE", true},  // the next line counts from its own start
      {x150 + "abcde\nx", "ABCDE", false},
      {"first\n" + x95 + "abcde\nlast\n", "ABCDE", true},  // the same within a block
      {"first\n" + x96 + "abcde\nlast\n", "ABCDE", false},
      {"first\n" + x96 + "abcde abcde\nx" + x95 + "abcde\n", "ABCDE", false},
      {"line\r\nnext\r\n", "E\rN", false},  // a CR belongs to its line
      {"line\r\nnext\r\n", "E\r", true},
      {"caf\xe9 au lait\n", "CAF\xc9", false},  // only a to z change case
      {"caf\xe9 au lait\n", "CAF\xe9", true},
      {"anything at all\n", "", false},
      {"", "A", false},
      {"a\n\n\nb", "B", true},
  };
  for (const Case& c : cases) {
    for (std::size_t block : kBlockSizes) {
      EXPECT_EQ(Scan(c.text, c.phrase, false, block), c.found)
          << c.text << " / " << c.phrase << " / " << block;
      EXPECT_EQ(Scan(ScrambledText(c.text), c.phrase, true, block), c.found)
          << "scrambled " << c.text << " / " << c.phrase << " / " << block;
    }
  }
}

TEST(PhraseScanner, ALineAcrossTheBoundaryOfTwoBlocksIsFoundWhole) {
  std::string text;
  while (text.size() < 2995) text += std::string(59, 'w') + "\n";
  text.resize(2990);
  text += "\nthe lighthouse\n";  // "lighthouse" starts just before byte 3000 and ends after it
  ASSERT_LT(text.find("lighthouse"), 3000u);
  ASSERT_GT(text.find("lighthouse") + 10, 3000u);
  EXPECT_TRUE(Scan(text, "LIGHTHOUSE", false, 3000));
  EXPECT_FALSE(Scan(text, "LIGHTHOUSES", false, 3000));
}

// Random texts over a small alphabet put matches everywhere: at line starts and ends, at the 100th
// character, across LFs and across block ends.
TEST(PhraseScanner, AgreesWithTheRuleOnRandomTexts) {
  std::mt19937 random(12);
  const std::string alphabet = "aAbB \n";
  for (int round = 0; round < 300; ++round) {
    std::string text;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 4000)(random);
    for (std::size_t i = 0; i < length; ++i) {
      // Mostly long lines, so that many matches fall beyond the 100th character.
      const bool lf = std::uniform_int_distribution<int>(0, 150)(random) == 0;
      text.push_back(lf ? '\n' : alphabet[std::uniform_int_distribution<std::size_t>(0, 4)(random)]);
    }
    std::string phrase;
    const std::size_t phrase_length = std::uniform_int_distribution<std::size_t>(1, 9)(random);
    for (std::size_t i = 0; i < phrase_length; ++i)
      phrase.push_back(alphabet[std::uniform_int_distribution<std::size_t>(0, 4)(random)]);
    const bool expected = Reference(text, phrase);
    for (std::size_t block : {std::size_t{13}, std::size_t{3000}, text.size() + 1}) {
      ASSERT_EQ(Scan(text, phrase, false, block), expected) << "round " << round << " block " << block;
      ASSERT_EQ(Scan(ScrambledText(text), phrase, true, block), expected)
          << "round " << round << " block " << block;
    }
  }
}

TEST(PhraseScanner, UnscramblingMakesNoLineEnd) {
  for (int stored = 0; stored < 256; ++stored)
    EXPECT_EQ(UnscrambleChar(static_cast<uint8_t>(stored)) == '\n', stored == '\n') << stored;
}

}  // namespace
}  // namespace kelpy
