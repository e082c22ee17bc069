// The .QFN font file as stored: two header bytes A and B whose product is the glyph record size S,
// 96 widths, 96 heights, then 96 glyph records of S bytes, rows top first, bit 7 the leftmost pixel.
// Shared by the fonts add-on and the font builder so both judge a file by the same limits.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace kelpy::gfx {

inline constexpr int kQfnGlyphs = 96;
inline constexpr int kQfnFirstCode = 32;
inline constexpr int kQfnColourEscape = 127;
inline constexpr int kQfnMaxRecord = 680;  // keeps 96 x (S + 2) within 65535
inline constexpr int kQfnMaxWidth = 127;
inline constexpr std::size_t kQfnHeaderSize = 2;
inline constexpr std::size_t kQfnWidthsAt = 0;  // offsets within the body that follows the header
inline constexpr std::size_t kQfnHeightsAt = kQfnGlyphs;
inline constexpr std::size_t kQfnRecordsAt = 2 * kQfnGlyphs;

inline constexpr int QfnRowBytes(int width) {
  return (width + 7) / 8;
}
// Bytes of the body (widths, heights and records) for the record size S.
inline constexpr std::size_t QfnBodySize(int record_size) {
  return static_cast<std::size_t>(kQfnGlyphs) * (record_size + 2);
}

// Whether a body of QfnBodySize(record_size) bytes keeps the format's limits: S at most 680, widths
// at most 127 and every glyph's rows within its record.
bool QfnBodyValid(std::span<const uint8_t> body, int record_size);

// The loaded-font entry behind FontLoad, for bytes already in memory (a whole file, header first).
int FontLoadBytes(std::span<const uint8_t> file);

}  // namespace kelpy::gfx
