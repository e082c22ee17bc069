// The LZW coding of a GIF image's pixels, with a table indexed directly by (string, next pixel)
// instead of a hash: each pixel costs one look-up in a table that stays small for the few colours a
// frame of a presentation holds.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace kelpy::host::detail {

class LzwEncoder {
 public:
  // The image data of `count` pixels whose values are below 1 << `min_code_size` (2 to 8): the codes
  // packed as a GIF decoder reads them, in sub-blocks of at most 255 bytes, each led by its length,
  // without the minimum code size before them and the empty block after them. With `others`, pixel i
  // may be coded as others[i] instead when that continues a string the table holds (a pixel that the
  // frame may leave transparent or draw in the colour it already shows).
  const std::vector<uint8_t>& Compress(const uint8_t* values, std::size_t count, int min_code_size,
                                       const uint8_t* others = nullptr);

 private:
  void Put(int code);
  void Flush();
  void Clear();

  // The code of string `code` followed by a pixel whose value is numbered `p` among those present:
  // next_[code << dense_bits_ | p]; 0 for none.
  std::vector<uint16_t> next_;
  std::vector<uint32_t> used_;  // the slots of next_ filled since the last clear
  // runs_[v][n - 1]: the code of n pixels of value v, for each n the table holds; run_value_[code]: the
  // value of which the code is a run, or -1.
  std::array<std::vector<uint16_t>, 256> runs_;
  std::array<int16_t, 1 << 12> run_value_ = {};
  std::vector<uint8_t> out_;
  int symbol_bits_ = 0;
  int dense_bits_ = 0;
  int code_bits_ = 0;
  int next_code_ = 0;
  uint64_t pending_ = 0;  // bits not yet written, lowest first
  int pending_bits_ = 0;
  std::size_t block_start_ = 0;
};

}  // namespace kelpy::host::detail
