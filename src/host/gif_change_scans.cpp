#include "host/gif_change_scans.h"

#include <algorithm>
#include <bit>
#include <cstring>
#include <type_traits>

#include "host/processor.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define KELPY_SCANS_AVX2 1
#endif

namespace kelpy::host::detail {

namespace {

bool AnyFlagged(const IndexFlags& flagged) {
  return std::find_if(flagged.begin(), flagged.end(), [](uint8_t f) { return f != 0; }) != flagged.end();
}

// `scan` called with std::true_type when a change hands over bits of its differing pixels, with
// std::false_type when it has none, so that each scan is made for both.
template <typename Scan>
auto ByDiffers(const uint8_t* differs, Scan scan) {
  return differs ? scan(std::true_type{}) : scan(std::false_type{});
}

bool Differs(const uint8_t* differs, std::size_t i) {
  return (differs[i / 8] >> (i % 8) & 1) != 0;
}

template <bool kDiffers>
bool Changed(const uint8_t* now, const uint8_t* differs, std::size_t i, const IndexFlags& flagged) {
  return ((kDiffers && Differs(differs, i)) | flagged[now[i]]) != 0;
}

// A bit for each of eight pixels (the first lowest) that differs between `a` and `b`: each byte of
// their difference that is not zero gives its top bit, and a multiply gathers the eight into the top byte.
uint8_t DifferingOfEight(const uint8_t* a, const uint8_t* b) {
  if constexpr (std::endian::native != std::endian::little) {
    uint8_t bits = 0;
    for (int k = 0; k < 8; ++k) bits = static_cast<uint8_t>(bits | (a[k] != b[k]) << k);
    return bits;
  } else {
    constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    uint64_t x, y;
    std::memcpy(&x, a, sizeof x);
    std::memcpy(&y, b, sizeof y);
    x ^= y;
    const uint64_t tops = (((x & kLow7) + kLow7) | x) & ~kLow7;
    return static_cast<uint8_t>((tops >> 7) * 0x0102040810204080ull >> 56);
  }
}

// Bits put after one another, a byte at a time.
class ByteBitWriter {
 public:
  explicit ByteBitWriter(uint8_t* out) : out_(out) {}
  // The low `count` bits of `bits` (at most 8; the others 0).
  void Put(unsigned bits, unsigned count) {
    pending_ |= bits << filled_;
    filled_ += count;
    if (filled_ < 8) return;
    *out_++ = static_cast<uint8_t>(pending_);
    pending_ >>= 8;
    filled_ -= 8;
  }
  uint8_t* Finish() {
    if (filled_ > 0) *out_++ = static_cast<uint8_t>(pending_);
    return out_;
  }

