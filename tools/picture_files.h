// Writing PCX and GIF files from an indexed image: the demo's picture generator and the picture
// tests make their files with these.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace kelpy::pictures {

// Turns an indexed image held in memory into the bytes of a PCX or GIF file, returned as a vector.
// EncodePcx builds the format itself: a 128-byte header, then each row plane by plane through
// PlaneBytes and EncodeRuns, then a trailing palette for 8-bit layouts. EncodeGif leaves the
// coding to giflib, which hands its output back through WriteToVector. Both rely on pixels holding
// width * height entries, as no access is bounds-checked.
struct Image {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;    // width * height colour indices, row by row
  std::vector<uint32_t> palette;  // 0xRRGGBB per index
  uint8_t At(int x, int y) const { return pixels[static_cast<std::size_t>(y) * width + x]; }
};

// bits must divide 8, since PlaneBytes puts each pixel inside a single byte.
struct PcxLayout {
  int bits = 8;  // bits per pixel in each plane
  int planes = 1;
  // A positive value must be large enough for a whole row, because PlaneBytes indexes its line by
  // pixel position.
  int bytes_per_line = 0;  // per plane; 0: the smallest even count
  uint16_t xmin = 0, ymin = 0;
  uint8_t version = 5;
};

namespace detail {

// Low byte first; the two bytes must already exist in `out`.
inline void PutWord(std::vector<uint8_t>& out, std::size_t at, int value) {
  out[at] = static_cast<uint8_t>(value & 0xFF);
  out[at + 1] = static_cast<uint8_t>(value >> 8 & 0xFF);
}

inline void PutRgb(std::vector<uint8_t>& out, std::size_t at, uint32_t rgb) {
  out[at] = static_cast<uint8_t>(rgb >> 16);
  out[at + 1] = static_cast<uint8_t>(rgb >> 8);
  out[at + 2] = static_cast<uint8_t>(rgb);
}

// One plane's bytes of row y: `bits` bits of each pixel's value, from plane `plane` upward.
inline std::vector<uint8_t> PlaneBytes(const Image& image, const PcxLayout& layout, int bytes_per_line, int y,
                                       int plane) {
  std::vector<uint8_t> line(bytes_per_line, 0);
  const int mask = (1 << layout.bits) - 1;
  for (int x = 0; x < image.width; ++x) {
    // With one bit and four planes, index 5 (binary 0101) sets the pixel in planes 0 and 2 only.
    const int value = image.At(x, y) >> (plane * layout.bits) & mask;
    const int bit = x * layout.bits;
    // The leftmost pixel takes the highest bits: at 2 bits, x = 1 gives bit 2 and a shift of 4.
    line[bit / 8] |= static_cast<uint8_t>(value << (8 - layout.bits - bit % 8));
  }
  return line;
}

inline void EncodeRuns(const std::vector<uint8_t>& line, std::vector<uint8_t>& out) {
  for (std::size_t at = 0; at < line.size();) {
    std::size_t run = 1;
    while (at + run < line.size() && run < 63 && line[at + run] == line[at]) ++run;
    // The low six bits of a count byte hold the run, hence the limit of 63. A lone byte from 0xC0
    // up would read as a count, so it gets one too: 5 5 5 C8 becomes C3 05 C1 C8.
    if (run > 1 || line[at] >= 0xC0) out.push_back(static_cast<uint8_t>(0xC0 | run));
    out.push_back(line[at]);
    at += run;
  }
}

inline int WriteToVector(GifFileType* gif, const GifByteType* bytes, int count) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), bytes, bytes + count);
  // Returning the full count tells giflib the write succeeded.
  return count;
}

}  // namespace detail

