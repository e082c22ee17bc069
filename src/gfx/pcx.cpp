// PCX pictures: 1 bit in 1 to 4 planes, 2 bits (CGA), 4 bits and 8 bits in one plane, run-length
// encoded. Every size comes from the file, so each one is checked before it is used.
#include <algorithm>
#include <cstddef>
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

// One row of pixel values from its planes, each `bytes_per_line` long.
void AssembleRow(const std::vector<uint8_t>& line, const PcxHeader& header, std::vector<uint8_t>& row) {
  if (header.bits == 8) {
    std::copy_n(line.begin(), row.size(), row.begin());
    return;
  }
  const int mask = (1 << header.bits) - 1;
  for (std::size_t x = 0; x < row.size(); ++x) {
    const std::size_t bit = x * header.bits;
    const int shift = 8 - header.bits - static_cast<int>(bit % 8);
    int value = 0;
    for (int plane = 0; plane < header.planes; ++plane) {
      const uint8_t byte = line[plane * static_cast<std::size_t>(header.bytes_per_line) + bit / 8];
      value |= (byte >> shift & mask) << (plane * header.bits);
    }
    row[x] = static_cast<uint8_t>(value);
  }
}

// Runs may cross from one line into the next, as some writers store them.
bool DecodeRows(std::span<const uint8_t> data, const PcxHeader& header, const Picture& picture,
                const PictureSink& sink) {
  std::vector<uint8_t> line(static_cast<std::size_t>(header.bytes_per_line) * header.planes);
  std::vector<uint8_t> row(picture.width);
  std::size_t at = 0, filled = 0;
  int run = 0;
  uint8_t value = 0;
  for (int32_t y = 0; y < picture.height; ++y) {
    while (filled < line.size()) {
      if (run == 0) {
        if (at >= data.size()) return false;
        const uint8_t byte = data[at++];
        if ((byte & 0xC0) == 0xC0) {
          if (at >= data.size()) return false;
          run = byte & 0x3F;
          value = data[at++];
        } else {
          run = 1;
          value = byte;
        }
      }
      const std::size_t count = std::min<std::size_t>(run, line.size() - filled);
      std::fill_n(line.begin() + static_cast<std::ptrdiff_t>(filled), count, value);
      filled += count;
      run -= static_cast<int>(count);
    }
    AssembleRow(line, header, row);
    sink.row(y, row);
    filled = 0;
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
