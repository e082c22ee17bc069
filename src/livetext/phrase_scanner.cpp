// Most lines hold neither end of the phrase, so whole stretches of lines are first sifted for places
// where the phrase's first and last characters stand the phrase's length apart, sixteen places at a
// time; only those places are compared in full and then held to the first 100 characters of their
// line. A line cut by the end of a block is kept (its counted start) until its LF comes.
#include "livetext/phrase_scanner.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/scramble.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

constexpr uint8_t kLF = 10;
constexpr std::ptrdiff_t kLanes = 16;
using Lanes = uint8_t __attribute__((vector_size(kLanes)));
// The lane of a sifted place is found from the low end of the words that hold the lanes.
static_assert(std::endian::native == std::endian::little);

Lanes Load(const uint8_t* at) {
  Lanes lanes;
  std::memcpy(&lanes, at, sizeof lanes);
  return lanes;
}

Lanes Splat(uint8_t byte) {
  return Lanes{} + byte;
}

uint8_t LowerCaseOf(uint8_t upper) {
  return upper >= 'A' && upper <= 'Z' ? static_cast<uint8_t>(upper - 'A' + 'a') : upper;
}

const uint8_t* FindLF(const uint8_t* begin, const uint8_t* end) {
  return static_cast<const uint8_t*>(std::memchr(begin, kLF, static_cast<std::size_t>(end - begin)));
}

const uint8_t* FindLastLF(const uint8_t* begin, const uint8_t* end) {
  return static_cast<const uint8_t*>(memrchr(begin, kLF, static_cast<std::size_t>(end - begin)));
}

}  // namespace

PhraseScanner::PhraseScanner(std::string_view phrase, bool scrambled)
    : phrase_(UpperCase(phrase)), scrambled_(scrambled) {
  searchable_ =
      !phrase_.empty() && phrase_.size() <= kLiveTextLineMax && phrase_.find('\n') == std::string::npos;
  for (std::size_t b = 0; b < plain_.size(); ++b) {
    const auto byte = static_cast<uint8_t>(b);
    plain_[b] = scrambled ? UnscrambleChar(byte) : byte;
  }
  if (!searchable_) return;
  const auto first = static_cast<uint8_t>(phrase_.front());
  const auto last = static_cast<uint8_t>(phrase_.back());
  first_[0] = first;
  first_[1] = LowerCaseOf(first);
  last_[0] = last;
  last_[1] = LowerCaseOf(last);
}

bool PhraseScanner::Feed(uint8_t* data, std::size_t size) {
  if (!searchable_) return false;
  // Unscrambling keeps every LF and makes no other byte one, so the lines stay where they were stored.
  if (scrambled_)
    for (std::size_t i = 0; i < size; ++i) data[i] = plain_[data[i]];
  const uint8_t* end = data + size;
  const uint8_t* first_lf = FindLF(data, end);
  if (first_lf == nullptr) {
    AddToLine(data, size);
    return false;
  }
  AddToLine(data, static_cast<std::size_t>(first_lf - data));
  const bool held = LineHolds(line_.data(), line_size_);
  line_size_ = 0;
  if (held) return true;
  const uint8_t* begin = first_lf + 1;
  const uint8_t* last_lf = FindLastLF(begin, end);
  if (last_lf != nullptr && LinesHold(begin, last_lf)) return true;
  const uint8_t* rest = last_lf == nullptr ? begin : last_lf + 1;
  AddToLine(rest, static_cast<std::size_t>(end - rest));
  return false;
}

bool PhraseScanner::Finish() const {
  return searchable_ && LineHolds(line_.data(), line_size_);
}

void PhraseScanner::AddToLine(const uint8_t* bytes, std::size_t size) {
  const std::size_t taken = std::min(size, line_.size() - line_size_);
  std::memcpy(line_.data() + line_size_, bytes, taken);
  line_size_ += taken;
}

bool PhraseScanner::MatchesAt(const uint8_t* at) const {
  for (std::size_t i = 0; i < phrase_.size(); ++i)
    if (UpperCaseKey(at[i]) != static_cast<uint8_t>(phrase_[i])) return false;
  return true;
}

bool PhraseScanner::LineHolds(const uint8_t* line, std::size_t size) const {
  for (std::size_t at = 0; at + phrase_.size() <= size; ++at)
    if (MatchesAt(line + at)) return true;
  return false;
}

// The lines from `begin` (a line start) to `end` (the end of the last of them).
bool PhraseScanner::LinesHold(const uint8_t* begin, const uint8_t* end) const {
  const auto length = static_cast<std::ptrdiff_t>(phrase_.size());
  const uint8_t* at = begin;
  while (end - at >= length) {
    at = NextCandidate(at, end - length + 1);
    if (at == nullptr) return false;
    if (MatchesAt(at)) {
      // The match must end within the first 100 characters of its line: an LF no further back than
      // that, or the start of the stretch, which is a line start.
      constexpr auto kCounted = static_cast<std::ptrdiff_t>(kLiveTextLineMax);
      if (at + length - begin <= kCounted || FindLF(at + length - kCounted - 1, at) != nullptr) return true;
      // Any later match in this line ends later still.
      at = FindLF(at, end);
      if (at == nullptr) return false;
    }
    ++at;
  }
  return false;
}

// The first place in [from, limit) where the phrase's first and last characters stand.
const uint8_t* PhraseScanner::NextCandidate(const uint8_t* from, const uint8_t* limit) const {
  const std::size_t back = phrase_.size() - 1;
  const Lanes first0 = Splat(first_[0]), first1 = Splat(first_[1]);
  const Lanes last0 = Splat(last_[0]), last1 = Splat(last_[1]);
  const uint8_t* at = from;
  for (; limit - at >= kLanes; at += kLanes) {
    const Lanes heads = Load(at);
    const Lanes tails = Load(at + back);
    const auto sifted = ((heads == first0) | (heads == first1)) & ((tails == last0) | (tails == last1));
    uint64_t words[2];
    std::memcpy(words, &sifted, sizeof words);
    if (words[0] != 0) return at + std::countr_zero(words[0]) / 8;
    if (words[1] != 0) return at + 8 + std::countr_zero(words[1]) / 8;
  }
  for (; at < limit; ++at)
    if ((at[0] == first_[0] || at[0] == first_[1]) && (at[back] == last_[0] || at[back] == last_[1]))
      return at;
  return nullptr;
}

}  // namespace kelpy
