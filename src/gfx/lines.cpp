// The current position and colour, points, and lines drawn by Bresenham's rule. A line is clipped by
// starting the rule at the first step that can reach the screen, so any int coordinates cost at most
// one step per screen column or row.
#include <algorithm>
#include <cstdint>
#include <cstdlib>

#include "gfx/kit.h"

namespace kelpy::gfx {
namespace {

constexpr uint16_t kSolid = 0xFFFF;

// The steps t in [0, steps] for which start + sign * t lies in [0, size - 1] (empty when first > last).
struct StepRange {
  int64_t first, last;
};

StepRange StepsOnScreen(int64_t start, int sign, int64_t steps, int size) {
  const int64_t low = sign > 0 ? -start : start - (size - 1);
  const int64_t high = sign > 0 ? size - 1 - start : start;
  return {std::max<int64_t>(low, 0), std::min(high, steps)};
}

// Pixel t of the line sits at major t and minor round(t * minor_len / major_len) from the start. The
// walk steps through the page by index; only the minor coordinate can leave the screen on the way.
void DrawLine(int x0, int y0, int x1, int y1, uint16_t pattern) {
  const ModeInfo& info = *State().info;
  if (info.text) return;
  const int64_t dx = int64_t{x1} - x0, dy = int64_t{y1} - y0;
  const bool x_major = std::llabs(dx) >= std::llabs(dy);
  const int64_t major_start = x_major ? x0 : y0, minor_start = x_major ? y0 : x0;
  const int64_t major_len = std::llabs(x_major ? dx : dy), minor_len = std::llabs(x_major ? dy : dx);
  const int major_sign = (x_major ? dx : dy) < 0 ? -1 : 1, minor_sign = (x_major ? dy : dx) < 0 ? -1 : 1;
  const StepRange range =
      StepsOnScreen(major_start, major_sign, major_len, x_major ? info.width : info.height);
  if (range.first > range.last) return;

  const int64_t denominator = 2 * std::max<int64_t>(major_len, 1);
  const __int128 numerator = static_cast<__int128>(2 * range.first) * minor_len + major_len;
  int64_t minor = minor_start + minor_sign * static_cast<int64_t>(numerator / denominator);
  int64_t remainder = static_cast<int64_t>(numerator % denominator);
  const PageView page = WritePage();
  const uint8_t colour = static_cast<uint8_t>(State().colour) & page.mask;
  const uint64_t minor_size = static_cast<uint64_t>(x_major ? page.height : page.width);
  const int64_t major_stride = x_major ? major_sign : int64_t{major_sign} * page.width;
  const int64_t minor_stride = x_major ? int64_t{page.width} : 1;
  // Index of (major, minor 0) on the page; adding minor * minor_stride gives the pixel.
  int64_t major_at = (major_start + major_sign * range.first) * (x_major ? 1 : page.width);
  const int64_t increment = 2 * minor_len;
  // The pattern turned so that its bit 15 belongs to the first step drawn.
  const int turn = static_cast<int>(range.first % 16);
  uint16_t bits = static_cast<uint16_t>(pattern << turn | pattern >> ((16 - turn) % 16));
  for (int64_t t = range.first; t <= range.last; ++t) {
    if ((bits & 0x8000) != 0 && static_cast<uint64_t>(minor) < minor_size) {
      page.pixels[major_at + minor * minor_stride] = colour;
    }
    bits = static_cast<uint16_t>(bits << 1 | bits >> 15);
    major_at += major_stride;
    remainder += increment;
    if (remainder >= denominator) {
      remainder -= denominator;
      minor += minor_sign;
    }
  }
}

void LineFromPosition(int x, int y, uint16_t pattern) {
  Kit& kit = State();
  DrawLine(kit.x, kit.y, x, y, pattern);
  kit.x = x;
  kit.y = y;
}

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

void GfxMove(int x, int y) {
  State().x = x;
  State().y = y;
}

int GfxGetX() {
  return State().x;
}
int GfxGetY() {
  return State().y;
}
void GfxSetColor(int c) {
  State().colour = c;
}
int GfxGetColor() {
  return State().colour;
}

void GfxPoint(int x, int y) {
  gfx::PutPixel(x, y, State().colour);
}
int GfxGetPixel(int x, int y) {
  return gfx::GetPixel(x, y);
}

void GfxDrawTo(int x, int y) {
  gfx::LineFromPosition(x, y, gfx::kSolid);
}
void GfxDashTo(int x, int y, uint16_t pattern) {
  gfx::LineFromPosition(x, y, pattern);
}

}  // namespace kelpy
