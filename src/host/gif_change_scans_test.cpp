#include "host/gif_change_scans.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace kelpy::host::detail {
namespace {

IndexFlags Flags(const std::vector<int>& indices) {
  IndexFlags flags = {};
  for (const int i : indices) flags[static_cast<std::size_t>(i)] = 1;
  return flags;
}

struct Split {
  std::vector<uint8_t> transparent_or, drawn_or;
  SplitRuns runs;
};

Split SplitWith(const ChangeScans& scans, const std::vector<uint8_t>& now, const std::vector<uint8_t>* before,
                const IndexFlags& flagged, uint8_t clear, uint8_t last) {
  Split split{std::vector<uint8_t>(now.size()), std::vector<uint8_t>(now.size()), {}};
  split.runs = scans.split(now.data(), before ? before->data() : nullptr, now.size(), flagged, clear, last,
                           split.transparent_or.data(), split.drawn_or.data());
  return split;
}

// Two rows of a change: a pixel that kept its index but whose colour changed counts as changed, and an
// unchanged pixel is drawn only when the table (indices up to `last`) holds its index.
TEST(ChangeScans, PixelsAreSplitByIndexAndColourAndTheirRunsCounted) {
  const std::vector<uint8_t> now = {1, 1, 2, 3, 3, 200, 7, 7};
  const std::vector<uint8_t> before = {1, 0, 2, 3, 4, 200, 7, 6};
  const IndexFlags flagged = Flags({3});
  const ShownIndices shown = PlainScans().find_shown(now.data(), before.data(), now.size(), flagged);
  std::bitset<256> changed;
  for (const int i : {1, 3, 7}) changed.set(static_cast<std::size_t>(i));
  EXPECT_EQ(shown.changed, changed);
  EXPECT_TRUE(shown.any_unchanged);
  const Split split = SplitWith(PlainScans(), now, &before, flagged, 9, 7);
  EXPECT_EQ(split.transparent_or, (std::vector<uint8_t>{9, 1, 9, 3, 3, 9, 9, 7}));
  EXPECT_EQ(split.drawn_or, (std::vector<uint8_t>{1, 1, 2, 3, 3, 9, 7, 7}));
  EXPECT_EQ(split.runs.transparent, 5u);
  EXPECT_EQ(split.runs.drawn, 4u);

  // Without a before, only the flagged indices are changed; every pixel changed leaves none unchanged.
  const ShownIndices all = PlainScans().find_shown(now.data(), nullptr, now.size(), Flags({1, 2, 3, 7, 200}));
  EXPECT_FALSE(all.any_unchanged);
  EXPECT_EQ(all.changed.count(), 5u);
}

struct Case {
  std::string name;
  std::size_t count;
  int top;         // values drawn from 0 to top
  int changed_in;  // of each this many pixels, one changed on average (0: none; 1: all)
  bool with_before;
  std::vector<int> flagged;
  uint8_t clear, last;
};

// The wide scans give what the plain ones give, at every length about their chunks' and across values
// whose bytes look alike to a shuffle (above 127, 16 apart).
TEST(ChangeScans, WideScansAgreeWithThePlainOnes) {
  const ChangeScans* wide = WideScans();
  if (!wide) GTEST_SKIP() << "this processor has no AVX2";
  const std::vector<Case> cases = {
      {"empty", 0, 15, 4, true, {}, 0, 15},
      {"one", 1, 15, 1, true, {}, 0, 15},
      {"under a chunk", 31, 15, 3, true, {}, 14, 15},
      {"a chunk", 32, 15, 3, true, {}, 14, 15},
      {"a chunk and one", 33, 15, 3, true, {}, 14, 7},
      {"sixteen colours, runs", 5000, 15, 50, true, {}, 0, 15},
      {"sixteen colours, all changed", 4097, 15, 1, true, {}, 3, 15},
      {"nothing changed", 1000, 15, 0, true, {}, 3, 15},
      {"all values", 7777, 255, 3, true, {}, 17, 127},
      {"high values", 2049, 255, 2, true, {128, 129, 143, 200, 255}, 5, 255},
      {"recoloured", 3001, 63, 5, true, {0, 7, 8, 15, 16, 31, 63}, 40, 31},
      {"recolouring", 3001, 255, 0, false, {1, 17, 33, 127, 128, 255}, 2, 63},
      {"recolouring of low values", 64, 15, 0, false, {0, 15}, 16, 15},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::uniform_int_distribution<int> value(0, c.top);
    std::vector<uint8_t> now(c.count), before(c.count);
    for (std::size_t i = 0; i < c.count; ++i) {
      // Runs of a few pixels, as the lines of a picture have.
      now[i] = i > 0 && random() % 4 != 0 ? now[i - 1] : static_cast<uint8_t>(value(random));
      const bool changed = c.changed_in == 1 || (c.changed_in > 1 && random() % c.changed_in == 0);
      before[i] = changed ? static_cast<uint8_t>(now[i] ^ (1 + random() % 255)) : now[i];
    }
    const IndexFlags flagged = Flags(c.flagged);
    const std::vector<uint8_t>* b = c.with_before ? &before : nullptr;
    const ShownIndices plain_shown =
        PlainScans().find_shown(now.data(), b ? b->data() : nullptr, c.count, flagged);
    const ShownIndices wide_shown = wide->find_shown(now.data(), b ? b->data() : nullptr, c.count, flagged);
    EXPECT_EQ(wide_shown.changed, plain_shown.changed);
    EXPECT_EQ(wide_shown.any_unchanged, plain_shown.any_unchanged);
    const Split plain_split = SplitWith(PlainScans(), now, b, flagged, c.clear, c.last);
    const Split wide_split = SplitWith(*wide, now, b, flagged, c.clear, c.last);
    EXPECT_EQ(wide_split.transparent_or, plain_split.transparent_or);
    EXPECT_EQ(wide_split.drawn_or, plain_split.drawn_or);
    EXPECT_EQ(wide_split.runs.transparent, plain_split.runs.transparent);
    EXPECT_EQ(wide_split.runs.drawn, plain_split.runs.drawn);
  }
}

}  // namespace
}  // namespace kelpy::host::detail
