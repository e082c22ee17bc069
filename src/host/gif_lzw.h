// The LZW coding of a GIF image's pixels, with a table indexed directly by (next pixel, string)
// instead of a hash: each pixel costs one look-up in a table of which a frame of a presentation, of
// few colours, touches little.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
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
  // The strings a decoder knows since the last clear code.
  struct Table {
    // The code of string `code` followed by a pixel of value `v`, in the plane of v's slots at `code`;
    // 0 for none.
    std::unique_ptr<uint16_t[]> next;
    std::size_t plane_count = 0;                   // the planes next holds, of the first values
    std::array<const uint16_t*, 256> planes = {};  // where in next the plane of each value starts
    std::vector<uint32_t> used;                    // the slots of next filled since the last clear
    // runs[v][n - 1]: the code of n pixels of value v, for each n the table holds; run_value[code]: the
    // value of which the code is a run, or -1.
    std::array<std::vector<uint16_t>, 256> runs;
    std::array<int16_t, 1 << 12> run_value = {};
    int next_code = 0;
    int code_bits = 0;
    int codes_while_full = 0;
  };

  // Where the coder asks whether a clear code would pay.
  enum class Stop { kAtCheckpoint, kAtEnd };

  // Codes the pixels from `from` to `to` onto `codes` with table `t`, `string` the code of the string
  // in progress; returns where it stopped (after a checkpoint, or `to`, or once `bits`, to which the
  // bits put are added, is over `budget`).
  std::size_t Code(Table& t, std::vector<uint16_t>& codes, int& string, std::size_t from, std::size_t to,
                   Stop stop, uint64_t& bits, uint64_t budget = UINT64_MAX);
  // After a checkpoint at `at`: the next pixels coded both on with the table and after a clear code,
  // and the cheaper kept. Returns where both stopped.
  std::size_t CodeCheaper(int& string, std::size_t at);
  void Put(Table& t, std::vector<uint16_t>& codes, int code, uint64_t& bits);
  void Clear(Table& t);
  void Pack(uint64_t bits);

  const uint8_t* values_ = nullptr;
  const uint8_t* others_ = nullptr;
  std::size_t count_ = 0;
  int symbol_bits_ = 0;
  std::array<Table, 2> tables_;
  std::size_t quiet_until_ = 0;  // no trial of a full table starts before this pixel
  int live_ = 0;                 // the table of tables_ the decoder holds; the other is tried after a clear
  // Each code put, with its width in the top four bits.
  std::vector<uint16_t> codes_;
  std::vector<uint16_t> trial_;
  uint64_t bits_ = 0;
  std::vector<uint8_t> out_;
};

}  // namespace kelpy::host::detail
