/*
 * Works out where a frame lies in an output area, how large a window to open for it, and how
 * points convert between the two. FitPicture makes the Layout that both conversions take, and they
 * must be given the same frame size it was made from. WindowSize, unless given a scale, runs the
 * same fit on nine tenths of the usable area and keeps only the size.
 */
#include "host/window/view.h"

#include <algorithm>
#include <cmath>

namespace kelpy::host::detail {

namespace {

// A picture larger than the output gets negative offsets: 640 in 500 starts at -70.
Layout Centred(int width, int height, int out_width, int out_height) {
  return Layout{
      .x = (out_width - width) / 2, .y = (out_height - height) / 2, .width = width, .height = height};
}

// The largest whole scale that fits, at least 1; rows take the multiple nearest to the aspect.
Layout FitWhole(int width, int height, double aspect, int out_width, int out_height) {
  int best = 1;
  for (int n = 2; width * n <= out_width; ++n) {
    // For 640 x 200 at aspect 2.4, n = 2 gives 4.8, so 5 rows a pixel: 1280 x 1000.
    const int rows = std::max(1, static_cast<int>(std::lround(n * aspect)));
    if (height * rows > out_height) break;
    best = n;
  }
  const int rows = std::max(1, static_cast<int>(std::lround(best * aspect)));
  Layout layout = Centred(width * best, height * rows, out_width, out_height);
  layout.sharp_x = best;
  layout.sharp_y = rows;
  return layout;
}

}  // namespace

Layout FitPicture(int width, int height, double aspect, int out_width, int out_height, bool integer_scale) {
  if (width <= 0 || height <= 0 || out_width <= 0 || out_height <= 0) return Layout{};
  if (integer_scale) return FitWhole(width, height, aspect, out_width, out_height);
  const double shown_height = height * aspect;
  const double scale = std::min(out_width / static_cast<double>(width), out_height / shown_height);
  const int fit_width = std::max(1, static_cast<int>(std::lround(width * scale)));
  const int fit_height = std::max(1, static_cast<int>(std::lround(shown_height * scale)));
  Layout layout = Centred(fit_width, fit_height, out_width, out_height);
  // Division rounded up: 1300 across 640 pixels gives 3, never less than the fit needs.
  layout.sharp_x = std::max(1, (fit_width + width - 1) / width);
  layout.sharp_y = std::max(1, (fit_height + height - 1) / height);
  return layout;
}

Size WindowSize(int width, int height, double aspect, Size usable, bool integer_scale, int scale) {
  if (scale > 0) return {width * scale, std::max(1, static_cast<int>(std::lround(height * aspect * scale)))};
  const Layout fit =
      FitPicture(width, height, aspect, usable.width * 9 / 10, usable.height * 9 / 10, integer_scale);
  return {std::max(fit.width, 1), std::max(fit.height, 1)};
}

void OutputToFrame(const Layout& layout, int width, int height, double ox, double oy, int& x, int& y) {
  if (layout.width <= 0 || layout.height <= 0) {
    x = y = 0;
    return;
  }
  // Floor, not a plain cast, which would turn -0.5 into pixel 0 although the point lies outside
  // the picture.
  x = static_cast<int>(std::floor((ox - layout.x) * width / layout.width));
  y = static_cast<int>(std::floor((oy - layout.y) * height / layout.height));
}

void FrameToOutput(const Layout& layout, int width, int height, int x, int y, int& ox, int& oy) {
  // Rounding up undoes the floor in OutputToFrame: with 350 rows shown 480 high, row 1 begins at
  // 1.37 and gives 2, which maps back to 1; rounded down, 1 would map to row 0.
  ox = layout.x + (x * layout.width + std::max(width, 1) - 1) / std::max(width, 1);
  oy = layout.y + (y * layout.height + std::max(height, 1) - 1) / std::max(height, 1);
}

}  // namespace kelpy::host::detail