 private:
  uint8_t* out_;
  unsigned pending_ = 0, filled_ = 0;
};

// The rows a take writes go to a buffer of the pool, which lies in no cache (the pool evicts what it
// keeps): each line written waits on memory. Asked for a few rows ahead, for writing, the lines come
// while the rows before them are taken: a take of the demo's Live Text change, 527 x 138 pixels, then
// costs 7.5-11 us rather than 14-17. The row `kWriteAhead` bytes on in `[now, now + size)` is asked for.
constexpr std::size_t kWriteAhead = 4096;

void WillWrite(const uint8_t* now, std::size_t size, std::size_t at, std::size_t width) {
  const std::size_t from = at + kWriteAhead, to = std::min(from + width, size);
  for (std::size_t k = from; k < to; k += kCacheLine) __builtin_prefetch(now + k, 1, 3);
}

void TakePlain(const uint8_t* latest, uint8_t* written, std::size_t pitch, std::size_t width,
               std::size_t rows, uint8_t* now, uint8_t* differs) {
  ByteBitWriter bits(differs);
  for (std::size_t y = 0; y < rows; ++y) {
    const uint8_t* const shown = latest + y * pitch;
    uint8_t* const was = written + y * pitch;
    WillWrite(now, width * rows, y * width, width);
    std::size_t x = 0;
    for (; x + 8 <= width; x += 8) bits.Put(DifferingOfEight(shown + x, was + x), 8);
    for (; x < width; ++x) bits.Put(shown[x] != was[x], 1);
    std::memcpy(now + y * width, shown, width);
    std::memcpy(was, shown, width);
  }
  uint8_t* const end = bits.Finish();
  std::fill(end, differs + DifferBytes(width * rows), 0);
}

// seen[index] is set when a changed pixel shows the index, seen[256 + index] when an unchanged one does:
// one store a pixel, whichever it is, and one for eight of one index that are all changed or all
// unchanged, as the runs of a background mostly are.
template <bool kDiffers>
ShownIndices FindShownPlain(const uint8_t* now, const uint8_t* differs, std::size_t count,
                            const IndexFlags& flagged) {
  std::array<uint8_t, 512> seen = {};
  const auto mark = [&](uint8_t index, bool changed) {
    seen[static_cast<std::size_t>(!changed) << 8 | index] = 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint8_t bits = kDiffers ? differs[i / 8] : 0;
    uint64_t values;
    std::memcpy(&values, now + i, sizeof values);
    if (values == now[i] * 0x0101010101010101ull && (bits == 0 || bits == 0xFF)) {
      mark(now[i], bits != 0 || flagged[now[i]] != 0);
      continue;
    }
    for (std::size_t k = i; k < i + 8; ++k) mark(now[k], Changed<kDiffers>(now, differs, k, flagged));
  }
  for (; i < count; ++i) mark(now[i], Changed<kDiffers>(now, differs, i, flagged));
  ShownIndices shown;
  for (std::size_t v = 0; v < 256; ++v) shown.changed[v] = seen[v] != 0;
  shown.any_unchanged = std::find(seen.begin() + 256, seen.end(), 1) != seen.end();
  return shown;
}

// Each byte's eight bits as eight bytes of 0 or 1.
constexpr std::array<std::array<uint8_t, 8>, 256> kSpreadBits = [] {
  std::array<std::array<uint8_t, 8>, 256> spread = {};
  for (std::size_t b = 0; b < 256; ++b)
    for (std::size_t k = 0; k < 8; ++k) spread[b][k] = static_cast<uint8_t>(b >> k & 1);
  return spread;
}();

// How many of values `from` (at least 1) to `count` differ from the one before.
std::size_t RunsFrom(const uint8_t* values, std::size_t from, std::size_t count) {
  std::size_t runs = 0;
  for (std::size_t i = from; i < count; ++i) runs += values[i] != values[i - 1];
  return runs;
}

// Pixels `from` to `count`, `from` after the first. Each pixel's bit is first spread to a byte of
// drawn_or, so that the loop making the versions, and the counts of their runs, are loops the compiler
// can do many pixels at a time where no index is flagged.
template <bool kDiffers, bool kFlags>
SplitRuns SplitPlainFrom(std::size_t from, const uint8_t* now, const uint8_t* differs, std::size_t count,
                         const IndexFlags& flagged, uint8_t clear, uint8_t last, uint8_t* transparent_or,
                         uint8_t* drawn_or) {
  std::size_t i = from;
  if constexpr (kDiffers) {
    for (; i < count && i % 8 != 0; ++i) drawn_or[i] = Differs(differs, i);
    for (; i + 8 <= count; i += 8) std::memcpy(drawn_or + i, kSpreadBits[differs[i / 8]].data(), 8);
    for (; i < count; ++i) drawn_or[i] = Differs(differs, i);
  } else {
    std::fill(drawn_or + from, drawn_or + count, 0);
  }
  for (i = from; i < count; ++i) {
    const uint8_t index = now[i];
    const bool changed = (drawn_or[i] | (kFlags ? flagged[index] : 0)) != 0;
    transparent_or[i] = changed ? index : clear;
    drawn_or[i] = !changed && index > last ? clear : index;
  }
  const std::size_t second = std::max<std::size_t>(from, 1);
  return {RunsFrom(transparent_or, second, count), RunsFrom(drawn_or, second, count)};
}

template <bool kDiffers>
SplitRuns SplitPlainFlagged(std::size_t from, const uint8_t* now, const uint8_t* differs, std::size_t count,
                            const IndexFlags& flagged, uint8_t clear, uint8_t last, uint8_t* transparent_or,
                            uint8_t* drawn_or) {
  return AnyFlagged(flagged) ? SplitPlainFrom<kDiffers, true>(from, now, differs, count, flagged, clear, last,
                                                              transparent_or, drawn_or)
                             : SplitPlainFrom<kDiffers, false>(from, now, differs, count, flagged, clear,
                                                               last, transparent_or, drawn_or);
}

ShownIndices FindShownPlainEither(const uint8_t* now, const uint8_t* differs, std::size_t count,
                                  const IndexFlags& flagged) {
  return ByDiffers(differs,
                   [&](auto d) { return FindShownPlain<decltype(d)::value>(now, differs, count, flagged); });
}

SplitRuns SplitPlainEither(const uint8_t* now, const uint8_t* differs, std::size_t count,
                           const IndexFlags& flagged, uint8_t clear, uint8_t last, uint8_t* transparent_or,
                           uint8_t* drawn_or) {
  return ByDiffers(differs, [&](auto d) {
    return SplitPlainFlagged<decltype(d)::value>(0, now, differs, count, flagged, clear, last, transparent_or,
                                                 drawn_or);
  });
}

#if defined(KELPY_SCANS_AVX2)

constexpr std::size_t kWide = 32;

#define KELPY_AVX2 [[gnu::target("avx2")]]

// The flags as a bit a value, looked up 32 values at a time: the byte of a value's bit is found among
// the first 16 bytes or the last 16 by its top bit, each a table of one shuffle; the bit in it by a third.
struct FlagTable {
  __m256i low, high, bit;
  bool any = false;
};

KELPY_AVX2 FlagTable MakeFlagTable(const IndexFlags& flagged) {
  alignas(32) uint8_t bytes[32] = {};
  for (std::size_t i = 0; i < 256; ++i)
    if (flagged[i]) bytes[i / 8] = static_cast<uint8_t>(bytes[i / 8] | 1u << (i % 8));
  FlagTable table;
  table.low = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes)));
  table.high = _mm256_broadcastsi128_si256(_mm_load_si128(reinterpret_cast<const __m128i*>(bytes + 16)));
  table.bit = _mm256_setr_epi8(1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32, 64, -128, 1, 2, 4, 8, 16, 32,
                               64, -128, 1, 2, 4, 8, 16, 32, 64, -128);
  table.any = AnyFlagged(flagged);
  return table;
}

