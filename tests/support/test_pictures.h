// For the picture tests: images with a pattern in every colour they have, and a sink that collects
// what a decoder delivers.
#pragma once

#include <span>
#include <vector>

#include "gfx/picture.h"
#include "picture_files.h"

namespace kelpy::gfx::testing {

// Neighbouring pixels differ and every colour occurs; the palette is distinct per index.
inline pictures::Image PatternImage(int width, int height, int colours) {
  pictures::Image image{width, height, {}, {}};
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      image.pixels.push_back(static_cast<uint8_t>((x * 5 + y * 3 + x * y) % colours));
  for (int i = 0; i < colours; ++i) {
    image.palette.push_back(static_cast<uint32_t>((i * 37 + 11) % 256) << 16 |
                            static_cast<uint32_t>((i * 91 + 200) % 256) << 8 |
                            static_cast<uint32_t>(255 - i));
  }
  return image;
}

struct Decoded {
  bool ok = false;
  bool begun = false;
  Picture picture;
  int rows = 0;
  std::vector<uint8_t> pixels;  // the rows in picture order, as far as they arrived
};

inline Decoded Decode(PictureDecoder decode, std::span<const uint8_t> bytes) {
  Decoded decoded;
  std::vector<std::vector<uint8_t>> rows;
  const PictureSink sink{
      .begin =
          [&](const Picture& picture) {
            decoded.begun = true;
            decoded.picture = picture;
            rows.assign(picture.height, {});
          },
      .row =
          [&](int32_t row, std::span<const uint8_t> indices) {
            ++decoded.rows;
            rows.at(row).assign(indices.begin(), indices.end());
          },
  };
  decoded.ok = decode(bytes, sink);
  for (const auto& row : rows) decoded.pixels.insert(decoded.pixels.end(), row.begin(), row.end());
  return decoded;
}

}  // namespace kelpy::gfx::testing
