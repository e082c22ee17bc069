// The glyph tables behind RomGlyph: 256 glyphs of `height` rows each, code by code, one byte a row.
#pragma once

#include <array>
#include <cstdint>

namespace kelpy::gfx {

template <int height>
using RomFontTable = std::array<uint8_t, 256 * height>;

// Drawn for this project (rom_font_8x8.cpp).
extern const RomFontTable<8> kRomFont8;
// Rendered from the Terminus bitmap font by tools/rom_font_gen.cpp (rom_font_terminus.cpp).
extern const RomFontTable<14> kRomFont14;
extern const RomFontTable<16> kRomFont16;

}  // namespace kelpy::gfx
