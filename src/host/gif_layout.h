// Where a rectangle of a mode's pixels lands on a recording's canvas, at the mode's scale: which value
// of the rectangle each column and line of an image shows, and the rectangle's values laid out so.
#pragma once

#include <cstdint>
#include <vector>

#include "host/gif_file.h"

namespace kelpy::host::detail {

struct ModeRect {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;  // mode pixels, x2 and y2 exclusive
  bool Empty() const { return x1 >= x2 || y1 >= y2; }
  void Add(const ModeRect& other);
  bool operator==(const ModeRect&) const = default;
};

// Which value of a rectangle each column and line of an image shows; -1: the border.
struct Layout {
  std::vector<int> columns, rows;
  int rect_width = 0;
  uint8_t border = 0;
  // Each line: `lead` border columns, then `span` that show rectangle column first + k / repeat, then
  // the border; repeat is 0 where the columns follow no such pattern.
  int lead = 0, span = 0, first = 0, repeat = 0;
  bool identity = false;  // the image is the rectangle itself
};

// `rect` of a mode of `width` x `height` pixels on the canvas: the image's place and layout. With a
// border index the image covers the whole canvas and the border fills what the mode leaves of it.
// False when nothing of the rectangle lies on the canvas.
bool LayOut(int canvas_width, int canvas_height, int width, int height, const ModeRect& rect, int border,
            ImagePlace& image, Layout& layout);
// An image that is its rectangle, already on the canvas.
void LayOutAsIs(int width, int height, Layout& layout);
// The rectangle's values (row by row) laid onto the image's part of the canvas: `from` itself when the
// image is the rectangle, else `to`, which only grows.
const uint8_t* Lay(const Layout& layout, const uint8_t* from, std::vector<uint8_t>& to);

}  // namespace kelpy::host::detail
