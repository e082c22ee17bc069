// Most places hold no part of the phrase, so whole stretches of lines are first sifted for places
// where the phrase's two rarest characters stand as far apart as in the phrase, 64 places at a time
// in compares as wide as the processor has (one compare for each, after folding a letter's case); only those
// places are compared in full and then held to the first 100 characters of their line. A scrambled file is
// sifted as stored: the sift looks for the stored bytes that show as those characters, and the full compare
// reads each byte through the substitution. A line cut by the end of a block is kept (its counted start)
// until its LF comes.
#include "livetext/phrase_scanner.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <numeric>
#include <vector>

#include "common/scramble.h"
#include "host/processor.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

constexpr uint8_t kLF = 10;
constexpr std::ptrdiff_t kWindow = 64;

const uint8_t* FindLF(const uint8_t* begin, const uint8_t* end) {
  return static_cast<const uint8_t*>(std::memchr(begin, kLF, static_cast<std::size_t>(end - begin)));
}

const uint8_t* FindLastLF(const uint8_t* begin, const uint8_t* end) {
  return static_cast<const uint8_t*>(memrchr(begin, kLF, static_cast<std::size_t>(end - begin)));
}

bool OneOf(uint8_t byte, const std::array<uint8_t, 3>& values) {
  return byte == values[0] || byte == values[1] || byte == values[2];
}

// The places of a window cut short by `limit`, one at a time.
SiftWindow ShortWindow(const uint8_t* at, const uint8_t* limit, const Sift& sift) {
  uint64_t places = 0;
  for (std::ptrdiff_t i = 0; i < limit - at; ++i) {
    bool all = true;
    for (int k = 0; k < Sift::kCharacters; ++k) all = all && OneOf(at[i + sift.offset[k]], sift.stored[k]);
    if (all) places |= uint64_t{1} << i;
  }
  return {at, places};
}

// How each sifted character's stored bytes are compared: by one compare after the fold, or with each
// of two or three.
enum class Match { Folded, TwoBytes, ThreeBytes };

// What a window's compares look for, per character: the fold and the folded byte, or its stored bytes.
std::array<std::array<uint8_t, 3>, Sift::kCharacters> Wanted(Match match, const Sift& sift) {
  if (match != Match::Folded) return sift.stored;
  std::array<std::array<uint8_t, 3>, Sift::kCharacters> wanted{};
  for (std::size_t k = 0; k < wanted.size(); ++k) wanted[k] = {sift.fold[k], sift.folded[k], 0};
  return wanted;
}

// The compares, 16 bytes at a time (SSE2, which every x86-64 processor has) and 32 at a time
// (AVX2). The two are the same loop, each in its processor's instructions.
__m128i Splat128(uint8_t byte) {
  return _mm_set1_epi8(static_cast<char>(byte));
}

template <Match match>
SiftWindow SiftSse2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  __m128i wanted[Sift::kCharacters][3];
  const auto bytes = Wanted(match, sift);
  for (std::size_t k = 0; k < bytes.size(); ++k)
    for (std::size_t v = 0; v < 3; ++v) wanted[k][v] = Splat128(bytes[k][v]);
  auto shows = [&](int k, const uint8_t* at) {
    const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + sift.offset[k]));
    const __m128i* w = wanted[k];
    if constexpr (match == Match::Folded) return _mm_cmpeq_epi8(_mm_or_si128(bytes, w[0]), w[1]);
    __m128i any = _mm_or_si128(_mm_cmpeq_epi8(bytes, w[0]), _mm_cmpeq_epi8(bytes, w[1]));
    if constexpr (match == Match::ThreeBytes) any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, w[2]));
    return any;
  };
  auto places = [&](const uint8_t* at) { return _mm_and_si128(shows(0, at), shows(1, at)); };
  const uint8_t* at = from;
  for (; limit - at >= kWindow; at += kWindow) {
    const __m128i a = places(at), b = places(at + 16), c = places(at + 32), d = places(at + 48);
    const __m128i any = _mm_or_si128(_mm_or_si128(a, b), _mm_or_si128(c, d));
    if (_mm_movemask_epi8(any) == 0) continue;
    auto bits = [](__m128i v) { return static_cast<uint64_t>(static_cast<uint16_t>(_mm_movemask_epi8(v))); };
    return {at, bits(a) | bits(b) << 16 | bits(c) << 32 | bits(d) << 48};
  }
  if (at >= limit) return {limit, 0};
  const SiftWindow rest = ShortWindow(at, limit, sift);
  return rest.places != 0 ? rest : SiftWindow{limit, 0};
}

