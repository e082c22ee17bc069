// The body of the picture fuzz targets: any bytes through a decoder, which must stay inside its
// buffers and deliver only rows of the size it announced, and then through the kit's drawing path,
// palette and placement included, in a 16-colour and a 256-colour mode with the picture at the file's
// origin and at positions about the screen's edges.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <span>
#include <utility>

#include "fuzz_kit.h"
#include "gfx/gfx.h"
#include "gfx/picture.h"

namespace kelpy::fuzzing {

inline void CheckDecoder(gfx::PictureDecoder decode, std::span<const uint8_t> bytes) {
  gfx::Picture announced;
  bool begun = false;
  // Every delivered index is read, so a row that overstates its buffer shows under the sanitizers.
  static volatile unsigned checksum = 0;
  const gfx::PictureSink sink{
      .begin =
          [&](const gfx::Picture& picture) {
            if (begun || picture.width <= 0 || picture.height <= 0) std::abort();
            begun = true;
            announced = picture;
          },
      .row =
          [&](int32_t row, std::span<const uint8_t> indices) {
            if (!begun || row < 0 || row >= announced.height) std::abort();
            if (indices.size() != static_cast<std::size_t>(announced.width)) std::abort();
            for (uint8_t index : indices) checksum = checksum + index;
          },
  };
  decode(bytes, sink);
}

inline void DrawEverywhere(gfx::PictureDecoder decode, std::span<const uint8_t> bytes) {
  for (const int mode : {16, 25}) {
    GfxSetMode(mode);
    gfx::ShowPictureBytes(bytes, 0, decode);
    for (const auto& [x, y] : {std::pair{-5, -3}, std::pair{GfxMaxX(), GfxMaxY()}}) {
      GfxMove(x, y);
      gfx::ShowPictureBytes(bytes, kPictureAtPosition | kPictureKeepPalette, decode);
    }
  }
}

inline int FuzzPicture(gfx::PictureDecoder decode, const uint8_t* data, std::size_t size) {
  StartKit("picture fuzz");
  const std::span<const uint8_t> bytes(data, size);
  CheckDecoder(decode, bytes);
  DrawEverywhere(decode, bytes);
  return 0;
}

}  // namespace kelpy::fuzzing
