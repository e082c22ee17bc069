// Ellipse and circle outlines. Like the midpoint algorithm, each column of the flat arcs and each row
// of the steep arcs gets the pixel nearest the true curve; computing that pixel directly lets the outline
// be clipped to the screen columns and rows, so huge radii cost no more than small ones.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "gfx/kit.h"

namespace kelpy::gfx {
namespace {

// The offset along one axis of the curve point at `offset` along the other axis, rounded to the nearest
// pixel: radius_b * sqrt(1 - (offset / radius_a)^2).
int64_t CurveOffset(double radius_a, double radius_b, int64_t offset) {
  if (radius_a == 0) return static_cast<int64_t>(radius_b);
  const double ratio = static_cast<double>(offset) / radius_a;
  return std::llround(radius_b * std::sqrt(std::max(0.0, 1.0 - ratio * ratio)));
}

void DrawEllipse(int64_t cx, int64_t cy, int64_t rx, int64_t ry) {
  const PageView page = WritePage();
  const uint8_t colour = static_cast<uint8_t>(State().colour) & page.mask;
  // Where the outline's slope passes 1, the flat arcs give way to the steep ones; each side reaches
  // one pixel past it so the two meet without a gap.
  const double diagonal = std::hypot(static_cast<double>(rx), static_cast<double>(ry));
  const int64_t flat_reach = diagonal == 0 ? 0 : static_cast<int64_t>(std::ceil(rx * (rx / diagonal)));
  const int64_t steep_reach = diagonal == 0 ? 0 : static_cast<int64_t>(std::ceil(ry * (ry / diagonal)));
  for (int64_t x = std::max<int64_t>(cx - flat_reach, 0);
       x <= std::min<int64_t>(cx + flat_reach, page.width - 1); ++x) {
    const int64_t dx = std::llabs(x - cx);
    const int64_t dy = CurveOffset(static_cast<double>(rx), static_cast<double>(ry), dx);
    page.Put(x, cy - dy, colour);
    page.Put(x, cy + dy, colour);
  }
  for (int64_t y = std::max<int64_t>(cy - steep_reach, 0);
       y <= std::min<int64_t>(cy + steep_reach, page.height - 1); ++y) {
    const int64_t dy = std::llabs(y - cy);
    const int64_t dx = CurveOffset(static_cast<double>(ry), static_cast<double>(rx), dy);
    page.Put(cx - dx, y, colour);
    page.Put(cx + dx, y, colour);
  }
}

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

void GfxEllipse(int rx, int ry) {
  if (rx < 0 || ry < 0 || !gfx::Drawable()) return;
  gfx::DrawEllipse(gfx::State().x, gfx::State().y, rx, ry);
}

// The vertical radius in pixels is r / aspect, so the circle looks round on the 4:3 picture.
void GfxCircle(int r) {
  if (r < 0) return;
  const double ry = std::round(r / gfx::State().info->pixel_aspect);
  GfxEllipse(r, static_cast<int>(std::min(ry, static_cast<double>(INT32_MAX))));
}

}  // namespace kelpy
