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

std::vector<uint8_t> Bits(const std::vector<bool>& set) {
  std::vector<uint8_t> bits(DifferBytes(set.size()));
  for (std::size_t i = 0; i < set.size(); ++i)
    if (set[i]) bits[i / 8] = static_cast<uint8_t>(bits[i / 8] | 1 << (i % 8));
  return bits;
}

struct Taken {
  std::vector<uint8_t> now, differs, written;
};

// The rectangle of `width` x `rows` at `left`, `top` of pictures `pitch` pixels wide.
Taken Take(const ChangeScans& scans, const std::vector<uint8_t>& latest, std::vector<uint8_t> written,
           std::size_t pitch, std::size_t left, std::size_t top, std::size_t width, std::size_t rows) {
  Taken taken{std::vector<uint8_t>(width * rows), std::vector<uint8_t>(DifferBytes(width * rows), 0xAA), {}};
  const std::size_t from = top * pitch + left;
  scans.take(latest.data() + from, written.data() + from, pitch, width, rows, taken.now.data(),
             taken.differs.data());
  taken.written = std::move(written);
  return taken;
}

struct Split {
  std::vector<uint8_t> transparent_or, drawn_or;
  SplitRuns runs;
};

Split SplitWith(const ChangeScans& scans, const std::vector<uint8_t>& now, const uint8_t* differs,
                const IndexFlags& flagged, uint8_t clear, uint8_t last) {
  Split split{std::vector<uint8_t>(now.size()), std::vector<uint8_t>(now.size()), {}};
  split.runs = scans.split(now.data(), differs, now.size(), flagged, clear, last, split.transparent_or.data(),
                           split.drawn_or.data());
  return split;
}

// Ten pixels in the middle of two rows of twelve (eight taken at once, then two): what they show now,
// packed, a bit for each that differs from the picture written, which then shows them and keeps the rest.
TEST(ChangeScans, TheRectangleIsTakenWithTheBitsOfThePixelsThatDiffer) {
  const std::vector<uint8_t> latest = {9, 1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 9,
                                       9, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 9};
  const std::vector<uint8_t> written = {0, 1, 0,  3,  4,  5,  6,  0,  8,  9, 0,  0,
                                        0, 0, 12, 13, 14, 15, 16, 17, 18, 0, 20, 0};
  const Taken taken = Take(PlainScans(), latest, written, 12, 1, 0, 10, 2);
  EXPECT_EQ(taken.now,
            (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20}));
  std::vector<bool> differing(20);
  for (const int i : {1, 6, 9, 10, 18}) differing[static_cast<std::size_t>(i)] = true;
  EXPECT_EQ(taken.differs, Bits(differing));
  std::vector<uint8_t> shown = latest;
  shown[0] = shown[11] = shown[12] = shown[23] = 0;
  EXPECT_EQ(taken.written, shown);
}

// Two rows of a change: a pixel that kept its index but whose colour changed counts as changed, and an
// unchanged pixel is drawn only when the table (indices up to `last`) holds its index.
TEST(ChangeScans, PixelsAreSplitByIndexAndColourAndTheirRunsCounted) {
  const std::vector<uint8_t> now = {1, 1, 2, 3, 3, 200, 7, 7};
  const std::vector<uint8_t> differs = Bits({false, true, false, false, true, false, false, true});
  const IndexFlags flagged = Flags({3});
  const ShownIndices shown = PlainScans().find_shown(now.data(), differs.data(), now.size(), flagged);
  std::bitset<256> changed;
  for (const int i : {1, 3, 7}) changed.set(static_cast<std::size_t>(i));
  EXPECT_EQ(shown.changed, changed);
  EXPECT_TRUE(shown.any_unchanged);
  const Split split = SplitWith(PlainScans(), now, differs.data(), flagged, 9, 7);
  EXPECT_EQ(split.transparent_or, (std::vector<uint8_t>{9, 1, 9, 3, 3, 9, 9, 7}));
  EXPECT_EQ(split.drawn_or, (std::vector<uint8_t>{1, 1, 2, 3, 3, 9, 7, 7}));
  EXPECT_EQ(split.runs.transparent, 5u);
  EXPECT_EQ(split.runs.drawn, 4u);

  // Without the bits, only the flagged indices are changed; every pixel changed leaves none unchanged.
  const ShownIndices all = PlainScans().find_shown(now.data(), nullptr, now.size(), Flags({1, 2, 3, 7, 200}));
  EXPECT_FALSE(all.any_unchanged);
  EXPECT_EQ(all.changed.count(), 5u);
}

