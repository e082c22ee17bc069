#include "host/gif_image_code.h"

#include <algorithm>

namespace kelpy::host::detail {

namespace {

// The LZW code size of a table: at least 2, as GIF has it.
int CodeSize(int table_size) {
  return std::max(2, BitsFor(table_size));
}

// The highest index of the set; 0 when it is empty.
int Highest(const std::bitset<256>& set) {
  int top = 0;
  for (int i = 0; i < 256; ++i)
    if (set[i]) top = i;
  return top;
}

// The image with its unchanged pixels transparent (scratch.values), or drawn in the indices they show
// where the table holds them (scratch.others): the one of fewer runs along its lines is coded first,
// with the other's pixels as the choices the coder may take (where unchanged pixels are all of one
// background, drawing them makes the picture itself, which codes better than its change in holes of
// transparency).
CodedImage CodeEither(const Layout& layout, const SplitRuns& runs, int table_size, int transparent,
                      CoderScratch& scratch) {
  const uint8_t* transparent_values = scratch.values.data();
  const uint8_t* drawn_values = scratch.others.data();
  const bool draw = runs.drawn < runs.transparent;
  const uint8_t* first = Lay(layout, draw ? drawn_values : transparent_values, scratch.laid_values);
  const uint8_t* second = Lay(layout, draw ? transparent_values : drawn_values, scratch.laid_others);
  return {table_size, transparent,
          scratch.encoder.Compress(first, layout.columns.size() * layout.rows.size(), CodeSize(table_size),
                                   second)};
}

}  // namespace

int BitsFor(int entries) {
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

CodedImage CodeWhole(const Layout& layout, const uint8_t* pixels, int table_size, CoderScratch& scratch) {
  const uint8_t* canvas = Lay(layout, pixels, scratch.laid_values);
  return {table_size, -1,
          scratch.encoder.Compress(canvas, layout.columns.size() * layout.rows.size(), CodeSize(table_size))};
}

// An index shown by unchanged pixels alone counts for nothing: with none free for them to be
// transparent, every index is shown by a changed pixel, and the table holds them all either way.
CodedImage CodeChange(const Layout& layout, const ChangePixels& change, CoderScratch& scratch) {
  const std::size_t count = change.now.size();
  const uint8_t* const now = change.now.data();
  const ChangeScans& scans = Scans();
  const ShownIndices shown = scans.find_shown(now, change.differs.data(), count, change.recoloured);
  int table_size = 1 << BitsFor(Highest(shown.changed) + 1);
  const int transparent =
      shown.any_unchanged ? FreeIndex(table_size, [&](int i) { return shown.changed[i]; }) : -1;
  if (transparent < 0) return CodeWhole(layout, now, table_size, scratch);
  // An unchanged pixel is transparent, or may be coded as the index it shows when the table holds it.
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  const SplitRuns runs =
      scans.split(now, change.differs.data(), count, change.recoloured, static_cast<uint8_t>(transparent),
                  static_cast<uint8_t>(table_size - 1), scratch.values.data(), scratch.others.data());
  return CodeEither(layout, runs, table_size, transparent, scratch);
}

CodedImage CodeRecolouring(const Layout& layout, const PixelBuffer& pixels, const std::bitset<256>& sent,
                           CoderScratch& scratch) {
  int table_size = 1 << BitsFor(Highest(sent) + 1);
  const int transparent = FreeIndex(table_size, [&](int i) { return sent[i]; });
  // With every index sent, none is left to be transparent: the pixels are all sent.
  if (transparent < 0) return CodeWhole(layout, pixels.data(), 256, scratch);
  const std::size_t count = pixels.size();
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  IndexFlags flagged;
  for (std::size_t i = 0; i < 256; ++i) flagged[i] = sent[i];
  const SplitRuns runs =
      Scans().split(pixels.data(), nullptr, count, flagged, static_cast<uint8_t>(transparent),
                    static_cast<uint8_t>(table_size - 1), scratch.values.data(), scratch.others.data());
  return CodeEither(layout, runs, table_size, transparent, scratch);
}

}  // namespace kelpy::host::detail
