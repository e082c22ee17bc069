// PCX pictures: 1 bit in 1 to 4 planes, 2 bits (CGA), 4 bits and 8 bits in one plane, run-length
// encoded. Every size comes from the file, so each one is checked before it is used.
#include <algorithm>
#include <array>
#include <bit>
#include <cstddef>
#include <cstring>
#include <utility>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/picture.h"

namespace kelpy::gfx {

namespace {

constexpr std::size_t kHeaderSize = 128;
constexpr std::size_t kVgaPaletteSize = 769;  // the 0x0C marker and 256 red, green, blue triples
constexpr uint8_t kVgaPaletteMarker = 0x0C;
constexpr uint8_t kNoPaletteVersion = 3;

struct PcxHeader {
  uint8_t version = 0;
  int bits = 0;
  int planes = 0;
  int32_t bytes_per_line = 0;
};

uint16_t Word(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

uint32_t Rgb(std::span<const uint8_t> bytes, std::size_t at) {
  return static_cast<uint32_t>(bytes[at]) << 16 | static_cast<uint32_t>(bytes[at + 1]) << 8 | bytes[at + 2];
}

bool Shows(int bits, int planes) {
  if (bits == 1) return planes >= 1 && planes <= 4;
  return (bits == 2 || bits == 4 || bits == 8) && planes == 1;
}

bool ReadHeader(std::span<const uint8_t> bytes, PcxHeader& header, Picture& picture) {
  if (bytes.size() < kHeaderSize || bytes[0] != 0x0A || bytes[2] != 1) return false;
  header.version = bytes[1];
  header.bits = bytes[3];
  header.planes = bytes[65];
  header.bytes_per_line = Word(bytes, 66);
  if (!Shows(header.bits, header.planes)) return false;
  const int32_t xmin = Word(bytes, 4), ymin = Word(bytes, 6), xmax = Word(bytes, 8), ymax = Word(bytes, 10);
  if (xmax < xmin || ymax < ymin) return false;
  picture.width = xmax - xmin + 1;
  picture.height = ymax - ymin + 1;
  if (picture.width > kPictureMaxSide || picture.height > kPictureMaxSide) return false;
  if (static_cast<int64_t>(header.bytes_per_line) * 8 < static_cast<int64_t>(picture.width) * header.bits) {
    return false;
  }
  picture.origin_x = xmin;
  picture.origin_y = ymin;
  picture.colours = 1 << (header.bits * header.planes);
  return true;
}

bool AllBlack(std::span<const uint8_t> bytes, std::size_t at, int colours) {
  for (std::size_t i = 0; i < static_cast<std::size_t>(colours) * 3; ++i) {
    if (bytes[at + i] != 0) return false;
  }
  return true;
}

// 256 colours from the file's end; fewer from the header, unless the header has none to give.
bool ReadPalette(std::span<const uint8_t> bytes, const PcxHeader& header, Picture& picture) {
  if (picture.colours == 256) {
    if (bytes.size() < kHeaderSize + kVgaPaletteSize) return false;
    const std::size_t at = bytes.size() - kVgaPaletteSize;
    if (bytes[at] != kVgaPaletteMarker) return false;
    for (int i = 0; i < 256; ++i) picture.palette[i] = Rgb(bytes, at + 1 + 3 * i);
    return true;
  }
  constexpr std::size_t kHeaderPalette = 16;
  if (header.version != kNoPaletteVersion && !AllBlack(bytes, kHeaderPalette, picture.colours) &&
      !(picture.colours == 2 && Rgb(bytes, kHeaderPalette) == Rgb(bytes, kHeaderPalette + 3))) {
    for (int i = 0; i < picture.colours; ++i) picture.palette[i] = Rgb(bytes, kHeaderPalette + 3 * i);
  } else if (picture.colours == 2) {
    picture.palette[1] = 0xFFFFFF;
  } else {
    for (int i = 0; i < picture.colours; ++i) picture.palette[i] = StandardRgb(i);
  }
  return true;
}

// Each byte's eight bits spread over eight bytes, the leftmost pixel (bit 7) in the lowest byte, as
// 1-bit planes are laid side by side into a row of pixel values.
constexpr std::array<uint64_t, 256> kSpreadBits = [] {
  std::array<uint64_t, 256> table = {};
  for (int byte = 0; byte < 256; ++byte) {
    for (int bit = 0; bit < 8; ++bit) {
      if (byte & (0x80 >> bit)) table[byte] |= uint64_t{1} << (8 * bit);
    }
  }
  return table;
}();

// Eight pixels from each byte column of the 1-bit planes, plane p giving bit p of the value; the
// planes are spelt out, so each column is one table lookup per plane.
template <std::size_t... plane>
void SpreadPlanes(const uint8_t* line, std::size_t stride, uint8_t* row, std::index_sequence<plane...>) {
  for (std::size_t at = 0; at < stride; ++at) {
    const uint64_t pixels = ((kSpreadBits[line[plane * stride + at]] << plane) | ...);
    std::memcpy(row + 8 * at, &pixels, sizeof pixels);
  }
}

// One row of pixel values from its planes, each `bytes_per_line` long. `row` has room for every
// pixel the line's bytes hold; the picture's width of them count.
void AssembleRow(const std::vector<uint8_t>& line, const PcxHeader& header, std::vector<uint8_t>& row) {
  const auto stride = static_cast<std::size_t>(header.bytes_per_line);
  if (header.bits == 1) {
    switch (header.planes) {
      case 1:
        return SpreadPlanes(line.data(), stride, row.data(), std::make_index_sequence<1>());
      case 2:
        return SpreadPlanes(line.data(), stride, row.data(), std::make_index_sequence<2>());
      case 3:
        return SpreadPlanes(line.data(), stride, row.data(), std::make_index_sequence<3>());
      default:
        return SpreadPlanes(line.data(), stride, row.data(), std::make_index_sequence<4>());
    }
  }
  const int per_byte = 8 / header.bits, mask = (1 << header.bits) - 1;
  for (std::size_t at = 0; at < stride; ++at) {
    const uint8_t byte = line[at];
    for (int i = 0; i < per_byte; ++i) {
      row[per_byte * at + i] = static_cast<uint8_t>(byte >> (8 - header.bits * (i + 1)) & mask);
    }
  }
}

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighs = 0x8080808080808080;

// Fills `line` from the run-length coded bytes from `at` on. Literal bytes are copied eight at a time
// up to the next run, short runs are written with one store and long ones set at once; a store may
// reach past what it fills, into bytes of the line that are written later. A run may cross from one
// line into the next, as some writers store them: what is left of it stays in `run`.
bool ReadLine(std::span<const uint8_t> data, std::size_t& at, int& run, uint8_t& value,
              std::vector<uint8_t>& line) {
  uint8_t* out = line.data();
  const std::size_t size = line.size();
  std::size_t filled = 0;
  for (;;) {
    if (run > 0) {
      const std::size_t count = std::min<std::size_t>(run, size - filled);
      if (count <= 8 && size - filled >= 8) {
        const uint64_t values = kOnes * value;
        std::memcpy(out + filled, &values, sizeof values);
      } else {
        std::memset(out + filled, value, count);
      }
      filled += count;
      run -= static_cast<int>(count);
    }
    // Literals and the runs between them while eight bytes of room and ten of data remain; a run
    // that would end the line is left to the general path below.
    while (size - filled >= 8 && data.size() - at >= 10) {
      uint64_t bytes;
      std::memcpy(&bytes, data.data() + at, sizeof bytes);
      std::memcpy(out + filled, &bytes, sizeof bytes);
      // A run's count byte has both top bits set.
      const uint64_t counts = bytes & bytes << 1 & kHighs;
      if (counts == 0) {
        filled += 8;
        at += 8;
        continue;
      }
      const auto literals = static_cast<std::size_t>(std::countr_zero(counts) / 8);
      filled += literals;
      at += literals;
      const std::size_t count = data[at] & 0x3F;
      if (count > 8 || size - filled < 8) break;
      const uint64_t values = kOnes * data[at + 1];
      std::memcpy(out + filled, &values, sizeof values);
      filled += count;
      at += 2;
    }
    while (filled < size && at < data.size() && data[at] < 0xC0) out[filled++] = data[at++];
    if (filled == size) return true;
    if (at + 1 >= data.size()) return false;
    run = data[at] & 0x3F;
    value = data[at + 1];
    at += 2;
  }
}

bool DecodeRows(std::span<const uint8_t> data, const PcxHeader& header, const Picture& picture,
                const PictureSink& sink) {
  std::vector<uint8_t> line(static_cast<std::size_t>(header.bytes_per_line) * header.planes);
  // Eight-bit rows reach the sink straight from the line; the others are assembled first.
  std::vector<uint8_t> row(
      header.bits == 8 ? 0 : static_cast<std::size_t>(header.bytes_per_line) * 8 / header.bits);
  const auto width = static_cast<std::size_t>(picture.width);
  std::size_t at = 0;
  int run = 0;
  uint8_t value = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    if (!ReadLine(data, at, run, value, line)) return false;
    if (header.bits == 8) {
      sink.row(y, std::span<const uint8_t>(line).first(width));
    } else {
      AssembleRow(line, header, row);
      sink.row(y, std::span<const uint8_t>(row).first(width));
    }
  }
  return true;
}

}  // namespace

bool DecodePcx(std::span<const uint8_t> bytes, const PictureSink& sink) {
  PcxHeader header;
  Picture picture;
  if (!ReadHeader(bytes, header, picture) || !ReadPalette(bytes, header, picture)) return false;
  sink.begin(picture);
  const std::size_t end = picture.colours == 256 ? bytes.size() - kVgaPaletteSize : bytes.size();
  return DecodeRows(bytes.subspan(kHeaderSize, end - kHeaderSize), header, picture, sink);
}

}  // namespace kelpy::gfx

namespace kelpy {

int GfxShowPcx(std::string_view name, int flags) {
  return gfx::ShowPictureFile(name, flags, gfx::DecodePcx);
}

}  // namespace kelpy
