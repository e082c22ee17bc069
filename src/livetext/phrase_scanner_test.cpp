#include "livetext/phrase_scanner.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <random>
#include <string>
#include <vector>

#include "common/scramble.h"
#include "ui/draw_state.h"

namespace kelpy {
namespace {

using Compares = PhraseScanner::Compares;

// The text fed in blocks of `block` bytes, as the file would be read, with the compares asked for.
bool ScanWith(Compares compares, std::string_view text, std::string_view phrase, bool scrambled,
              std::size_t block) {
  PhraseScanner scanner(phrase, scrambled, compares);
  const std::vector<uint8_t> bytes(text.begin(), text.end());
  for (std::size_t at = 0; at < bytes.size(); at += block)
    if (scanner.Feed(bytes.data() + at, std::min(block, bytes.size() - at))) return true;
  return scanner.Finish();
}

// The same with the widest compares and with SSE2's; both must agree (the widest are AVX2's where the
// processor has them).
bool Scan(std::string_view text, std::string_view phrase, bool scrambled, std::size_t block) {
  const bool widest = ScanWith(Compares::Widest, text, phrase, scrambled, block);
  EXPECT_EQ(ScanWith(Compares::Sse2, text, phrase, scrambled, block), widest)
      << text.substr(0, 200) << " / " << phrase << " / " << block;
  return widest;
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

// The last place a match can start in a block, wherever it falls in the sift's windows.
TEST(PhraseScanner, AMatchThatEndsTheLastLineOfABlockIsFound) {
  for (std::size_t pad = 0; pad < 200; ++pad) {
    const std::string text = "first\n" + std::string(pad, '\n') + "the abcde\ntail";
    EXPECT_TRUE(Scan(text, "ABCDE", false, text.size())) << pad;
    EXPECT_TRUE(Scan(ScrambledText(text), "ABCDE", true, text.size())) << pad;
    EXPECT_FALSE(Scan(text, "ABCDEF", false, text.size())) << pad;
  }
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

// Texts of any byte, or of the printable characters with CR and LF, and phrases drawn from them, so
// that every byte stands at either end of a phrase. A scrambled file holds random stored bytes, any
// of the 256, and is held to the rule over what they read as unscrambled.
TEST(PhraseScanner, AgreesWithTheRuleOverEveryByte) {
  std::mt19937 random(21);
  std::string printable;
  for (int c = 32; c < 127; ++c) printable.push_back(static_cast<char>(c));
  printable += "\r\n";
  for (int round = 0; round < 600; ++round) {
    const bool any_byte = round % 2 == 0, scrambled = round % 4 >= 2;
    auto pick = [&] {
      if (!any_byte)
        return printable[std::uniform_int_distribution<std::size_t>(0, printable.size() - 1)(random)];
      if (std::uniform_int_distribution<int>(0, 60)(random) == 0) return '\n';
      return static_cast<char>(std::uniform_int_distribution<int>(0, 255)(random));
    };
    std::string stored;
    const std::size_t length = std::uniform_int_distribution<std::size_t>(0, 3000)(random);
    for (std::size_t i = 0; i < length; ++i) stored.push_back(pick());
    std::string text = stored;
    if (scrambled)
      for (char& c : text) c = static_cast<char>(UnscrambleChar(static_cast<uint8_t>(c)));
    // Phrases taken from the text (often found, in either case) or made up (rarely found).
    std::string phrase;
    const std::size_t phrase_length = std::uniform_int_distribution<std::size_t>(1, 12)(random);
    if (text.size() > phrase_length && round % 3 != 0) {
      phrase = text.substr(std::uniform_int_distribution<std::size_t>(0, text.size() - phrase_length)(random),
                           phrase_length);
      for (char& c : phrase)
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0)
          c = static_cast<char>(UpperCaseKey(static_cast<uint8_t>(c)));
    } else {
      for (std::size_t i = 0; i < phrase_length; ++i) phrase.push_back(pick());
    }
    const bool expected = Reference(text, phrase);
    for (std::size_t block : {std::size_t{1}, std::size_t{64}, std::size_t{97}, stored.size() + 1})
      ASSERT_EQ(Scan(stored, phrase, scrambled, block), expected)
          << "round " << round << " block " << block << (scrambled ? " scrambled" : "");
  }
}

// The sift looks for at most three stored bytes for each character of a phrase.
TEST(PhraseScanner, EveryCharacterHasAtMostThreeStoredForms) {
  for (bool scrambled : {false, true}) {
    std::array<int, 256> forms = {};
    for (int stored = 0; stored < 256; ++stored) {
      const auto plain =
          scrambled ? UnscrambleChar(static_cast<uint8_t>(stored)) : static_cast<uint8_t>(stored);
      ++forms[UpperCaseKey(plain)];
    }
    for (int upper = 0; upper < 256; ++upper)
      EXPECT_LE(forms[upper], 3) << upper << " scrambled " << scrambled;
  }
}

TEST(PhraseScanner, UnscramblingMakesNoLineEnd) {
  for (int stored = 0; stored < 256; ++stored)
    EXPECT_EQ(UnscrambleChar(static_cast<uint8_t>(stored)) == '\n', stored == '\n') << stored;
}

}  // namespace
}  // namespace kelpy
