// The codes of a recording's images, made on a coding thread from the pixels the player's thread
// handed over: a picture drawn whole, a change, or a recolouring.
#pragma once

#include <array>
#include <bitset>
#include <cstdint>
#include <vector>

#include "host/gif_change_scans.h"
#include "host/gif_coder.h"
#include "host/gif_file.h"
#include "host/gif_layout.h"

namespace kelpy::host::detail {

// A rectangle's pixels as they are now, which of them show another index than the frames written so
// far (a bit each, host/gif_change_scans.h), and which indices show another colour now: what a
// change's image is made from.
struct ChangePixels {
  PixelBuffer now, differs;
  IndexFlags recoloured = {};
};

// The bits of a colour table of at least `entries` entries.
int BitsFor(int entries);

// The first index of a table of `table_size` colours that `used(index)` leaves free; else, in a table
// of fewer than 256, the first one a table twice as long adds, `table_size` then doubled; -1 when
// there is none.
template <typename Used>
int FreeIndex(int& table_size, Used used) {
  for (int i = 0; i < table_size; ++i)
    if (!used(i)) return i;
  if (table_size == 256) return -1;
  table_size *= 2;
  return table_size / 2;
}

// Every pixel drawn, in a table of `table_size` colours.
CodedImage CodeWhole(const Layout& layout, const uint8_t* pixels, int table_size, CoderScratch& scratch);
// Pixels of the rectangle that show what they showed before become transparent, when an index is free
// for that.
CodedImage CodeChange(const Layout& layout, const ChangePixels& change, CoderScratch& scratch);
// The pixels of the indices `sent` as they are, the others transparent.
CodedImage CodeRecolouring(const Layout& layout, const PixelBuffer& pixels, const std::bitset<256>& sent,
                           CoderScratch& scratch);

}  // namespace kelpy::host::detail