// All ones in the bytes whose value is flagged.
KELPY_AVX2 __m256i Flagged(const FlagTable& table, __m256i values) {
  const __m256i byte_of = _mm256_and_si256(_mm256_srli_epi16(values, 3), _mm256_set1_epi8(0x1F));
  const __m256i byte = _mm256_blendv_epi8(_mm256_shuffle_epi8(table.low, byte_of),
                                          _mm256_shuffle_epi8(table.high, byte_of), values);
  const __m256i bit = _mm256_shuffle_epi8(table.bit, _mm256_and_si256(values, _mm256_set1_epi8(7)));
  return _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_and_si256(byte, bit), _mm256_setzero_si256()),
                          _mm256_set1_epi8(-1));
}

// The 32 bits of `differs` from pixel i on (a multiple of 32) as 32 bytes, all ones where set.
KELPY_AVX2 __m256i DiffersWide(const uint8_t* differs, std::size_t i) {
  uint32_t bits;
  std::memcpy(&bits, differs + i / 8, sizeof bits);
  const __m256i spread =
      _mm256_shuffle_epi8(_mm256_set1_epi32(static_cast<int>(bits)),
                          _mm256_setr_epi8(0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 2, 2, 2, 2, 2, 2,
                                           2, 2, 3, 3, 3, 3, 3, 3, 3, 3));
  const __m256i bit = _mm256_set1_epi64x(static_cast<long long>(0x8040201008040201ull));
  return _mm256_cmpeq_epi8(_mm256_and_si256(spread, bit), bit);
}

