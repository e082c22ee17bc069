// One phrase looked for, case-blind, in the lines of a Live Text file that arrives in blocks of any
// size: a line is the run of bytes before an LF, only its first 100 characters count, and a phrase
// never spans two lines. Blocks may cut a line anywhere; the result does not depend on where.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "livetext/text_window.h"

namespace kelpy {

class PhraseScanner {
 public:
  // The lines of a scrambled file are unscrambled before they are looked at. An empty phrase, or one
  // that no line can hold (an LF in it, more than 100 characters), is found nowhere.
  PhraseScanner(std::string_view phrase, bool scrambled);

  // The next bytes of the file; a scrambled block is unscrambled in place. True when a line that
  // ends in this block holds the phrase.
  bool Feed(uint8_t* data, std::size_t size);
  // The end of the file: true when the last line, which needs no LF, holds the phrase.
  bool Finish() const;

 private:
  bool LineHolds(const uint8_t* line, std::size_t size) const;
  bool MatchesAt(const uint8_t* at) const;
  bool LinesHold(const uint8_t* begin, const uint8_t* end) const;
  const uint8_t* NextCandidate(const uint8_t* from, const uint8_t* limit) const;
  void AddToLine(const uint8_t* bytes, std::size_t size);

  std::string phrase_;  // upper-cased
  bool searchable_;
  bool scrambled_;
  std::array<uint8_t, 256> plain_{};  // a stored byte as the line holds it
  // The two bytes that upper-case to the phrase's first and last characters (the same byte twice
  // for a character that is no letter).
  uint8_t first_[2]{}, last_[2]{};
  std::array<uint8_t, kLiveTextLineMax> line_{};  // the counted start of a line cut by a block end
  std::size_t line_size_ = 0;
};

}  // namespace kelpy
