// Any bytes through the PCX decoder: it must stay inside its buffers and deliver only rows of the
// size it announced.
#include <cstdint>
#include <cstdlib>
#include <span>

#include "gfx/picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using kelpy::gfx::Picture;
  Picture announced;
  bool begun = false;
  // Every delivered index is read, so a row that overstates its buffer shows under the sanitizers.
  static volatile unsigned checksum = 0;
  const kelpy::gfx::PictureSink sink{
      .begin =
          [&](const Picture& picture) {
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
  kelpy::gfx::DecodePcx(std::span<const uint8_t>(data, size), sink);
  return 0;
}
