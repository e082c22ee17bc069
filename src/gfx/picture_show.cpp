// The one drawing path of both picture formats: the file by its DOS name, the palette, the placement,
// and each row mapped to colours the mode can show, clipped to the screen.
#include <algorithm>
#include <array>
#include <cstring>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"
#include "host/file_read.h"

namespace kelpy::gfx {

namespace {

// Source index to screen index: the index's low bits when the mode has colours enough (the same index
// in the 256-colour modes, so a row is copied as it is), otherwise the nearest colour of the current
// palette, looked up the first time a source colour occurs.
class ColourMapping {
 public:
  void Start(const Picture& picture, const ModeInfo& info) {
    palette_ = &picture.palette;
    direct_ = picture.colours <= info.colours;
    mask_ = static_cast<uint8_t>(info.colours - 1);
    nearest_.fill(-1);
  }

  void Map(const uint8_t* source, uint8_t* target, std::size_t count) {
    if (direct_ && mask_ == 0xFF) {
      std::memcpy(target, source, count);
    } else if (direct_) {
      // Eight indices at a time, then the rest one by one.
      const uint64_t mask = 0x0101010101010101 * mask_;
      std::size_t i = 0;
      for (; i + 8 <= count; i += 8) {
        uint64_t eight;
        std::memcpy(&eight, source + i, sizeof eight);
        eight &= mask;
        std::memcpy(target + i, &eight, sizeof eight);
      }
      for (; i < count; ++i) target[i] = source[i] & mask_;
    } else {
      for (std::size_t i = 0; i < count; ++i) {
        int16_t& known = nearest_[source[i]];
        if (known < 0) known = static_cast<int16_t>(StoreColour(NearestIndex((*palette_)[source[i]])));
        target[i] = static_cast<uint8_t>(known);
      }
    }
  }

 private:
  const std::array<uint32_t, 256>* palette_ = nullptr;
  bool direct_ = true;
  uint8_t mask_ = 0xFF;
  std::array<int16_t, 256> nearest_ = {};
};

}  // namespace

int ShowPictureFile(std::string_view name, int flags, PictureDecoder decode) {
  const auto bytes = host::ReadDosFile(name, kPictureFileMax);
  if (!bytes) return 1;
  return ShowPictureBytes(*bytes, flags, decode);
}

int ShowPictureBytes(std::span<const uint8_t> bytes, int flags, PictureDecoder decode) {
  const Kit& kit = State();
  const int start_x = kit.x, start_y = kit.y;
  const ModeInfo* info = kit.info;
  const bool drawable = info != nullptr && !info->text;
  Picture shown;
  ColourMapping mapping;
  PageView page;
  int32_t left = 0, top = 0;
  PictureSink sink{
      .begin =
          [&](const Picture& picture) {
            shown = picture;
            if (!drawable) return;
            if ((flags & kPictureKeepPalette) == 0) SetPicturePalette(picture);
            mapping.Start(shown, *info);
            left = (flags & kPictureAtPosition) != 0 ? start_x + picture.offset_x : picture.origin_x;
            top = (flags & kPictureAtPosition) != 0 ? start_y + picture.offset_y : picture.origin_y;
            page = WritePage();
          },
      .row =
          [&](int32_t row, std::span<const uint8_t> indices) {
            const int64_t y = int64_t{top} + row;
            if (!drawable || y < 0 || y >= page.height) return;
            const int64_t first = std::max<int64_t>(0, -int64_t{left});
            const int64_t last =
                std::min<int64_t>(static_cast<int64_t>(indices.size()), int64_t{page.width} - left);
            if (first >= last) return;
            mapping.Map(indices.data() + first, page.Row(y) + (left + first),
                        static_cast<std::size_t>(last - first));
          },
  };
  return decode(bytes, sink) ? 0 : 2;
}

}  // namespace kelpy::gfx
