/*
 * Turns a cell height and a character code into a view of that glyph's rows, without copying them.
 */
#include "gfx/rom_font.h"

#include "gfx/rom_font_tables.h"

namespace kelpy::gfx {

namespace {

template <int height>
std::span<const uint8_t> Glyph(const RomFontTable<height>& table, uint8_t code) {
  // At height 14, code 65 starts at byte 910 and spans 14 bytes.
  return std::span<const uint8_t>(table).subspan(code * height, height);
}

}  // namespace

std::span<const uint8_t> RomGlyph(int height, uint8_t code) {
  switch (height) {
    case 8:
      return Glyph<8>(kRomFont8, code);
    case 14:
      return Glyph<14>(kRomFont14, code);
    default:
      return Glyph<16>(kRomFont16, code);
  }
}

}  // namespace kelpy::gfx
