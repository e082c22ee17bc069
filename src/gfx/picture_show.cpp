// The one drawing path of both picture formats: the file by its DOS name, the palette, the placement,
// and each row mapped to colours the mode can show, clipped to the screen.
#include <algorithm>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"
#include "host/file_read.h"

namespace kelpy::gfx {

namespace {

// Far beyond any picture a display of the kit can show; a larger file is shown as far as its first
// part goes.

// Source index to screen index: the same index when the mode has colours enough, otherwise the
// nearest colour of the current palette, looked up once per source colour.
struct ColourMapping {
  bool direct = true;
  std::array<int16_t, 256> cache;
};

void StartMapping(ColourMapping& mapping, const Picture& picture, const ModeInfo& info) {
  mapping.direct = picture.colours <= info.colours;
  mapping.cache.fill(-1);
}

uint8_t ScreenColour(ColourMapping& mapping, const Picture& picture, uint8_t index) {
  if (mapping.direct) return StoreColour(index);
  int16_t& known = mapping.cache[index];
  if (known < 0) known = static_cast<int16_t>(StoreColour(NearestIndex(picture.palette[index])));
  return static_cast<uint8_t>(known);
}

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
  int32_t left = 0, top = 0;
  PictureSink sink{
      .begin =
          [&](const Picture& picture) {
            shown = picture;
            if (!drawable) return;
            if ((flags & kPictureKeepPalette) == 0) SetPicturePalette(picture);
            StartMapping(mapping, picture, *info);
            left = (flags & kPictureAtPosition) != 0 ? start_x + picture.offset_x : picture.origin_x;
            top = (flags & kPictureAtPosition) != 0 ? start_y + picture.offset_y : picture.origin_y;
          },
      .row =
          [&](int32_t row, std::span<const uint8_t> indices) {
            const int32_t y = top + row;
            if (!drawable || y < 0 || y >= info->height) return;
            const int32_t first = std::max(0, -left);
            const int32_t last = std::min<int32_t>(static_cast<int32_t>(indices.size()), info->width - left);
            for (int32_t i = first; i < last; ++i) {
              PutPixel(left + i, y, ScreenColour(mapping, shown, indices[i]));
            }
          },
  };
  return decode(bytes, sink) ? 0 : 2;
}

}  // namespace kelpy::gfx
