// Most lines hold neither end of the phrase, so whole stretches of lines are first sifted for places
// where the phrase's first and last characters stand the phrase's length apart, 64 places at a time
// in compares as wide as the processor has; only those places are compared in full and then held to
// the first 100 characters of their line. A scrambled file is sifted as stored: the sift looks for
// the stored bytes that show as the phrase's ends, and the full compare reads each byte through the
// substitution. A line cut by the end of a block is kept (its counted start) until its LF comes.
#include "livetext/phrase_scanner.h"

#include <immintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "common/scramble.h"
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
  for (std::ptrdiff_t i = 0; i < limit - at; ++i)
    if (OneOf(at[i], sift.first) && OneOf(at[i + sift.back], sift.last)) places |= uint64_t{1} << i;
  return {at, places};
}

// The compares, 16 bytes at a time (SSE2, which every x86-64 processor has) and 32 at a time
// (AVX2). `values` compares 2 or 3 bytes at each place: 3 only where a scrambled character has three.
template <int values>
SiftWindow SiftSse2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  const __m128i first0 = _mm_set1_epi8(static_cast<char>(sift.first[0]));
  const __m128i first1 = _mm_set1_epi8(static_cast<char>(sift.first[1]));
  const __m128i first2 = _mm_set1_epi8(static_cast<char>(sift.first[2]));
  const __m128i last0 = _mm_set1_epi8(static_cast<char>(sift.last[0]));
  const __m128i last1 = _mm_set1_epi8(static_cast<char>(sift.last[1]));
  const __m128i last2 = _mm_set1_epi8(static_cast<char>(sift.last[2]));
  auto places = [&](const uint8_t* at) {
    const __m128i heads = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i tails = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + sift.back));
    __m128i head = _mm_or_si128(_mm_cmpeq_epi8(heads, first0), _mm_cmpeq_epi8(heads, first1));
    __m128i tail = _mm_or_si128(_mm_cmpeq_epi8(tails, last0), _mm_cmpeq_epi8(tails, last1));
    if constexpr (values == 3) {
      head = _mm_or_si128(head, _mm_cmpeq_epi8(heads, first2));
      tail = _mm_or_si128(tail, _mm_cmpeq_epi8(tails, last2));
    }
    return _mm_and_si128(head, tail);
  };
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

#pragma GCC push_options
#pragma GCC target("avx2")

template <int values>
SiftWindow SiftAvx2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  const __m256i first0 = _mm256_set1_epi8(static_cast<char>(sift.first[0]));
  const __m256i first1 = _mm256_set1_epi8(static_cast<char>(sift.first[1]));
  const __m256i first2 = _mm256_set1_epi8(static_cast<char>(sift.first[2]));
  const __m256i last0 = _mm256_set1_epi8(static_cast<char>(sift.last[0]));
  const __m256i last1 = _mm256_set1_epi8(static_cast<char>(sift.last[1]));
  const __m256i last2 = _mm256_set1_epi8(static_cast<char>(sift.last[2]));
  auto places = [&](const uint8_t* at) {
    const __m256i heads = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
    const __m256i tails = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at + sift.back));
    __m256i head = _mm256_or_si256(_mm256_cmpeq_epi8(heads, first0), _mm256_cmpeq_epi8(heads, first1));
    __m256i tail = _mm256_or_si256(_mm256_cmpeq_epi8(tails, last0), _mm256_cmpeq_epi8(tails, last1));
    if constexpr (values == 3) {
      head = _mm256_or_si256(head, _mm256_cmpeq_epi8(heads, first2));
      tail = _mm256_or_si256(tail, _mm256_cmpeq_epi8(tails, last2));
    }
    return _mm256_and_si256(head, tail);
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
  if (at >= limit) return {limit, 0};
  const SiftWindow rest = ShortWindow(at, limit, sift);
  return rest.places != 0 ? rest : SiftWindow{limit, 0};
}

#pragma GCC pop_options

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

SiftFunction ChooseSift(int values, PhraseScanner::Compares compares) {
  const bool wide = compares == PhraseScanner::Compares::Widest && __builtin_cpu_supports("avx2");
  if (values == 3) return wide ? SiftAvx2<3> : SiftSse2<3>;
  return wide ? SiftAvx2<2> : SiftSse2<2>;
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
  sift_.back = phrase_.size() - 1;
  int first_count = 0, last_count = 0;
  // A character no stored byte shows as (NUL in a scrambled file) is found nowhere.
  searchable_ = StoredAs(key_, static_cast<uint8_t>(phrase_.front()), sift_.first, first_count) &&
                StoredAs(key_, static_cast<uint8_t>(phrase_.back()), sift_.last, last_count);
  sift_function_ = ChooseSift(std::max(first_count, last_count), compares);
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
