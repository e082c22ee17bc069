// The kit's ROM font: 8 pixels wide, in the cell heights the adapters had (8, 14 and 16 rows).
#pragma once

#include <cstdint>
#include <span>

namespace kelpy::gfx {

// The rows of the glyph of `code` (CP437) in the font of `height` rows (8, 14 or 16; any other height
// gives the 16-row font): `height` bytes, the top row first, bit 7 the leftmost pixel.
std::span<const uint8_t> RomGlyph(int height, uint8_t code);

}  // namespace kelpy::gfx
