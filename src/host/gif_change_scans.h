// The passes over a change's pixels that decide how its image is coded: which indices its changed
// pixels show, and its two versions for the coder with how many runs each has. Each comes plain and,
// on a processor with AVX2, 32 pixels at a time, chosen once.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace kelpy::host::detail {

// A pixel is changed when its index differs from the one `before` shows, where there is a `before`,
// or when `flagged[index]` is not 0; it is unchanged else.
using IndexFlags = std::array<uint8_t, 256>;

struct ShownIndices {
  std::bitset<256> changed;  // the indices changed pixels show
  bool any_unchanged = false;
};

// Each pixel twice: unchanged ones as `clear` (`transparent_or`), and as `clear` only where their
// index is above `last` (`drawn_or`), the others as they are; with how many times a value of each
// differs from the one before it.
struct SplitRuns {
  std::size_t transparent = 0, drawn = 0;
};

struct ChangeScans {
  ShownIndices (*find_shown)(const uint8_t* now, const uint8_t* before, std::size_t count,
                             const IndexFlags& flagged);
  SplitRuns (*split)(const uint8_t* now, const uint8_t* before, std::size_t count, const IndexFlags& flagged,
                     uint8_t clear, uint8_t last, uint8_t* transparent_or, uint8_t* drawn_or);
};

// The scans this processor runs fastest.
const ChangeScans& Scans();
// A pixel at a time, on any processor.
const ChangeScans& PlainScans();
// 32 pixels at a time; null where the processor has no AVX2.
const ChangeScans* WideScans();

}  // namespace kelpy::host::detail
