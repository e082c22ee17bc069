// Flood fill of the seed's 4-connected region: spans of a row are filled at once and the rows above
// and below are searched for more, with an explicit stack so that no region is too large. Rows are
// searched eight pixels at a time, and a span's parent row is searched only beyond the parent span,
// which the fill has already taken.
#include <bit>
#include <cstdint>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

#if defined(__SSE2__)
// Bit i set when byte i of the 32 at `at` holds `target` (equal: true) or does not.
template <bool equal>
uint32_t Marks32(const uint8_t* at, __m128i spread) {
  const auto low = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at)), spread)));
  const auto high = static_cast<uint32_t>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16)), spread)));
  const uint32_t same = low | high << 16;
  return equal ? same : ~same;
}
#endif

// The first column in [from, to) holding `target` (equal: true) or not holding it; `to` when none.
template <bool equal>
int Find(const uint8_t* row, int from, int to, uint8_t target) {
  int x = from;
#if defined(__SSE2__)
  const __m128i wide = _mm_set1_epi8(static_cast<char>(target));
  // 64 pixels are passed over with one test while none is marked.
  for (; x + 64 <= to; x += 64) {
    auto same = [&](int at) {
      return _mm_cmpeq_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(row + x + at)), wide);
    };
    const __m128i all =
        equal ? _mm_or_si128(_mm_or_si128(same(0), same(16)), _mm_or_si128(same(32), same(48)))
              : _mm_and_si128(_mm_and_si128(same(0), same(16)), _mm_and_si128(same(32), same(48)));
    if (_mm_movemask_epi8(all) != (equal ? 0 : 0xFFFF)) break;
  }
  for (; x + 32 <= to; x += 32) {
    const uint32_t marks = Marks32<equal>(row + x, wide);
    if (marks != 0) return x + std::countr_zero(marks);
  }
#endif
  const uint64_t spread = kOnes * target;
  for (; x + 8 <= to; x += 8) {
    const uint64_t difference = Load(row + x) ^ spread;
    const uint64_t marks = equal ? ZeroBytes(difference) : difference;
    if (marks != 0) return x + std::countr_zero(marks) / 8;
  }
  for (; x < to; ++x) {
    if ((row[x] == target) == equal) return x;
  }
  return to;
}

// The leftmost column of the target run that reaches column x - 1 from the left; x when row[x - 1]
// is not the target.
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

// A run of the target colour found in row y, columns [left, right], as it was when found. A side
// that touched the end of the searched columns may reach further.
struct Seed {
  int left, right, y;
  bool open_left, open_right;
  int direction;                  // the row it was found from lies at y - direction; 0 for the first seed
  int parent_left, parent_right;  // that row's filled span
};

class Filler {
 public:
  Filler(const PageView& page, uint8_t target, uint8_t colour)
      : page_(page), target_(target), colour_(colour) {}

  void Run(int x, int y) {
    stack_.push_back({x, x, y, true, true, 0, 0, -1});
    while (!stack_.empty()) {
      const Seed seed = stack_.back();
      stack_.pop_back();
      uint8_t* row = page_.Row(seed.y);
      // A run found earlier is either still all of the target colour or was filled whole since.
      if (row[seed.left] != target_) continue;
      const int left = seed.open_left ? RunStart(row, seed.left, target_) : seed.left;
      const int right =
          seed.open_right ? Find<false>(row, seed.right + 1, page_.width, target_) - 1 : seed.right;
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
      const int end = Find<false>(row, x + 1, right + 1, target_);
      stack_.push_back({x, end - 1, y, x == left, end > right, direction, span_left, span_right});
      x = Find<true>(row, end, right + 1, target_);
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
