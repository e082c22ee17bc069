/*
 * Maps a rectangle of mode pixels onto the canvas and lays its values out at the mode's scale.
 * LayOut clips the image and records which rectangle value each canvas column and line shows, then
 * sums the columns up as lead, span, first and repeat. LayOutAsIs fills the same structure where
 * no mapping is needed. One of the two has to fill the Layout before Lay reads it; Lay uses the
 * summary to write stretches of a line without looking up each column.
 */
#include "host/gif_layout.h"

#include <algorithm>
#include <cstring>
#include <numeric>

#include "host/canvas.h"

namespace kelpy::host::detail {

namespace {

// One line of the canvas from the rectangle's row, at a layout whose columns repeat each value alike.
void LayLine(const Layout& layout, const uint8_t* from, uint8_t* out) {
  const auto span = static_cast<std::size_t>(layout.span);
  std::fill_n(out, layout.lead, layout.border);
  uint8_t* middle = out + layout.lead;
  if (layout.repeat == 1) {
    std::copy_n(from, span, middle);
  } else if (layout.repeat == 2) {
    for (std::size_t k = 0; k < span / 2; ++k) middle[2 * k] = middle[2 * k + 1] = from[k];
    // An odd span ends halfway through a pair: at span 5 the loop fills places 0 to 3, and place 4
    // takes value 2 here.
    if (span % 2) middle[span - 1] = from[span / 2];
  } else {
    for (std::size_t k = 0; k < span; ++k) middle[k] = from[k / static_cast<std::size_t>(layout.repeat)];
  }
  std::fill(middle + span, out + layout.columns.size(), layout.border);
}

}  // namespace

// Grows to the bounding box of both. Empty rectangles are kept out of the minimum: merging 0,0,0,0
// with 5,5,8,8 would otherwise stretch the result to the origin.
void ModeRect::Add(const ModeRect& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  *this = {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2), std::max(y2, other.y2)};
}

bool LayOut(int canvas_width, int canvas_height, int width, int height, const ModeRect& rect, int border,
            ImagePlace& image, Layout& layout) {
  const CanvasPlace place = PlaceOnCanvas(canvas_width, canvas_height, width, height);
  int left = place.left + rect.x1 * place.scale_x, top = place.top + rect.y1 * place.scale_y;
  int right = place.left + rect.x2 * place.scale_x, bottom = place.top + rect.y2 * place.scale_y;
  if (border >= 0) left = 0, top = 0, right = canvas_width, bottom = canvas_height;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, canvas_width), bottom = std::min(bottom, canvas_height);
  // Nothing has been stored yet, so on false the caller's image and layout keep what they held.
  if (left >= right || top >= bottom) return false;
  image = {left, top, right - left, bottom - top};
  layout.rows.clear();
  layout.columns.clear();
  layout.rect_width = rect.x2 - rect.x1;
  layout.border = static_cast<uint8_t>(std::max(border, 0));
  // Which value of the rectangle each canvas column and line shows; -1 for the border.
  for (int cx = left; cx < right; ++cx) {
    // With place.left 10, scale 2 and a rectangle from x 3 to 5, canvas columns 16 to 19 show
    // values 0, 0, 1, 1. The sign of the offset is tested apart because division rounds towards
    // zero: -1 / 2 would pass for mode column 0.
    const int offset = cx - place.left;
    const int x = offset >= 0 ? offset / place.scale_x - rect.x1 : -1;
    layout.columns.push_back(offset >= 0 && x >= 0 && x < layout.rect_width ? x : -1);
  }
  for (int cy = top; cy < bottom; ++cy) {
    const int offset = cy - place.top;
    const int y = offset >= 0 ? offset / place.scale_y - rect.y1 : -1;
    layout.rows.push_back(offset >= 0 && y >= 0 && y < rect.y2 - rect.y1 ? y : -1);
  }
  const std::vector<int>& columns = layout.columns;
  const auto line_size = static_cast<int>(columns.size());
  layout.lead = static_cast<int>(std::find_if(columns.begin(), columns.end(), [](int x) { return x >= 0; }) -
                                 columns.begin());
  layout.span = 0;
  while (layout.lead + layout.span < line_size && columns[layout.lead + layout.span] >= 0) ++layout.span;
  layout.first = layout.span > 0 ? columns[layout.lead] : 0;
  layout.repeat = place.scale_x;
  for (int k = 0; k < line_size; ++k) {
    const bool inside = k >= layout.lead && k < layout.lead + layout.span;
    if (inside ? columns[k] != layout.first + (k - layout.lead) / layout.repeat : columns[k] >= 0)
      layout.repeat = 0;
  }
  const auto counting = [](const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      if (values[i] != static_cast<int>(i)) return false;
    return true;
  };
  // The widths must agree too: a rectangle 10 wide cut to 8 columns still counts from 0, but its
  // second line starts at value 10, not 8.
  layout.identity = layout.repeat == 1 && layout.lead == 0 && layout.first == 0 && layout.span == line_size &&
                    line_size == layout.rect_width &&
                    static_cast<int>(layout.rows.size()) == rect.y2 - rect.y1 && counting(layout.rows);
  return true;
}

// The border is left alone, since Lay returns before reading it when identity is set. Columns and
// rows are still filled because callers take the image's size from them.
void LayOutAsIs(int width, int height, Layout& layout) {
  layout.columns.resize(static_cast<std::size_t>(width));
  layout.rows.resize(static_cast<std::size_t>(height));
  std::iota(layout.columns.begin(), layout.columns.end(), 0);
  std::iota(layout.rows.begin(), layout.rows.end(), 0);
  layout.rect_width = width;
  layout.lead = layout.first = 0;
  layout.span = width;
  layout.repeat = 1;
  layout.identity = true;
}

// The result points into `from` or `to`, so it lasts only as long as that buffer is neither freed
// nor resized. `to` may be longer than the image.
const uint8_t* Lay(const Layout& layout, const uint8_t* from, std::vector<uint8_t>& to) {
  if (layout.identity) return from;
  const std::size_t line_size = layout.columns.size();
  if (to.size() < line_size * layout.rows.size()) to.resize(line_size * layout.rows.size());
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    uint8_t* out = to.data() + line * line_size;
    const int y = layout.rows[line];
    if (line > 0 && y >= 0 && y == layout.rows[line - 1]) {
      std::memcpy(out, out - line_size, line_size);  // a repeat of the line above at this scale
    } else if (y < 0) {
      std::fill_n(out, line_size, layout.border);
    } else if (layout.repeat > 0) {
      // Rows of the source are rect_width apart, however many columns the image shows.
      LayLine(layout, from + static_cast<std::ptrdiff_t>(y) * layout.rect_width + layout.first, out);
    } else {
      const uint8_t* row = from + static_cast<std::ptrdiff_t>(y) * layout.rect_width;
      for (std::size_t i = 0; i < line_size; ++i) {
        const int x = layout.columns[i];
        out[i] = x >= 0 ? row[x] : layout.border;
      }
    }
  }
  return to.data();
}

}  // namespace kelpy::host::detail
