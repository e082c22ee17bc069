// Most places hold no part of the phrase, so whole stretches of lines are first sifted for places
// where the phrase's first, second and last characters stand as far apart as in the phrase, 64
// places at a time in compares as wide as the processor has; only those places are compared in full
// and then held to the first 100 characters of their line. A scrambled file is sifted as stored: the
// sift looks for the stored bytes that show as those characters, and the full compare reads each
// byte through the substitution. A line cut by the end of a block is kept (its counted start) until its LF
// comes.
#include "livetext/phrase_scanner.h"

#include <immintrin.h>
#if defined(__x86_64__) || defined(__i386__)
#include <cpuid.h>
#endif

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
  for (std::ptrdiff_t i = 0; i < limit - at; ++i) {
    bool all = true;
    for (int k = 0; k < Sift::kCharacters; ++k) all = all && OneOf(at[i + sift.offset[k]], sift.stored[k]);
    if (all) places |= uint64_t{1} << i;
  }
  return {at, places};
}

// The compares, 16 bytes at a time (SSE2, which every x86-64 processor has) and 32 at a time
// (AVX2). `values` compares 2 or 3 bytes at each place: 3 only where a scrambled character has three.
// The two are the same loop, each in its processor's instructions.
template <int values>
SiftWindow SiftSse2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  __m128i wanted[Sift::kCharacters][3];
  for (int k = 0; k < Sift::kCharacters; ++k)
    for (int v = 0; v < 3; ++v) wanted[k][v] = _mm_set1_epi8(static_cast<char>(sift.stored[k][v]));
  auto places = [&](const uint8_t* at) {
    __m128i all = _mm_set1_epi8(-1);
    for (int k = 0; k < Sift::kCharacters; ++k) {
      const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + sift.offset[k]));
      __m128i any = _mm_or_si128(_mm_cmpeq_epi8(bytes, wanted[k][0]), _mm_cmpeq_epi8(bytes, wanted[k][1]));
      if constexpr (values == 3) any = _mm_or_si128(any, _mm_cmpeq_epi8(bytes, wanted[k][2]));
      all = _mm_and_si128(all, any);
    }
    return all;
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

__m256i Load256(const uint8_t* at) {
  return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
}

template <int values>
__m256i OneOf256(__m256i bytes, __m256i a, __m256i b, __m256i c) {
  __m256i any = _mm256_or_si256(_mm256_cmpeq_epi8(bytes, a), _mm256_cmpeq_epi8(bytes, b));
  if constexpr (values == 3) any = _mm256_or_si256(any, _mm256_cmpeq_epi8(bytes, c));
  return any;
}

template <int values>
SiftWindow SiftAvx2(const uint8_t* from, const uint8_t* limit, const Sift& sift) {
  const __m256i f0 = Splat256(sift.stored[0][0]), f1 = Splat256(sift.stored[0][1]),
                f2 = Splat256(sift.stored[0][2]);
  const __m256i s0 = Splat256(sift.stored[1][0]), s1 = Splat256(sift.stored[1][1]),
                s2 = Splat256(sift.stored[1][2]);
  const __m256i l0 = Splat256(sift.stored[2][0]), l1 = Splat256(sift.stored[2][1]),
                l2 = Splat256(sift.stored[2][2]);
  const std::size_t second = sift.offset[1], last = sift.offset[2];
  auto places = [&](const uint8_t* at) {
    return _mm256_and_si256(_mm256_and_si256(OneOf256<values>(Load256(at), f0, f1, f2),
                                             OneOf256<values>(Load256(at + second), s0, s1, s2)),
                            OneOf256<values>(Load256(at + last), l0, l1, l2));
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

SiftFunction ChooseSift(int values, [[maybe_unused]] PhraseScanner::Compares compares) {
#if defined(KELPY_SIFT_AVX2)
  if (compares == PhraseScanner::Compares::Widest && ProcessorHasAvx2())
    return values == 3 ? SiftAvx2<3> : SiftAvx2<2>;
#endif
  return values == 3 ? SiftSse2<3> : SiftSse2<2>;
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
  sift_.offset = {0, std::min<std::size_t>(1, phrase_.size() - 1), phrase_.size() - 1};
  int most = 0;
  for (int k = 0; k < Sift::kCharacters && searchable_; ++k) {
    int count = 0;
    // A character no stored byte shows as (NUL in a scrambled file) is found nowhere.
    searchable_ = StoredAs(key_, static_cast<uint8_t>(phrase_[sift_.offset[k]]), sift_.stored[k], count);
    most = std::max(most, count);
  }
  sift_function_ = ChooseSift(most, compares);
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

// Asked of the processor itself, the first time only: the compiler's own check would set up a table of every
// feature at start, whether or not a search ever runs, and each question to the processor is slow in a
// virtual machine.
bool ProcessorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
  static const bool has = [] {
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 7 || !__get_cpuid(1, &eax, &ebx, &ecx, &edx)) return false;
    constexpr unsigned kOsSaves = 1u << 27, kAvx = 1u << 28;
    if ((ecx & (kOsSaves | kAvx)) != (kOsSaves | kAvx)) return false;
    unsigned saved_low = 0, saved_high = 0;
    asm("xgetbv" : "=a"(saved_low), "=d"(saved_high) : "c"(0));
    constexpr unsigned kSseAndAvxState = 0x6;
    if ((saved_low & kSseAndAvxState) != kSseAndAvxState) return false;
    __cpuid_count(7, 0, eax, ebx, ecx, edx);
    constexpr unsigned kAvx2 = 1u << 5;
    return (ebx & kAvx2) != 0;
  }();
  return has;
#else
  return false;
#endif
}

}  // namespace kelpy