// Everything from here to the pop is compiled for AVX2, and only called where the processor has it:
// on x86 alone. Elsewhere (WebAssembly, whose SIMD the SSE2 compares are carried over to) the SSE2 loop
// serves.
#if defined(__x86_64__) || defined(__i386__)
#define KELPY_SIFT_AVX2 1
#pragma GCC push_options
#pragma GCC target("avx2")

__m256i Splat256(uint8_t byte) {
  return _mm256_set1_epi8(static_cast<char>(byte));
}

template <Match match>
SiftWindow SiftAvx2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  __m256i wanted[Sift::kCharacters][3];
  const auto bytes = Wanted(match, sift);
  for (std::size_t k = 0; k < bytes.size(); ++k)
    for (std::size_t v = 0; v < 3; ++v) wanted[k][v] = Splat256(bytes[k][v]);
  const std::size_t first = sift.offset[0], second = sift.offset[1];
  auto shows = [&](const uint8_t* at, const __m256i* w) {
    const __m256i bytes = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    if constexpr (match == Match::Folded) return _mm256_cmpeq_epi8(_mm256_or_si256(bytes, w[0]), w[1]);
    __m256i any = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, w[0]), _mm256_cmpeq_epi8(bytes, w[1]));
    if constexpr (match == Match::ThreeBytes) any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, w[2]));
    return any;
  };
  auto places = [&](const uint8_t* at) {
    return _mm256_and_si256(shows(at + first, wanted[0]), shows(at + second, wanted[1]));
  };
  const uint8_t* at = from;
  for (; limit - at >= kWindow; at += kWindow) {
    const __m256i low = places(at), high = places(at + 32);
    const __m256i any = _mm256_or_si256(low, high);
    if (_mm256_testz_si256(any, any)) continue;
    auto bits = [](__m256i v) {
      return static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(v)));
    };
    return {at, bits(low) | bits(high) << 32};
  }
  // The scalar tail and whatever SSE code runs next must not find the upper halves in use.
  _mm256_zeroupper();
  if (at >= limit) return {limit, 0};
  const SiftWindow rest = ShortWindow(at, limit, sift);
  return rest.places != 0 ? rest : SiftWindow{limit, 0};
}

#pragma GCC pop_options
#endif

// The stored bytes that show as `upper` (an upper-cased character), through `key`: two for a letter
// of a plain file, at most three in a scrambled one (the tests hold the substitution to that); false
// when there are none or more.
bool StoredAs(const std::array<uint8_t, 256>& key, uint8_t upper, std::array<uint8_t, 3>& stored,
              int& count) {
  count = 0;
  for (int b = 0; b < 256; ++b) {
    if (key[b] != upper) continue;
    if (count == 3) return false;
    stored[count++] = static_cast<uint8_t>(b);
  }
  if (count == 0) return false;
  for (int i = count; i < 3; ++i) stored[i] = stored[count - 1];
  return true;
}

// The fold that makes one compare find exactly the stored bytes of a character, if one does: the
// bits in which they differ, when they are as many as those bits can make.
bool FoldOf(const std::array<uint8_t, 3>& stored, int count, uint8_t& fold, uint8_t& folded) {
  fold = static_cast<uint8_t>((stored[0] ^ stored[1]) | (stored[0] ^ stored[2]));
  folded = static_cast<uint8_t>(stored[0] | fold);
  return 1 << std::popcount(fold) == count;
}

// About how many in a thousand characters of text are this one (upper-cased), as English prose has
// them: the sift looks for the two of a phrase that are rarest.
int Commonness(uint8_t upper) {
  static constexpr std::string_view kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";
  static constexpr std::array<int, 26> kLetterCommonness = {62, 11, 22, 33, 95, 17, 15, 48, 56, 1,  5, 32, 19,
                                                            55, 60, 14, 1,  47, 52, 70, 22, 7,  18, 1, 15, 1};
  if (upper == ' ') return 170;
  if (upper == '\r') return 20;
  if (upper == ',' || upper == '.') return 8;
  if (upper >= '0' && upper <= '9') return 4;
  const std::size_t letter = kLetters.find(static_cast<char>(upper));
  if (letter != std::string_view::npos) return kLetterCommonness[letter];
  return upper >= 0x20 && upper < 0x7F ? 2 : 1;
}

