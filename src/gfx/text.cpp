// Text in the ROM font, placed by the justification: set glyph pixels take the drawing colour, clear
// ones leave the picture as it is.
#include <algorithm>
#include <cstdint>
#include <span>

#include "gfx/kit.h"
#include "gfx/rom_font.h"

namespace kelpy::gfx {
namespace {

// Box-drawing characters whose lines run to the right edge of the cell.
bool JoinsRight(uint8_t code) {
  return code >= 0xC0 && code <= 0xDF;
}

// Offset of the text's first column or row from the position: -1 starts at it, 0 centres on it,
// 1 ends at it.
int64_t JustifyOffset(int justify, int64_t extent) {
  if (justify == 0) return -(extent / 2);
  if (justify == 1) return -(extent - 1);
  return 0;
}

void DrawGlyph(int64_t left, int64_t top, uint8_t code) {
  const ModeInfo& info = *State().info;
  const int colour = State().colour;
  const std::span<const uint8_t> rows = RomGlyph(info.char_height, code);
  const int height = std::min<int>(info.char_height, static_cast<int>(rows.size()));
  for (int r = 0; r < height; ++r) {
    const int64_t y = top + r;
    if (y < 0 || y >= info.height) continue;
    // The ninth column of a wide cell repeats the eighth for box-drawing characters and is blank otherwise.
    const unsigned bits = rows[r] << 1 | (info.char_width > 8 && JoinsRight(code) ? rows[r] & 1 : 0);
    for (int c = 0; c < info.char_width; ++c) {
      const int64_t x = left + c;
      if (bits & (0x100u >> c) && x >= 0 && x < info.width)
        PutPixel(static_cast<int>(x), static_cast<int>(y), colour);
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
  const int64_t left = kit.x + gfx::JustifyOffset(kit.justify_h, static_cast<int64_t>(count) * width);
  // Vertically -1 puts the bottom of the cell at y, 1 its top.
  const int64_t top = kit.y + gfx::JustifyOffset(-kit.justify_v, height);
  for (size_t i = 0; i < count; ++i) {
    const int64_t cell = left + static_cast<int64_t>(i) * width;
    if (cell >= kit.info->width) break;
    if (cell + width > 0) gfx::DrawGlyph(cell, top, static_cast<uint8_t>(text[i]));
  }
}

}  // namespace kelpy
