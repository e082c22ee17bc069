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

// The places in [from, limit) where two of the phrase's characters stand as far apart as in the
// phrase, in windows of 64. The two are those rarest in text, so that few places pass.
struct SiftWindow {
  const uint8_t* at;  // the window's first place
  uint64_t places;    // bit i: the place at + i
};
struct Sift {
  static constexpr int kCharacters = 2;
  std::array<std::size_t, kCharacters> offset{};  // of each sifted character in the phrase
  // The stored bytes that show as each sifted character, the last of them repeated when there are
  // fewer than three.
  std::array<std::array<uint8_t, 3>, kCharacters> stored{};
  // Where a character's stored bytes are exactly those b with (b | fold) == folded (a byte alone, or
  // the two cases of a letter), one compare finds them.
  std::array<uint8_t, kCharacters> fold{}, folded{};
};
// The first window from `from` on that has a place, or {limit, 0}.
using SiftFunction = SiftWindow (*)(const uint8_t* from, const uint8_t* limit, const Sift& sift);

class PhraseScanner {
 public:
  // How many bytes one compare takes: the most the processor offers (32 with AVX2), or 16 (SSE2).
  enum class Compares { Widest, Sse2 };

  // The lines of a scrambled file are looked at as they read unscrambled. An empty phrase, or one
  // that no line can hold (an LF in it, more than 100 characters), is found nowhere.
  PhraseScanner(std::string_view phrase, bool scrambled, Compares compares = Compares::Widest);

  // The next bytes of the file, as stored. True when a line that ends in this block holds the phrase.
  bool Feed(const uint8_t* data, std::size_t size);
  // The end of the file: true when the last line, which needs no LF, holds the phrase.
  bool Finish() const;

 private:
  bool LineHolds(const uint8_t* line, std::size_t size) const;
  bool MatchesAt(const uint8_t* at) const;
  bool LinesHold(const uint8_t* begin, const uint8_t* end) const;
  void AddToLine(const uint8_t* bytes, std::size_t size);

  std::string phrase_;  // upper-cased
  bool searchable_;
  std::array<uint8_t, 256> key_{};  // a stored byte as the line holds it, upper-cased
  Sift sift_;
  SiftFunction sift_function_ = nullptr;
  std::array<uint8_t, kLiveTextLineMax> line_{};  // the counted start of a line cut by a block end
  std::size_t line_size_ = 0;
};

}  // namespace kelpy