struct Case {
  std::string name;
  std::size_t width, rows;
  int top;         // values drawn from 0 to top
  int changed_in;  // of each this many pixels, one differs on average (0: none; 1: all)
  bool with_differs;
  std::vector<int> flagged;
  uint8_t clear, last;
};

// The wide scans give what the plain ones give, at every length about their chunks' and across values
// whose bytes look alike to a shuffle (above 127, 16 apart).
TEST(ChangeScans, WideScansAgreeWithThePlainOnes) {
  const ChangeScans* wide = WideScans();
  if (!wide) GTEST_SKIP() << "this processor has no AVX2";
  const std::vector<Case> cases = {
      {"empty", 0, 0, 15, 4, true, {}, 0, 15},
      {"one", 1, 1, 15, 1, true, {}, 0, 15},
      {"under a chunk", 31, 1, 15, 3, true, {}, 14, 15},
      {"a chunk", 32, 1, 15, 3, true, {}, 14, 15},
      {"a chunk and one", 33, 1, 15, 3, true, {}, 14, 7},
      {"rows of a chunk and one", 33, 7, 15, 3, true, {}, 14, 7},
      {"sixteen colours, runs", 527, 11, 15, 50, true, {}, 0, 15},
      {"sixteen colours, all changed", 97, 41, 15, 1, true, {}, 3, 15},
      {"nothing changed", 64, 16, 15, 0, true, {}, 3, 15},
      {"all values", 301, 25, 255, 3, true, {}, 17, 127},
      {"high values", 2049, 1, 255, 2, true, {128, 129, 143, 200, 255}, 5, 255},
      {"recoloured", 75, 40, 63, 5, true, {0, 7, 8, 15, 16, 31, 63}, 40, 31},
      {"recolouring", 3001, 1, 255, 0, false, {1, 17, 33, 127, 128, 255}, 2, 63},
      {"recolouring of low values", 64, 1, 15, 0, false, {0, 15}, 16, 15},
  };
  std::mt19937 random(7);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rectangle lies inside pictures wider than it, so that a row read too far shows.
    const std::size_t pitch = c.width + 5, left = 3, count = c.width * c.rows;
    std::uniform_int_distribution<int> value(0, c.top);
    std::vector<uint8_t> latest(pitch * (c.rows + 1)), written(latest.size());
    for (std::size_t i = 0; i < latest.size(); ++i) {
      // Runs of a few pixels, as the lines of a picture have.
      latest[i] = i > 0 && random() % 4 != 0 ? latest[i - 1] : static_cast<uint8_t>(value(random));
      const bool differs = c.changed_in == 1 || (c.changed_in > 1 && random() % c.changed_in == 0);
      written[i] = differs ? static_cast<uint8_t>(latest[i] ^ (1 + random() % 255)) : latest[i];
    }
    const Taken plain_taken = Take(PlainScans(), latest, written, pitch, left, 1, c.width, c.rows);
    const Taken wide_taken = Take(*wide, latest, written, pitch, left, 1, c.width, c.rows);
    EXPECT_EQ(wide_taken.now, plain_taken.now);
    EXPECT_EQ(wide_taken.differs, plain_taken.differs);
    EXPECT_EQ(wide_taken.written, plain_taken.written);

    const std::vector<uint8_t>& now = plain_taken.now;
    const IndexFlags flagged = Flags(c.flagged);
    const uint8_t* differs = c.with_differs ? plain_taken.differs.data() : nullptr;
    const ShownIndices plain_shown = PlainScans().find_shown(now.data(), differs, count, flagged);
    const ShownIndices wide_shown = wide->find_shown(now.data(), differs, count, flagged);
    EXPECT_EQ(wide_shown.changed, plain_shown.changed);
    EXPECT_EQ(wide_shown.any_unchanged, plain_shown.any_unchanged);
    const Split plain_split = SplitWith(PlainScans(), now, differs, flagged, c.clear, c.last);
    const Split wide_split = SplitWith(*wide, now, differs, flagged, c.clear, c.last);
    EXPECT_EQ(wide_split.transparent_or, plain_split.transparent_or);
    EXPECT_EQ(wide_split.drawn_or, plain_split.drawn_or);
    EXPECT_EQ(wide_split.runs.transparent, plain_split.runs.transparent);
    EXPECT_EQ(wide_split.runs.drawn, plain_split.runs.drawn);
  }
}

}  // namespace
}  // namespace kelpy::host::detail