// All ones in the changed pixels' bytes, of the 32 from pixel i on.
template <bool kDiffers>
KELPY_AVX2 __m256i ChangedWide(__m256i values, const uint8_t* differs, std::size_t i,
                               const FlagTable& table) {
  __m256i changed = _mm256_setzero_si256();
  if constexpr (kDiffers) changed = DiffersWide(differs, i);
  if (table.any) changed = _mm256_or_si256(changed, Flagged(table, values));
  return changed;
}

// Bits put after one another into whole 64-bit words.
class BitWriter {
 public:
  explicit BitWriter(uint8_t* out) : out_(out) {}
  // The low `count` bits of `bits` (at most 32; the others 0).
  void Put(uint64_t bits, unsigned count) {
    word_ |= bits << filled_;
    filled_ += count;
    if (filled_ < 64) return;
    std::memcpy(out_, &word_, sizeof word_);
    out_ += sizeof word_;
    filled_ -= 64;
    word_ = filled_ > 0 ? bits >> (count - filled_) : 0;
  }
  void Finish() {
    if (filled_ > 0) std::memcpy(out_, &word_, sizeof word_);
  }

 private:
  uint8_t* out_;
  uint64_t word_ = 0;
  unsigned filled_ = 0;
};

// The 32 pixels from x on, copied to `out` and `was`: a bit set for each that differed from `was`.
KELPY_AVX2 uint32_t TakeChunk(const uint8_t* shown, uint8_t* was, uint8_t* out, std::size_t x) {
  const __m256i is = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(shown + x));
  const __m256i same = _mm256_cmpeq_epi8(is, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(was + x)));
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x), is);
  _mm256_storeu_si256(reinterpret_cast<__m256i*>(was + x), is);
  return ~static_cast<uint32_t>(_mm256_movemask_epi8(same));
}

KELPY_AVX2 void TakeWide(const uint8_t* latest, uint8_t* written, std::size_t pitch, std::size_t width,
                         std::size_t rows, uint8_t* now, uint8_t* differs) {
  BitWriter bits(differs);
  for (std::size_t y = 0; y < rows; ++y) {
    const uint8_t* const shown = latest + y * pitch;
    uint8_t* const was = written + y * pitch;
    uint8_t* const out = now + y * width;
    WillWrite(now, width * rows, y * width, width);
    std::size_t x = 0;
    for (; x + kWide <= width; x += kWide) bits.Put(TakeChunk(shown, was, out, x), kWide);
    // The row's last chunk again, from its end: of its bits, those of pixels not yet taken.
    if (x < width && width >= kWide) {
      const auto fresh = static_cast<unsigned>(width - x);
      bits.Put(TakeChunk(shown, was, out, width - kWide) >> (kWide - fresh), fresh);
      continue;
    }
    uint64_t rest = 0;
    for (std::size_t k = 0; x + k < width; ++k) {
      rest |= static_cast<uint64_t>(shown[x + k] != was[x + k]) << k;
      out[x + k] = was[x + k] = shown[x + k];
    }
    bits.Put(rest, static_cast<unsigned>(width - x));
  }
  bits.Finish();
}

KELPY_AVX2 unsigned OrOfBytes(__m256i v) {
  __m128i x = _mm_or_si128(_mm256_castsi256_si128(v), _mm256_extracti128_si256(v, 1));
  x = _mm_or_si128(x, _mm_srli_si128(x, 8));
  x = _mm_or_si128(x, _mm_srli_si128(x, 4));
  x = _mm_or_si128(x, _mm_srli_si128(x, 2));
  x = _mm_or_si128(x, _mm_srli_si128(x, 1));
  return static_cast<unsigned>(_mm_cvtsi128_si32(x) & 0xFF);
}

