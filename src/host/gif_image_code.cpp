#include "host/gif_image_code.h"

#include <algorithm>
#include <cstring>

namespace kelpy::host::detail {

namespace {

// The LZW code size of a table: at least 2, as GIF has it.
int CodeSize(int table_size) {
  return std::max(2, BitsFor(table_size));
}

constexpr uint64_t kOnes = 0x0101010101010101ull;

uint64_t Load8(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool HasZeroByte(uint64_t word) {
  return ((word - kOnes) & ~word & kOnes << 7) != 0;
}

// seen[index] is set when a changed pixel shows the index, seen[256 + index] when an unchanged one does.
// Eight pixels of one index, all changed or all unchanged, are marked at once: a change is mostly
// runs of a background.
void MarkShown(const uint8_t* now, const uint8_t* before, std::size_t count,
               const std::array<uint8_t, 256>& recoloured, std::array<uint8_t, 512>& seen) {
  const auto mark = [&](std::size_t i) {
    const uint8_t index = now[i];
    const int kept = (index == before[i]) & (recoloured[index] ^ 1);
    seen[static_cast<std::size_t>(kept << 8 | index)] = 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint64_t values = Load8(now + i);
    const uint64_t differ = values ^ Load8(before + i);
    const uint8_t first = now[i];
    if (values == first * kOnes && (differ == 0 || !HasZeroByte(differ))) {
      mark(i);
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) mark(i + k);
  }
  for (; i < count; ++i) mark(i);
}

// How many times a value differs from the one before it, eight at a time: each byte of the difference
// of two words one value apart that is not zero is one.
std::size_t Runs(const uint8_t* values, std::size_t count) {
  constexpr uint64_t kLow7 = kOnes * 0x7F;
  std::size_t runs = 0, i = 1;
  for (; i + 8 <= count; i += 8) {
    const uint64_t differ = Load8(values + i) ^ Load8(values + i - 1);
    const uint64_t nonzero = (((differ & kLow7) + kLow7) | differ) >> 7 & kOnes;
    runs += static_cast<std::size_t>(nonzero * kOnes >> 56);
  }
  for (; i < count; ++i) runs += values[i] != values[i - 1];
  return runs;
}

// The image with its unchanged pixels transparent (scratch.values), or drawn in the indices they show
// where the table holds them (scratch.others): the one of fewer runs along its lines is coded first,
// with the other's pixels as the choices the coder may take (where unchanged pixels are all of one
// background, drawing them makes the picture itself, which codes better than its change in holes of
// transparency).
CodedImage CodeEither(const Layout& layout, std::size_t count, int table_size, int transparent,
                      CoderScratch& scratch) {
  const uint8_t* transparent_values = scratch.values.data();
  const uint8_t* drawn_values = scratch.others.data();
  const bool draw = Runs(drawn_values, count) < Runs(transparent_values, count);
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

CodedImage CodeChange(const Layout& layout, const ChangePixels& change, CoderScratch& scratch) {
  const std::size_t count = change.now.size();
  const uint8_t* const now = change.now.data();
  const uint8_t* const then = change.before.data();
  std::array<uint8_t, 512> seen = {};
  MarkShown(now, then, count, change.recoloured, seen);
  const uint8_t* const used = seen.data();           // shown by a changed pixel
  const uint8_t* const present = seen.data() + 256;  // shown by an unchanged one
  const bool any_same = std::find(present, present + 256, 1) != present + 256;
  const auto highest = [](const uint8_t* set, const uint8_t* more) {
    int top = 0;
    for (int i = 0; i < 256; ++i)
      if (set[i] || (more && more[i])) top = i;
    return top;
  };
  int table_size = 1 << BitsFor(highest(used, nullptr) + 1);
  const int transparent = any_same ? FreeIndex(table_size, [&](int i) { return used[i] != 0; }) : -1;
  if (transparent < 0) return CodeWhole(layout, now, 1 << BitsFor(highest(used, present) + 1), scratch);
  // An unchanged pixel is transparent, or may be coded as the index it shows when the table holds it.
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  uint8_t* const clear_or = scratch.values.data();
  uint8_t* const drawn_or = scratch.others.data();
  const auto clear = static_cast<uint8_t>(transparent);
  const auto last = static_cast<uint8_t>(table_size - 1);  // compared as bytes, so the loop stays narrow
  const auto split = [&](auto kept) {
    for (std::size_t p = 0; p < count; ++p) {
      const uint8_t index = now[p];
      const bool unchanged = kept(index, then[p]);
      clear_or[p] = unchanged ? clear : index;
      drawn_or[p] = unchanged && index > last ? clear : index;
    }
  };
  if (std::find(change.recoloured.begin(), change.recoloured.end(), 1) == change.recoloured.end())
    split([](uint8_t index, uint8_t before) { return index == before; });
  else
    split([&](uint8_t index, uint8_t before) { return index == before && !change.recoloured[index]; });
  return CodeEither(layout, count, table_size, transparent, scratch);
}

CodedImage CodeRecolouring(const Layout& layout, const std::vector<uint8_t>& pixels,
                           const std::bitset<256>& sent, CoderScratch& scratch) {
  int highest = 0;
  for (int i = 0; i < 256; ++i)
    if (sent[i]) highest = i;
  int table_size = 1 << BitsFor(highest + 1);
  const int transparent = FreeIndex(table_size, [&](int i) { return sent[i]; });
  // With every index sent, none is left to be transparent: the pixels are all sent.
  if (transparent < 0) return CodeWhole(layout, pixels.data(), 256, scratch);
  const std::size_t count = pixels.size();
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t index = pixels[i];
    scratch.values[i] = sent[index] ? index : static_cast<uint8_t>(transparent);
    scratch.others[i] = sent[index] || index < table_size ? index : static_cast<uint8_t>(transparent);
  }
  return CodeEither(layout, count, table_size, transparent, scratch);
}

}  // namespace kelpy::host::detail