inline std::vector<uint8_t> EncodePcx(const Image& image, const PcxLayout& layout) {
  const int minimal = (image.width * layout.bits + 7) / 8;
  // 17 pixels at 1 bit need 3 bytes, rounded up to 4.
  const int bytes_per_line = layout.bytes_per_line > 0 ? layout.bytes_per_line : minimal + minimal % 2;
  std::vector<uint8_t> out(128, 0);
  out[0] = 0x0A;
  out[1] = layout.version;
  out[2] = 1;
  out[3] = static_cast<uint8_t>(layout.bits);
  detail::PutWord(out, 4, layout.xmin);
  detail::PutWord(out, 6, layout.ymin);
  // The corners are inclusive: xmin 10 and width 20 give 29.
  detail::PutWord(out, 8, layout.xmin + image.width - 1);
  detail::PutWord(out, 10, layout.ymin + image.height - 1);
  const bool vga = layout.bits * layout.planes == 8;
  // The header has room for 16 colours; further ones are dropped and absent ones stay black.
  for (std::size_t i = 0; i < std::min<std::size_t>(16, image.palette.size()) && !vga; ++i) {
    detail::PutRgb(out, 16 + 3 * i, image.palette[i]);
  }
  out[65] = static_cast<uint8_t>(layout.planes);
  detail::PutWord(out, 66, bytes_per_line);
  out[68] = 1;
  for (int y = 0; y < image.height; ++y) {
    for (int plane = 0; plane < layout.planes; ++plane) {
      detail::EncodeRuns(detail::PlaneBytes(image, layout, bytes_per_line, y, plane), out);
    }
  }
  if (vga) {
    // Readers find this marker 769 bytes before the end of the file, so nothing may follow the 768
    // palette bytes.
    out.push_back(0x0C);
    const std::size_t at = out.size();
    out.resize(at + 768, 0);
    for (std::size_t i = 0; i < std::min<std::size_t>(256, image.palette.size()); ++i) {
      detail::PutRgb(out, at + 3 * i, image.palette[i]);
    }
  }
  return out;
}

struct GifLayout {
  bool interlaced = false;
  int left = 0, top = 0;     // the image's place on its logical screen
  bool local_table = false;  // the colours with the image rather than the screen
};

// The palette is padded with black to a power of two; empty on failure.
inline std::vector<uint8_t> EncodeGif(const Image& image, const GifLayout& layout = {}) {
  const bool interlaced = layout.interlaced;
  // Five colours give a table of 8; an empty palette still gives 2.
  int count = 2;
  while (count < static_cast<int>(image.palette.size())) count *= 2;
  std::vector<GifColorType> colours(count, GifColorType{0, 0, 0});
  for (std::size_t i = 0; i < image.palette.size(); ++i) {
    colours[i] = GifColorType{static_cast<GifByteType>(image.palette[i] >> 16),
                              static_cast<GifByteType>(image.palette[i] >> 8),
                              static_cast<GifByteType>(image.palette[i])};
  }
  std::vector<uint8_t> out;
  int error = 0;
  GifFileType* gif = EGifOpen(&out, detail::WriteToVector, &error);
  if (gif == nullptr) return {};
  ColorMapObject* map = GifMakeMapObject(count, colours.data());
  // The screen descriptor has to precede the image descriptor, and a failure skips the later
  // calls. The screen grows by the offset so that the image fits on it.
  bool ok = map != nullptr &&
            EGifPutScreenDesc(gif, layout.left + image.width, layout.top + image.height, 8, 0,
                              layout.local_table ? nullptr : map) == GIF_OK &&
            EGifPutImageDesc(gif, layout.left, layout.top, image.width, image.height, interlaced,
                             layout.local_table ? map : nullptr) == GIF_OK;
  std::vector<int> rows;
  const int starts[] = {0, 4, 2, 1}, steps[] = {8, 8, 4, 2};
  // giflib writes rows in the order they are given, so interlacing is done here: height 10 gives 0
  // 8, 4, 2 6, 1 3 5 7 9. Without it only the last pass runs, over every row in turn.
  for (int pass = interlaced ? 0 : 3; pass < 4; ++pass) {
    for (int y = interlaced ? starts[pass] : 0; y < image.height; y += interlaced ? steps[pass] : 1) {
      rows.push_back(y);
    }
  }
  for (int y : rows) {
    // Copied because EGifPutLine wants a mutable pointer and the image is const.
    std::vector<GifPixelType> line(image.pixels.begin() + static_cast<std::ptrdiff_t>(y) * image.width,
                                   image.pixels.begin() + static_cast<std::ptrdiff_t>(y + 1) * image.width);
    ok = ok && EGifPutLine(gif, line.data(), image.width) == GIF_OK;
  }
  GifFreeMapObject(map);
  // Closing comes before the test of `ok` so that the handle is released after a failure too; it
  // also writes the file's trailer, so `out` is complete only now.
  ok = EGifCloseFile(gif, &error) == GIF_OK && ok;
  return ok ? out : std::vector<uint8_t>();
}

}  // namespace kelpy::pictures