// The changed pixels' values are gathered by their high four bits: for each high half that a chunk's
// changed pixels show, the bit of each low half is set in one of two bytes (below 8 and from 8 on), in
// accumulators ORed down at the end. A chunk takes one step for each high half among its changed pixels:
// one for the sixteen colours of most modes.
template <bool kDiffers>
KELPY_AVX2 ShownIndices FindShownWide(const uint8_t* now, const uint8_t* differs, std::size_t count,
                                      const IndexFlags& flagged) {
  const FlagTable table = MakeFlagTable(flagged);
  __m256i low_bits[16], high_bits[16];
  for (int h = 0; h < 16; ++h) low_bits[h] = high_bits[h] = _mm256_setzero_si256();
  uint32_t halves_seen = 0;
  bool any_unchanged = false;
  const __m256i high_mask = _mm256_set1_epi8(static_cast<char>(0xF0));
  const __m256i low_mask = _mm256_set1_epi8(0x0F);
  const __m256i eight = _mm256_set1_epi8(8);
  std::size_t i = 0;
  for (; i + kWide <= count; i += kWide) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + i));
    const __m256i changed = ChangedWide<kDiffers>(values, differs, i, table);
    auto left = static_cast<uint32_t>(_mm256_movemask_epi8(changed));
    any_unchanged |= left != UINT32_MAX;
    const __m256i highs = _mm256_and_si256(values, high_mask);
    const __m256i lows = _mm256_and_si256(values, low_mask);
    const __m256i bits = _mm256_and_si256(_mm256_shuffle_epi8(table.bit, lows), changed);
    const __m256i below_eight = _mm256_cmpgt_epi8(eight, lows);
    // Values all below 16, as in most modes: gathered without a look at which pixels changed.
    if (_mm256_testz_si256(highs, highs)) {
      low_bits[0] = _mm256_or_si256(low_bits[0], _mm256_and_si256(bits, below_eight));
      high_bits[0] = _mm256_or_si256(high_bits[0], _mm256_andnot_si256(below_eight, bits));
      halves_seen |= left != 0;
      continue;
    }
    while (left != 0) {
      const uint8_t high = now[i + static_cast<std::size_t>(std::countr_zero(left))] >> 4;
      const __m256i in_half = _mm256_cmpeq_epi8(highs, _mm256_set1_epi8(static_cast<char>(high << 4)));
      const __m256i half_bits = _mm256_and_si256(bits, in_half);
      low_bits[high] = _mm256_or_si256(low_bits[high], _mm256_and_si256(half_bits, below_eight));
      high_bits[high] = _mm256_or_si256(high_bits[high], _mm256_andnot_si256(below_eight, half_bits));
      halves_seen |= 1u << high;
      left &= ~static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_and_si256(in_half, changed)));
    }
  }
  ShownIndices shown;
  for (unsigned h = 0; h < 16; ++h) {
    if (!(halves_seen >> h & 1)) continue;
    const unsigned bits = OrOfBytes(low_bits[h]) | OrOfBytes(high_bits[h]) << 8;
    for (unsigned k = 0; k < 16; ++k)
      if (bits >> k & 1) shown.changed.set(h * 16 + k);
  }
  for (; i < count; ++i) {
    if (Changed<kDiffers>(now, differs, i, flagged))
      shown.changed.set(now[i]);
    else
      any_unchanged = true;
  }
  shown.any_unchanged = any_unchanged;
  return shown;
}

// The value before each of a chunk's: the last of the chunk before, then all but the chunk's last.
KELPY_AVX2 __m256i ShiftedIn(__m256i previous, __m256i values) {
  return _mm256_alignr_epi8(values, _mm256_permute2x128_si256(previous, values, 0x21), 15);
}

