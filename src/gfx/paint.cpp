// Flood fill of the seed's 4-connected region: spans of a row are filled at once and the rows above
// and below are searched for more, with an explicit stack so that no region is too large.
#include <cstdint>
#include <vector>

#include "gfx/kit.h"

namespace kelpy {

void GfxPaint(int x, int y) {
  const gfx::ModeInfo& info = *gfx::State().info;
  if (!gfx::Drawable() || x < 0 || y < 0 || x >= info.width || y >= info.height) return;
  const int width = info.width, height = info.height;
  uint8_t* pixels = gfx::ActivePage().data();
  const uint8_t target = pixels[y * width + x], colour = gfx::StoreColour(gfx::State().colour);
  if (target == colour) return;

  struct Seed {
    int x, y;
  };
  std::vector<Seed> stack = {{x, y}};
  // Pushes one seed for each run of the target colour in row `row` between columns left and right.
  auto push_runs = [&](int left, int right, int row) {
    if (row < 0 || row >= height) return;
    const uint8_t* line = pixels + row * width;
    for (int i = left; i <= right; ++i) {
      if (line[i] == target && (i == left || line[i - 1] != target)) stack.push_back({i, row});
    }
  };
  while (!stack.empty()) {
    const Seed seed = stack.back();
    stack.pop_back();
    uint8_t* line = pixels + seed.y * width;
    if (line[seed.x] != target) continue;
    int left = seed.x, right = seed.x;
    while (left > 0 && line[left - 1] == target) --left;
    while (right < width - 1 && line[right + 1] == target) ++right;
    for (int i = left; i <= right; ++i) line[i] = colour;
    push_runs(left, right, seed.y - 1);
    push_runs(left, right, seed.y + 1);
  }
}

}  // namespace kelpy
