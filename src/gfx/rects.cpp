// Filled rectangles, outlined boxes of the current box depth, and erasing the page.
#include <algorithm>
#include <cstdint>

#include "gfx/kit.h"

namespace kelpy::gfx {
namespace {

struct Rectangle {
  int64_t left, right, top, bottom;
};

Rectangle Normalised(int x1, int x2, int y1, int y2) {
  return {std::min(x1, x2), std::max(x1, x2), std::min(y1, y2), std::max(y1, y2)};
}

// XORs columns [from, to] of row y, clipped to the screen.
void XorSpan(const PageView& page, int64_t from, int64_t to, int64_t y, uint8_t colour) {
  if (y < 0 || y >= page.height) return;
  from = std::max<int64_t>(from, 0);
  to = std::min<int64_t>(to, page.width - 1);
  uint8_t* row = page.Row(y);
  for (int64_t x = from; x <= to; ++x) row[x] ^= colour;
}

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

void GfxRect(int x1, int x2, int y1, int y2) {
  gfx::FillRect(x1, x2, y1, y2, gfx::StoreColour(State().colour));
}

void GfxClipRect(int x1, int x2, int y1, int y2) {
  GfxRect(x1, x2, y1, y2);
}

void GfxSetBoxDepth(int rows, int columns) {
  State().box_rows = std::max(rows, 0);
  State().box_columns = std::max(columns, 0);
}

// Edges lie inside the rectangle: top and bottom `box_rows` thick, left and right `box_columns` thick.
void GfxBox(int x1, int x2, int y1, int y2) {
  const gfx::Kit& kit = State();
  const gfx::Rectangle r = gfx::Normalised(x1, x2, y1, y2);
  const uint8_t colour = gfx::StoreColour(kit.colour);
  const int rows = kit.box_rows, columns = kit.box_columns;
  auto fill = [colour](int64_t left, int64_t right, int64_t top, int64_t bottom) {
    if (left > right || top > bottom) return;
    auto clamp = [](int64_t v) { return static_cast<int>(std::clamp<int64_t>(v, -1, INT32_MAX)); };
    gfx::FillRect(clamp(left), clamp(right), clamp(top), clamp(bottom), colour);
  };
  fill(r.left, r.right, r.top, std::min(r.bottom, r.top + rows - 1));
  fill(r.left, r.right, std::max(r.top, r.bottom - rows + 1), r.bottom);
  fill(r.left, std::min(r.right, r.left + columns - 1), r.top, r.bottom);
  fill(std::max(r.left, r.right - columns + 1), r.right, r.top, r.bottom);
}

// The same outline as GfxBox, each of its pixels inverted exactly once, so drawing it twice removes it.
void GfxXorBox(int x1, int x2, int y1, int y2) {
  const gfx::Kit& kit = State();
  if (!gfx::Drawable()) return;
  const gfx::Rectangle r = gfx::Normalised(x1, x2, y1, y2);
  const uint8_t colour = gfx::StoreColour(kit.colour);
  const int64_t top = std::max<int64_t>(r.top, 0), bottom = std::min<int64_t>(r.bottom, kit.info->height - 1);
  const int64_t left_end = std::min(r.right, r.left + kit.box_columns - 1);
  const int64_t right_start = std::max(left_end + 1, r.right - kit.box_columns + 1);
  const gfx::PageView page = gfx::WriteRows(top, bottom);
  for (int64_t y = top; y <= bottom; ++y) {
    if (y < r.top + kit.box_rows || y > r.bottom - kit.box_rows) {
      gfx::XorSpan(page, r.left, r.right, y, colour);
    } else {
      gfx::XorSpan(page, r.left, left_end, y, colour);
      gfx::XorSpan(page, right_start, r.right, y, colour);
    }
  }
}

void GfxErase() {
  gfx::ClearActivePage();
}

}  // namespace kelpy
