#include "host/gif_lzw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kelpy::host::detail {

namespace {

constexpr int kMaxCodeBits = 12;
constexpr int kTableSize = 1 << kMaxCodeBits;
// The table is a plane of slots, one for each code, for each pixel value: a look-up touches only the
// planes of the values a frame holds, so that for the few colours of a presentation's frame the table
// stays in the nearest cache. A plane is a cache line longer than its codes need, so that the slots of
// one code in the planes of different values fall in different sets of the cache rather than all in one.
constexpr uint32_t kPlaneSlots = kTableSize + 32;
constexpr std::size_t kBlockBytes = 255;
constexpr int kWidthBits = 12;  // a code's width is kept above its value, in the same 16 bits
constexpr int kCodeMask = (1 << kWidthBits) - 1;

// A full table is kept while it codes the pixels better than a new one would: that is asked each time
// the codes would widen to 11 and 12 bits, when the table fills, and every so many codes after, by
// coding the next pixels both ways. A table that holds the picture's strings keeps paying long after a
// writer that clears at once would have thrown it away; one filled with the strings of another part of
// the picture is cleared as soon as that shows.
constexpr int kFirstCheckpoint = 1 << 10;
constexpr int kCodesBetweenCheckpoints = 1000;
constexpr std::size_t kTrialPixels = 8000;

// How many of the first `limit` values equal the first (`limit` at least 1), with `room` values
// readable from `values`: the first eight in one compare, without a branch on how many agree.
std::size_t RunLength(const uint8_t* values, std::size_t limit, std::size_t room) {
  const uint64_t pattern = values[0] * 0x0101010101010101ull;
  const auto agree = [&](std::size_t at) {
    uint64_t word;
    std::memcpy(&word, values + at, 8);
    const uint64_t differ = word ^ pattern;
    return static_cast<std::size_t>(
        (std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ)) /
        8);
  };
  if (room < 8) {
    std::size_t n = 1;
    while (n < limit && values[n] == values[0]) ++n;
    return n;
  }
  std::size_t n = agree(0);
  if (n == 8 && limit > 8) {
    while (n + 8 <= room && n < limit) {
      const std::size_t more = agree(n);
      n += more;
      if (more < 8) break;
    }
    while (n < room && n < limit && values[n] == values[0]) ++n;
  }
  return std::min(n, limit);
}

}  // namespace

const std::vector<uint8_t>& LzwEncoder::Compress(const uint8_t* values, std::size_t count, int min_code_size,
                                                 const uint8_t* others) {
  values_ = values;
  others_ = others;
  count_ = count;
  symbol_bits_ = min_code_size;
  // Both tables are clean here: each Compress clears them before it returns. A table grows to the
  // planes of the values a code size allows the first time one needs them, zeroed by writing: a plane
  // first read as the system's shared page of zeros would be copied on its first write, which costs
  // every thread of the process a flush of its address cache.
  const std::size_t planes = std::size_t{1} << symbol_bits_;
  for (Table& t : tables_)
    if (t.plane_count < planes) {
      t.next.reset(new uint16_t[planes * kPlaneSlots]());
      t.plane_count = planes;
      for (std::size_t v = 0; v < planes; ++v) t.planes[v] = t.next.get() + v * kPlaneSlots;
    }
  codes_.clear();
  bits_ = 0;
  live_ = 0;
  quiet_until_ = 0;
  const int clear = 1 << symbol_bits_;
  Clear(tables_[live_]);
  Put(tables_[live_], codes_, clear, bits_);
  if (count > 0) {
    int string = values[0];
    std::size_t i = 1;
    while (i < count) {
      i = Code(tables_[live_], codes_, string, i, count, Stop::kAtCheckpoint, bits_);
      if (i < count) i = CodeCheaper(string, i);
    }
    Put(tables_[live_], codes_, string, bits_);
  }
  Put(tables_[live_], codes_, clear + 1, bits_);
  Pack(bits_);
  Clear(tables_[0]);
  Clear(tables_[1]);
  return out_;
}

// The code goes out at the present width; the width grows once the codes given out reach it. Put in
// line into the coding loop, where a call after each string costs a tenth of the time of short ones.
[[gnu::always_inline]] inline void LzwEncoder::Put(Table& t, std::vector<uint16_t>& codes, int code,
                                                   uint64_t& bits) {
  codes.push_back(static_cast<uint16_t>(code | t.code_bits << kWidthBits));
  bits += static_cast<uint64_t>(t.code_bits);
  if (t.next_code >= (1 << t.code_bits) && t.code_bits < kMaxCodeBits) ++t.code_bits;
}