// The places in the phrase of its two rarest characters, the earlier first among equals; a phrase of
// one character has it at both.
std::array<std::size_t, Sift::kCharacters> RarestTwo(std::string_view phrase) {
  std::vector<std::size_t> places(phrase.size());
  std::iota(places.begin(), places.end(), std::size_t{0});
  std::stable_sort(places.begin(), places.end(), [&](std::size_t a, std::size_t b) {
    return Commonness(static_cast<uint8_t>(phrase[a])) < Commonness(static_cast<uint8_t>(phrase[b]));
  });
  return {places[0], places[std::min<std::size_t>(1, places.size() - 1)]};
}

SiftFunction ChooseSift(Match match, [[maybe_unused]] PhraseScanner::Compares compares) {
#if defined(KELPY_SIFT_AVX2)
  if (compares == PhraseScanner::Compares::Widest && host::ProcessorHasAvx2()) {
    if (match == Match::Folded) return SiftAvx2<Match::Folded>;
    return match == Match::ThreeBytes ? SiftAvx2<Match::ThreeBytes> : SiftAvx2<Match::TwoBytes>;
  }
#endif
  if (match == Match::Folded) return SiftSse2<Match::Folded>;
  return match == Match::ThreeBytes ? SiftSse2<Match::ThreeBytes> : SiftSse2<Match::TwoBytes>;
}

}  // namespace

PhraseScanner::PhraseScanner(std::string_view phrase, bool scrambled, Compares compares)
    : phrase_(UpperCase(phrase)) {
  searchable_ =
      !phrase_.empty() && phrase_.size() <= kLiveTextLineMax && phrase_.find('\n') == std::string::npos;
  for (std::size_t b = 0; b < key_.size(); ++b) {
    const auto byte = static_cast<uint8_t>(b);
    key_[b] = UpperCaseKey(scrambled ? UnscrambleChar(byte) : byte);
  }
  if (!searchable_) return;
  sift_.offset = RarestTwo(phrase_);
  int most = 0;
  bool folds = true;  // both characters' stored bytes are found by one compare
  for (std::size_t k = 0; k < Sift::kCharacters && searchable_; ++k) {
    int count = 0;
    // A character no stored byte shows as (NUL in a scrambled file) is found nowhere.
    searchable_ = StoredAs(key_, static_cast<uint8_t>(phrase_[sift_.offset[k]]), sift_.stored[k], count);
    most = std::max(most, count);
    folds = folds && searchable_ && FoldOf(sift_.stored[k], count, sift_.fold[k], sift_.folded[k]);
  }
  const Match match = folds ? Match::Folded : most == 3 ? Match::ThreeBytes : Match::TwoBytes;
  sift_function_ = ChooseSift(match, compares);
}

bool PhraseScanner::Feed(const uint8_t* data, std::size_t size) {
  if (!searchable_) return false;
  // The substitution keeps every LF and makes no other byte one, so the lines are where they were stored.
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
    if (key_[at[i]] != static_cast<uint8_t>(phrase_[i])) return false;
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
  if (end - begin < length) return false;
  const uint8_t* limit = end - length + 1;  // past the last place a match can start
  const uint8_t* from = begin;
  while (from < limit) {
    const SiftWindow window = sift_function_(from, limit, sift_);
    from = window.at + kWindow;
    uint64_t places = window.places;
    while (places != 0) {
      const uint8_t* at = window.at + std::countr_zero(places);
      places &= places - 1;
      if (!MatchesAt(at)) continue;
      // The match must end within the first 100 characters of its line: an LF no further back than
      // that, or the start of the stretch, which is a line start.
      constexpr auto kCounted = static_cast<std::ptrdiff_t>(kLiveTextLineMax);
      if (at + length - begin <= kCounted || FindLF(at + length - kCounted - 1, at) != nullptr) return true;
      // Any later match in this line ends later still: the sift goes on at the next line.
      const uint8_t* lf = FindLF(at, end);
      if (lf == nullptr) return false;
      const std::ptrdiff_t next = lf + 1 - window.at;
      if (next >= kWindow) {
        from = lf + 1;
        break;
      }
      places &= ~uint64_t{0} << next;
    }
  }
  return false;
}

}  // namespace kelpy
