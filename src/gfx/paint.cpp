// Flood fill of the seed's 4-connected region: spans of a row are filled at once and the rows above
// and below are searched for more, with an explicit stack so that no region is too large. Rows are
// searched eight pixels at a time, and a span's parent row is searched only beyond the parent span,
// which the fill has already taken.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#include "gfx/kit.h"

namespace kelpy::gfx {
namespace {

constexpr uint64_t kOnes = 0x0101010101010101;
constexpr uint64_t kHighs = 0x8080808080808080;

uint64_t Load(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

// The high bit of each byte of `word` that is zero; exact for the lowest such byte, which is all
// the searches below look at.
uint64_t ZeroBytes(uint64_t word) {
  return (word - kOnes) & ~word & kHighs;
}

// The first column in [from, to) holding `target` (equal: true) or not holding it; `to` when none.
template <bool equal>
int Find(const uint8_t* row, int from, int to, uint8_t target) {
  const uint64_t spread = kOnes * target;
  int x = from;
  for (; x + 8 <= to; x += 8) {
    const uint64_t difference = Load(row + x) ^ spread;
    const uint64_t hits = equal ? ZeroBytes(difference) : difference;
    if (hits != 0) return x + std::countr_zero(hits) / 8;
  }
  for (; x < to; ++x) {
    if ((row[x] == target) == equal) return x;
  }
  return to;
}

// One past the leftmost column of the target run that ends at `x` (inclusive), searched leftward.
int RunStart(const uint8_t* row, int x, uint8_t target) {
  const uint64_t spread = kOnes * target;
  while (x >= 8) {
    const uint64_t difference = Load(row + x - 8) ^ spread;
    if (difference != 0) return x - std::countl_zero(difference) / 8;
    x -= 8;
  }
  while (x > 0 && row[x - 1] == target) --x;
  return x;
}

struct Seed {
  int x, y;
  int direction;                  // the row it was found from lies at y - direction; 0 for the first seed
  int parent_left, parent_right;  // that row's filled span
};

class Filler {
 public:
  Filler(const PageView& page, uint8_t target, uint8_t colour)
      : page_(page), target_(target), colour_(colour) {}

  void Run(int x, int y) {
    stack_.push_back({x, y, 0, 0, -1});
    while (!stack_.empty()) {
      const Seed seed = stack_.back();
      stack_.pop_back();
      uint8_t* row = page_.Row(seed.y);
      if (row[seed.x] != target_) continue;
      const int left = RunStart(row, seed.x, target_);
      const int right = Find<false>(row, seed.x + 1, page_.width, target_) - 1;
      std::memset(row + left, colour_, static_cast<std::size_t>(right - left + 1));
      if (seed.direction == 0) {
        PushRuns(left, right, seed.y - 1, -1, left, right);
        PushRuns(left, right, seed.y + 1, 1, left, right);
        continue;
      }
      PushRuns(left, right, seed.y + seed.direction, seed.direction, left, right);
      PushRuns(left, seed.parent_left - 1, seed.y - seed.direction, -seed.direction, left, right);
      PushRuns(seed.parent_right + 1, right, seed.y - seed.direction, -seed.direction, left, right);
    }
  }

 private:
  // One seed for each run of the target colour in row y between columns left and right.
  void PushRuns(int left, int right, int y, int direction, int span_left, int span_right) {
    if (y < 0 || y >= page_.height || left > right) return;
    const uint8_t* row = page_.Row(y);
    for (int x = Find<true>(row, left, right + 1, target_); x <= right;) {
      stack_.push_back({x, y, direction, span_left, span_right});
      x = Find<true>(row, Find<false>(row, x + 1, right + 1, target_), right + 1, target_);
    }
  }

  const PageView& page_;
  const uint8_t target_, colour_;
  std::vector<Seed> stack_;
};

}  // namespace
}  // namespace kelpy::gfx

namespace kelpy {

void GfxPaint(int x, int y) {
  const gfx::ModeInfo& info = *gfx::State().info;
  if (!gfx::Drawable() || x < 0 || y < 0 || x >= info.width || y >= info.height) return;
  const gfx::Kit& kit = gfx::State();
  const uint8_t target = kit.pages[kit.active_page][static_cast<std::size_t>(y) * info.width + x];
  const uint8_t colour = gfx::StoreColour(kit.colour);
  if (target == colour) return;
  const gfx::PageView page = gfx::WritePage();
  gfx::Filler(page, target, colour).Run(x, y);
}

}  // namespace kelpy
