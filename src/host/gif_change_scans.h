// The passes over a change's pixels: taking them from the picture shown, with which of them differ from
// the picture written; and, deciding how the image is coded, which indices its changed pixels show, and
// its two versions for the coder with how many runs each has. Each comes plain and,
// on a processor with AVX2, 32 pixels at a time, chosen once.
#pragma once

#include <array>
#include <bitset>
#include <cstddef>
#include <cstdint>

namespace kelpy::host::detail {

// A pixel is changed when its bit of `differs` is set (its index differs from the one shown before),
// where there are such bits, or when `flagged[index]` is not 0; it is unchanged else. Pixel i's bit is
// bit i % 8 of byte i / 8, in a buffer of DifferBytes(count) bytes.
using IndexFlags = std::array<uint8_t, 256>;

// Whole 64-bit words, so that the bits can be written and read a word at a time.
inline std::size_t DifferBytes(std::size_t count) {
  return (count + 63) / 64 * 8;
}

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
  // `rows` rows of `width` pixels of `latest`, `pitch` apart, packed into `now`, with the bits of
  // `differs` set where they differ from those of `written`, which then shows them too.
  void (*take)(const uint8_t* latest, uint8_t* written, std::size_t pitch, std::size_t width,
               std::size_t rows, uint8_t* now, uint8_t* differs);
  ShownIndices (*find_shown)(const uint8_t* now, const uint8_t* differs, std::size_t count,
                             const IndexFlags& flagged);
  SplitRuns (*split)(const uint8_t* now, const uint8_t* differs, std::size_t count, const IndexFlags& flagged,
                     uint8_t clear, uint8_t last, uint8_t* transparent_or, uint8_t* drawn_or);
};

// The scans this processor runs fastest.
const ChangeScans& Scans();
// A pixel at a time, on any processor.
const ChangeScans& PlainScans();
// 32 pixels at a time; null where the processor has no AVX2.
const ChangeScans* WideScans();

}  // namespace kelpy::host::detail