KELPY_AVX2 std::size_t CountDiffering(__m256i previous, __m256i values) {
  const auto same =
      static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpeq_epi8(values, ShiftedIn(previous, values))));
  return static_cast<std::size_t>(std::popcount(~same));
}

// The first chunk's pixel before the first is taken to be the first, which adds no run.
template <bool kDiffers>
KELPY_AVX2 SplitRuns SplitWide(const uint8_t* now, const uint8_t* differs, std::size_t count,
                               const IndexFlags& flagged, uint8_t clear, uint8_t last,
                               uint8_t* transparent_or, uint8_t* drawn_or) {
  if (count < kWide)
    return SplitPlainFlagged<kDiffers>(0, now, differs, count, flagged, clear, last, transparent_or,
                                       drawn_or);
  const FlagTable table = MakeFlagTable(flagged);
  const __m256i clears = _mm256_set1_epi8(static_cast<char>(clear));
  const __m256i lasts = _mm256_set1_epi8(static_cast<char>(last));
  __m256i previous_transparent = _mm256_setzero_si256(), previous_drawn = _mm256_setzero_si256();
  SplitRuns runs;
  std::size_t i = 0;
  for (; i + kWide <= count; i += kWide) {
    const __m256i values = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(now + i));
    const __m256i unchanged =
        _mm256_xor_si256(ChangedWide<kDiffers>(values, differs, i, table), _mm256_set1_epi8(-1));
    const __m256i above =
        _mm256_xor_si256(_mm256_cmpeq_epi8(_mm256_max_epu8(values, lasts), lasts), _mm256_set1_epi8(-1));
    const __m256i transparent = _mm256_blendv_epi8(values, clears, unchanged);
    const __m256i drawn = _mm256_blendv_epi8(values, clears, _mm256_and_si256(unchanged, above));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(transparent_or + i), transparent);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(drawn_or + i), drawn);
    if (i == 0) {
      previous_transparent = _mm256_set1_epi8(static_cast<char>(transparent_or[0]));
      previous_drawn = _mm256_set1_epi8(static_cast<char>(drawn_or[0]));
    }
    runs.transparent += CountDiffering(previous_transparent, transparent);
    runs.drawn += CountDiffering(previous_drawn, drawn);
    previous_transparent = transparent;
    previous_drawn = drawn;
  }
  const SplitRuns rest =
      SplitPlainFlagged<kDiffers>(i, now, differs, count, flagged, clear, last, transparent_or, drawn_or);
  return {runs.transparent + rest.transparent, runs.drawn + rest.drawn};
}

ShownIndices FindShownWideEither(const uint8_t* now, const uint8_t* differs, std::size_t count,
                                 const IndexFlags& flagged) {
  return ByDiffers(differs,
                   [&](auto d) { return FindShownWide<decltype(d)::value>(now, differs, count, flagged); });
}

SplitRuns SplitWideEither(const uint8_t* now, const uint8_t* differs, std::size_t count,
                          const IndexFlags& flagged, uint8_t clear, uint8_t last, uint8_t* transparent_or,
                          uint8_t* drawn_or) {
  return ByDiffers(differs, [&](auto d) {
    return SplitWide<decltype(d)::value>(now, differs, count, flagged, clear, last, transparent_or, drawn_or);
  });
}

#endif

}  // namespace

const ChangeScans& PlainScans() {
  static constexpr ChangeScans kPlain{TakePlain, FindShownPlainEither, SplitPlainEither};
  return kPlain;
}

const ChangeScans* WideScans() {
#if defined(KELPY_SCANS_AVX2)
  static constexpr ChangeScans kWideScans{TakeWide, FindShownWideEither, SplitWideEither};
  if (ProcessorHasAvx2()) return &kWideScans;
#endif
  return nullptr;
}

const ChangeScans& Scans() {
  static const ChangeScans& chosen = WideScans() ? *WideScans() : PlainScans();
  return chosen;
}

}  // namespace kelpy::host::detail
