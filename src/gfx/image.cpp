// Image blocks: an 8-byte header (width in pixels, then height, each 32-bit little-endian) followed by
// one colour index per pixel, row by row from the top. The block's lower left corner is the current
// position. A buffer too small for the block holds as much of it as fits, anchored at that corner.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <span>

#include "gfx/kit.h"

namespace kelpy::gfx {
namespace {

constexpr uint32_t kHeaderBytes = 8;

void WriteWord(std::span<uint8_t> buffer, size_t at, uint32_t value) {
  for (int i = 0; i < 4; ++i) buffer[at + i] = static_cast<uint8_t>(value >> (8 * i));
}

uint32_t ReadWord(std::span<const uint8_t> buffer, size_t at) {
  uint32_t value = 0;
  for (int i = 0; i < 4; ++i) value |= static_cast<uint32_t>(buffer[at + i]) << (8 * i);
  return value;
}

// The columns [first, last) of a block `width` wide at `left` that fall on a screen `screen_width` wide.
struct Columns {
  int64_t first, last;
};

Columns VisibleColumns(int64_t left, int64_t width, int screen_width) {
  return {std::clamp<int64_t>(-left, 0, width), std::clamp<int64_t>(screen_width - left, 0, width)};
}

struct BlockSize {
  int64_t width = 0, height = 0;
};

// The part of a width x height block that `bytes` of pixels can hold: whole rows nearest the lower left
// corner, or a single row of as many columns as fit.
BlockSize Fitting(int64_t width, int64_t height, int64_t bytes) {
  if (width <= 0 || height <= 0 || bytes <= 0) return {};
  if (bytes / width >= height) return {width, height};
  if (bytes >= width) return {width, bytes / width};
  return {bytes, 1};
}

// Draws the block's rows that the buffer holds in full, each where the header's size puts it. In the
// 256-colour modes a row is copied as it is; the other modes keep the colour bits they can store.
void PutBlock(std::span<const uint8_t> buffer, bool mirrored) {
  if (buffer.size() < kHeaderBytes || !Drawable()) return;
  const Kit& kit = State();
  const int64_t width = ReadWord(buffer, 0), height = ReadWord(buffer, 4);
  if (width == 0) return;
  const int64_t rows = std::min<int64_t>(height, (buffer.size() - kHeaderBytes) / width);
  const uint8_t* pixels = buffer.data() + kHeaderBytes;
  const int64_t top = int64_t{kit.y} - height + 1;
  const Columns columns = VisibleColumns(kit.x, width, kit.info->width);
  const int64_t first_row = std::max<int64_t>(0, -top),
                last_row = std::min<int64_t>(rows, kit.info->height - top);
  if (first_row >= last_row || columns.first >= columns.last) return;
  const PageView page = WriteRows(top + first_row, top + last_row - 1);
  const auto count = static_cast<std::size_t>(columns.last - columns.first);
  // A block as wide as the page, shown whole across it, is one run of bytes on both sides.
  if (!mirrored && page.mask == 0xFF && width == page.width && count == static_cast<std::size_t>(width)) {
    std::memcpy(page.Row(top + first_row), pixels + first_row * width, count * (last_row - first_row));
    return;
  }
  for (int64_t r = first_row; r < last_row; ++r) {
    const uint8_t* source = pixels + r * width;
    uint8_t* target = page.Row(top + r) + (kit.x + columns.first);
    if (mirrored) {
      const uint8_t* from = source + (width - 1 - columns.first);
      for (std::size_t c = 0; c < count; ++c) target[c] = from[-static_cast<std::ptrdiff_t>(c)] & page.mask;
    } else if (page.mask == 0xFF) {
      std::memcpy(target, source + columns.first, count);
    } else {
      for (std::size_t c = 0; c < count; ++c) target[c] = source[columns.first + c] & page.mask;
    }
  }
}

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

uint32_t GfxImageSize(int width, int height) {
  if (width <= 0 || height <= 0) return gfx::kHeaderBytes;
  const uint64_t bytes = uint64_t{gfx::kHeaderBytes} + uint64_t(width) * uint64_t(height);
  return static_cast<uint32_t>(std::min<uint64_t>(bytes, std::numeric_limits<uint32_t>::max()));
}

void GfxGetImage(std::span<uint8_t> buffer, int units, int height) {
  if (buffer.size() < gfx::kHeaderBytes) return;
  const gfx::Kit& kit = State();
  const int64_t width = int64_t{units} * kit.info->pixels_per_unit;
  const gfx::BlockSize size = gfx::Fitting(width, height, buffer.size() - gfx::kHeaderBytes);
  gfx::WriteWord(buffer, 0, static_cast<uint32_t>(size.width));
  gfx::WriteWord(buffer, 4, static_cast<uint32_t>(size.height));
  uint8_t* pixels = buffer.data() + gfx::kHeaderBytes;
  const int64_t top = int64_t{kit.y} - size.height + 1;
  const gfx::Columns columns = gfx::VisibleColumns(kit.x, size.width, kit.info->width);
  // Reading counts no change of the picture, so the page is looked at, not taken.
  const gfx::Page& page = kit.pages[kit.active_page];
  const bool visible = gfx::Drawable() && columns.first < columns.last;
  for (int64_t r = 0; r < size.height; ++r) {
    uint8_t* target = pixels + r * size.width;
    const int64_t y = top + r;
    if (!visible || y < 0 || y >= kit.info->height) {
      std::memset(target, 0, static_cast<std::size_t>(size.width));
      continue;
    }
    const uint8_t* row = page.data() + y * kit.info->width;
    if (columns.first > 0) std::memset(target, 0, static_cast<std::size_t>(columns.first));
    std::memcpy(target + columns.first, row + (kit.x + columns.first),
                static_cast<std::size_t>(columns.last - columns.first));
    if (columns.last < size.width) {
      std::memset(target + columns.last, 0, static_cast<std::size_t>(size.width - columns.last));
    }
  }
}

void GfxPutImage(std::span<const uint8_t> buffer, int, int) {
  gfx::PutBlock(buffer, false);
}

void GfxFlipImage(std::span<uint8_t> buffer, int, int) {
  gfx::PutBlock(buffer, true);
}

}  // namespace kelpy
