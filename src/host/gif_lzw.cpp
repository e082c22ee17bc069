#include "host/gif_lzw.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstring>

namespace kelpy::host::detail {

namespace {

constexpr int kMaxCodeBits = 12;
// The table is cleared before its last code would be given out, as decoders expect of a writer.
constexpr int kLastCode = (1 << kMaxCodeBits) - 1;
constexpr std::size_t kBlockBytes = 255;
constexpr int kFewColourBits = 4;

// How many of the first `limit` values equal the first, eight at a time.
std::size_t RunLength(const uint8_t* values, std::size_t limit) {
  const uint64_t pattern = values[0] * 0x0101010101010101ull;
  std::size_t n = 1;
  while (n + 8 <= limit) {
    uint64_t word;
    std::memcpy(&word, values + n, 8);
    if (const uint64_t differ = word ^ pattern) {
      const int first =
          std::endian::native == std::endian::little ? std::countr_zero(differ) : std::countl_zero(differ);
      return n + static_cast<std::size_t>(first / 8);
    }
    n += 8;
  }
  while (n < limit && values[n] == values[0]) ++n;
  return n;
}

}  // namespace

const std::vector<uint8_t>& LzwEncoder::Compress(const uint8_t* values, std::size_t count, int min_code_size,
                                                 const uint8_t* others) {
  symbol_bits_ = min_code_size;
  // With many colours, the table is indexed by the pixels' values renumbered densely, so that it is as
  // small as the few values a frame holds allow; the codes are those of the values themselves. A table
  // of few colours is small as it is, and not worth a pass over the pixels.
  std::array<uint8_t, 256> dense;
  for (int v = 0; v < 256; ++v) dense[v] = static_cast<uint8_t>(v);
  dense_bits_ = symbol_bits_;
  if (symbol_bits_ > kFewColourBits) {
    std::array<uint8_t, 256> seen = {};
    for (std::size_t i = 0; i < count; ++i) seen[values[i]] = 1;
    if (others)
      for (std::size_t i = 0; i < count; ++i) seen[others[i]] = 1;
    int distinct = 0;
    for (int v = 0; v < 256; ++v)
      if (seen[v]) dense[v] = static_cast<uint8_t>(distinct++);
    dense_bits_ = 0;
    while ((1 << dense_bits_) < distinct) ++dense_bits_;
  }
  const std::size_t slots = static_cast<std::size_t>(kLastCode + 1) << dense_bits_;
  if (next_.size() < slots) next_.assign(slots, 0);
  out_.clear();
  pending_ = 0;
  pending_bits_ = 0;
  block_start_ = 0;
  out_.push_back(0);
  const int clear = 1 << symbol_bits_;
  code_bits_ = symbol_bits_ + 1;
  Put(clear);
  Clear();
  if (count > 0) {
    int string = values[0];
    for (std::size_t i = 1; i < count; ++i) {
      const uint8_t pixel = values[i];
      const uint32_t slot = static_cast<uint32_t>(string) << dense_bits_ | dense[pixel];
      if (const uint16_t code = next_[slot]) {
        string = code;
        continue;
      }
      if (others && others[i] != pixel) {
        const uint32_t other = static_cast<uint32_t>(string) << dense_bits_ | dense[others[i]];
        if (const uint16_t code = next_[other]) {
          string = code;
          continue;
        }
      }
      Put(string);
      if (next_code_ >= kLastCode) {
        Put(clear);
        Clear();
      } else {
        if (run_value_[string] == pixel) runs_[pixel].push_back(static_cast<uint16_t>(next_code_));
        next_[slot] = static_cast<uint16_t>(next_code_);
        run_value_[next_code_++] = static_cast<int16_t>(run_value_[string] == pixel ? pixel : -1);
        used_.push_back(slot);
      }
      string = pixel;
      // The string is now one pixel: over a run of it, the longest run string the table holds is the
      // one each pixel's look-up would have led to, found without them.
      const std::size_t known = runs_[pixel].size();
      if (known > 1 && i + 1 < count && values[i + 1] == pixel) {
        const std::size_t length = RunLength(values + i, std::min(known, count - i));
        string = runs_[pixel][length - 1];
        i += length - 1;
      }
    }
    Put(string);
  }
  Put(clear + 1);
  Flush();
  Clear();
  return out_;
}

// The code goes out at the present width; the width grows once the codes given out reach it.
void LzwEncoder::Put(int code) {
  pending_ |= static_cast<uint64_t>(code) << pending_bits_;
  pending_bits_ += code_bits_;
  while (pending_bits_ >= 8) {
    out_.push_back(static_cast<uint8_t>(pending_));
    pending_ >>= 8;
    pending_bits_ -= 8;
    if (out_.size() - block_start_ == kBlockBytes + 1) {
      out_[block_start_] = kBlockBytes;
      block_start_ = out_.size();
      out_.push_back(0);
    }
  }
  if (next_code_ >= (1 << code_bits_) && code_bits_ < kMaxCodeBits) ++code_bits_;
}

void LzwEncoder::Flush() {
  if (pending_bits_ > 0) {
    out_.push_back(static_cast<uint8_t>(pending_));
    pending_ = 0;
    pending_bits_ = 0;
  }
  const std::size_t length = out_.size() - block_start_ - 1;
  if (length == 0)
    out_.pop_back();
  else
    out_[block_start_] = static_cast<uint8_t>(length);
}

void LzwEncoder::Clear() {
  for (const uint32_t slot : used_) next_[slot] = 0;
  used_.clear();
  const int roots = 1 << symbol_bits_;
  for (int v = 0; v < roots; ++v) {
    runs_[v].assign(1, static_cast<uint16_t>(v));
    run_value_[v] = static_cast<int16_t>(v);
  }
  run_value_[roots] = run_value_[roots + 1] = -1;
  next_code_ = (1 << symbol_bits_) + 2;
  code_bits_ = symbol_bits_ + 1;
}

}  // namespace kelpy::host::detail