std::size_t LzwEncoder::Code(Table& t, std::vector<uint16_t>& codes, int& string, std::size_t from,
                             std::size_t to, Stop stop, uint64_t& bits, uint64_t budget) {
  const uint8_t* const values = values_;
  const uint8_t* const others = others_;
  uint16_t* const next = t.next.get();
  uint32_t at = static_cast<uint32_t>(string);
  std::size_t i = from;
  while (i < to) {
    // Each look-up waits for the last; its plane, found from the pixel alone, does not, and is read
    // from `planes` so that the compiler does not fold it into the slot's index on the wait.
    uint8_t pixel = values[i];
    const uint16_t* plane = t.planes[pixel];
    while (const uint16_t code = plane[at]) {
      at = code;
      if (++i == to) {
        string = static_cast<int>(at);
        return to;
      }
      pixel = values[i];
      plane = t.planes[pixel];
    }
    const uint32_t slot = pixel * kPlaneSlots + at;
    // Where the choice is the pixel itself, this is the slot just missed.
    if (others) {
      if (const uint16_t code = next[others[i] * kPlaneSlots + at]) {
        at = code;
        ++i;
        continue;
      }
    }
    Put(t, codes, static_cast<int>(at), bits);
    if (bits > budget) {
      string = pixel;
      return i + 1;
    }
    bool checkpoint = false;
    if (t.next_code < kTableSize) {
      const bool run = t.run_value[at] == pixel;
      if (run) t.runs[pixel].push_back(static_cast<uint16_t>(t.next_code));
      next[slot] = static_cast<uint16_t>(t.next_code);
      t.run_value[t.next_code] = static_cast<int16_t>(run ? pixel : -1);
      t.used.push_back(slot);
      ++t.next_code;
      checkpoint = t.next_code >= kFirstCheckpoint && (t.next_code & (t.next_code - 1)) == 0;
    } else if (++t.codes_while_full >= kCodesBetweenCheckpoints && i >= quiet_until_) {
      t.codes_while_full = 0;
      checkpoint = true;
    }
    at = pixel;
    if (checkpoint && stop == Stop::kAtCheckpoint) {
      string = static_cast<int>(at);
      return i + 1;
    }
    // The string is now one pixel: over a run of it, the longest run string the table holds is the
    // one each pixel's look-up would have led to, found without them. Asked after every code, as a
    // branch on whether a run follows would be guessed wrong about as often as right.
    const std::size_t limit = std::min(t.runs[pixel].size(), to - i);
    const std::size_t length = RunLength(values + i, limit, count_ - i);
    at = t.runs[pixel][length - 1];
    i += length;
  }
  string = static_cast<int>(at);
  return to;
}

// The clear code goes out at the width the next code would have had; a decoder then starts afresh.
std::size_t LzwEncoder::CodeCheaper(int& string, std::size_t at) {
  const std::size_t to = std::min(count_, at + kTrialPixels);
  quiet_until_ = to + kTrialPixels;  // a full table's next trial: at most half its pixels are tried
  Table& held = tables_[live_];
  Table& fresh = tables_[live_ ^ 1];
  Clear(fresh);
  const int clear_bits = held.code_bits;
  const std::size_t mark = codes_.size();
  uint64_t kept_bits = 0;
  int kept_string = string;
  Code(held, codes_, kept_string, at, to, Stop::kAtEnd, kept_bits);
  trial_.assign(1, static_cast<uint16_t>(1 << symbol_bits_ | clear_bits << kWidthBits));
  uint64_t cleared_bits = static_cast<uint64_t>(clear_bits);
  int cleared_string = string;
  // Once over what the held table took, the new one has lost: it is coded no further.
  Code(fresh, trial_, cleared_string, at, to, Stop::kAtEnd, cleared_bits, kept_bits);
  if (cleared_bits < kept_bits) {
    codes_.resize(mark);
    codes_.insert(codes_.end(), trial_.begin(), trial_.end());
    bits_ += cleared_bits;
    string = cleared_string;
    live_ ^= 1;
  } else {
    bits_ += kept_bits;
    string = kept_string;
  }
  return to;
}

// The codes packed lowest bit first, 32 bits at a time, behind room for the sub-blocks' lengths; then
// each sub-block moved down into place behind its length, which only ever moves bytes towards the front.
void LzwEncoder::Pack(uint64_t bits) {
  const std::size_t bytes = static_cast<std::size_t>((bits + 7) / 8);
  const std::size_t blocks = (bytes + kBlockBytes - 1) / kBlockBytes;
  out_.resize(bytes + blocks);
  uint8_t* const base = out_.data();
  uint8_t* packed = base + blocks;
  uint64_t pending = 0;
  int pending_bits = 0;
  for (const uint16_t code : codes_) {
    pending |= static_cast<uint64_t>(code & kCodeMask) << pending_bits;
    pending_bits += code >> kWidthBits;
    if (pending_bits >= 32) {
      for (int k = 0; k < 4; ++k) *packed++ = static_cast<uint8_t>(pending >> (8 * k));
      pending >>= 32;
      pending_bits -= 32;
    }
  }
  for (; pending_bits > 0; pending_bits -= 8, pending >>= 8) *packed++ = static_cast<uint8_t>(pending);
  for (std::size_t j = 0, k = 0; j < bytes; j += kBlockBytes, ++k) {
    const std::size_t length = std::min(kBlockBytes, bytes - j);
    base[j + k] = static_cast<uint8_t>(length);
    std::memmove(base + j + k + 1, base + blocks + j, length);
  }
}

void LzwEncoder::Clear(Table& t) {
  for (const uint32_t slot : t.used) t.next[slot] = 0;
  t.used.clear();
  const int roots = 1 << symbol_bits_;
  for (int v = 0; v < roots; ++v) {
    t.runs[v].assign(1, static_cast<uint16_t>(v));
    t.run_value[v] = static_cast<int16_t>(v);
  }
  t.run_value[roots] = t.run_value[roots + 1] = -1;
  t.next_code = roots + 2;
  t.code_bits = symbol_bits_ + 1;
  t.codes_while_full = 0;
}

}  // namespace kelpy::host::detail
