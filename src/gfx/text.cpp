// Text in the ROM font, placed by the justification: set glyph pixels take the drawing colour, clear
// ones leave the picture as it is.
#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <span>

#include "gfx/kit.h"
#include "gfx/rom_font.h"

namespace kelpy::gfx {
namespace {

// Box-drawing characters whose lines run to the right edge of the cell.
bool JoinsRight(uint8_t code) {
  return code >= 0xC0 && code <= 0xDF;
}

// The text's first column for the justification: -1 starts at x, 0 centres on it, 1 ends at it.
int64_t JustifiedLeft(int64_t x, int justify, int64_t width) {
  if (justify < 0) return x;
  return x - (justify + 1) * (width - 1) / 2;
}

// The cell's top row: -1 puts its bottom row at y, 0 centres it on y, 1 puts its top row at y. As
// with the presentation fonts, the bottom row moves down by half of (height - 1) per step.
int64_t JustifiedTop(int64_t y, int justify, int height) {
  const int64_t bottom = y + (justify + 1) * (height - 1) / 2;
  return bottom - height + 1;
}

// For each row of 8 glyph bits, the 8 page bytes it sets as a byte mask, leftmost pixel first in memory.
constexpr std::array<uint64_t, 256> MakeRowMasks() {
  std::array<uint64_t, 256> masks = {};
  for (unsigned bits = 0; bits < 256; ++bits) {
    for (int c = 0; c < 8; ++c) {
      if (bits & (0x80u >> c)) masks[bits] |= uint64_t{0xFF} << (8 * c);
    }
  }
  return masks;
}
constexpr std::array<uint64_t, 256> kRowMasks = MakeRowMasks();
static_assert(std::endian::native == std::endian::little,
              "the row masks are laid out for little-endian memory");

// The glyph's rows and columns that fall on the page are found once; each row is then a plain blit.
void DrawGlyph(const PageView& page, int cell_width, int cell_height, int64_t left, int64_t top, uint8_t code,
               uint8_t colour) {
  const std::span<const uint8_t> rows = RomGlyph(cell_height, code);
  const int64_t first_row = std::max<int64_t>(0, -top);
  const int64_t last_row =
      std::min<int64_t>({cell_height, static_cast<int64_t>(rows.size()), page.height - top});
  const int first_column = static_cast<int>(std::max<int64_t>(0, -left));
  const int last_column = static_cast<int>(std::min<int64_t>(cell_width, page.width - left));
  // An 8-pixel cell wholly across the page: each row merged into the page's 8 bytes at once, without
  // a branch on the glyph's bits (a blank row merges nothing).
  if (cell_width == 8 && first_column == 0 && last_column == 8) {
    const uint64_t ink = uint64_t{0x0101010101010101} * colour;
    uint8_t* cell = page.Row(top + first_row) + left;
    for (int64_t r = first_row; r < last_row; ++r, cell += page.width) {
      const uint64_t mask = kRowMasks[rows[r]];
      uint64_t pixels;
      std::memcpy(&pixels, cell, sizeof pixels);
      pixels = (pixels & ~mask) | (ink & mask);
      std::memcpy(cell, &pixels, sizeof pixels);
    }
    return;
  }
  // The ninth column of a wide cell repeats the eighth for box-drawing characters and is blank otherwise.
  const bool ninth = cell_width > 8 && JoinsRight(code);
  for (int64_t r = first_row; r < last_row; ++r) {
    const unsigned bits = rows[r] << 1 | (ninth ? rows[r] & 1 : 0);
    uint8_t* row = page.Row(top + r);
    for (int c = first_column; c < last_column; ++c) {
      if (bits & (0x100u >> c)) row[left + c] = colour;
    }
  }
}

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

void GfxJustify(int h, int v) {
  State().justify_h = std::clamp(h, -1, 1);
  State().justify_v = std::clamp(v, -1, 1);
}

void GfxText(std::string_view text, int n) {
  const gfx::Kit& kit = State();
  if (!gfx::Drawable() || n <= 0) return;
  const auto count = std::min<size_t>(static_cast<size_t>(n), text.size());
  const int width = kit.info->char_width, height = kit.info->char_height;
  const int64_t left = gfx::JustifiedLeft(kit.x, kit.justify_h, static_cast<int64_t>(count) * width);
  const int64_t top = gfx::JustifiedTop(kit.y, kit.justify_v, height);
  if (top >= kit.info->height || top + height <= 0) return;
  const gfx::PageView page = gfx::WriteRows(top, top + height - 1);
  const uint8_t colour = static_cast<uint8_t>(kit.colour) & page.mask;
  for (size_t i = 0; i < count; ++i) {
    const int64_t cell = left + static_cast<int64_t>(i) * width;
    if (cell >= page.width) break;
    if (cell + width > 0)
      gfx::DrawGlyph(page, width, height, cell, top, static_cast<uint8_t>(text[i]), colour);
  }
}

int GfxTextHeight() {
  const gfx::Kit& kit = State();
  return kit.info ? kit.info->char_height : 0;
}

}  // namespace kelpy
