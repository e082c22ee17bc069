// Palette registers, DACs and the CGA palette, and the colour each index shows through them.
#include <algorithm>
#include <array>
#include <cstdint>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"

namespace kelpy::gfx {
namespace {

using Dac = std::array<uint8_t, 3>;

// The CGA colours of mode 4: indices 1 to 3 of each palette, as standard colour numbers.
constexpr std::array<std::array<int, 3>, 2> kCgaPalettes = {{{2, 4, 6}, {3, 5, 7}}};

uint32_t Pack(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | b;
}

// Bits 0, 1, 2 are blue, green, red at two thirds; bits 3, 4, 5 add a third of each.
uint32_t EgaRgb(int value) {
  auto component = [value](int strong, int weak) {
    return ((value >> strong) & 1) * 0xAA + ((value >> weak) & 1) * 0x55;
  };
  // Value 20 is binary 010100: bit 2 gives red 0xAA and bit 4 gives green 0x55, so the result is
  // 0xAA5500.
  return Pack(component(2, 5), component(1, 4), component(0, 3));
}

// The standard 16 colours, then 16 greys from black to white, then a 6x6x6 colour cube; the last 8 black.
std::array<Dac, 256> MakeDefaultDacs() {
  std::array<Dac, 256> dacs = {};
  for (int i = 0; i < 16; ++i) {
    const uint32_t rgb = StandardRgb(i);  // six bits of each component: the top ones
    // Each shift is the component's byte position plus 2, which drops its low two bits. The
    // standard components survive this: 0xAA becomes 42 and 0x55 becomes 21, and DacRgb widens
    // them back to exactly 0xAA and 0x55.
    dacs[i] = {static_cast<uint8_t>(rgb >> 18 & 63), static_cast<uint8_t>(rgb >> 10 & 63),
               static_cast<uint8_t>(rgb >> 2 & 63)};
  }
  for (int i = 0; i < 16; ++i) {
    const auto grey = static_cast<uint8_t>(i * 63 / 15);
    dacs[16 + i] = {grey, grey, grey};
  }
  constexpr int kSteps = 6;
  for (int i = 0; i < kSteps * kSteps * kSteps; ++i) {
    // The six levels are 0, 12, 25, 37, 50 and 63. Blue changes fastest and red slowest, and the
    // last cube entry lands at 32 + 215 = 247.
    auto level = [](int step) { return static_cast<uint8_t>(step * 63 / (kSteps - 1)); };
    dacs[32 + i] = {level(i / (kSteps * kSteps)), level(i / kSteps % kSteps), level(i % kSteps)};
  }
  return dacs;
}

uint32_t DacRgb(const Dac& dac) {
  // The top two bits are repeated at the bottom so that the full range is reached: 63 gives 255
  // where a plain shift would give 252, and 32 gives 130.
  auto widen = [](uint8_t v) { return (v << 2) | (v >> 4); };
  return Pack(widen(dac[0]), widen(dac[1]), widen(dac[2]));
}

uint32_t CgaRgb(const Kit& kit, int index) {
  // Index 0 is the background, so the table starts at index 1. The index must be 0 to 3.
  const int colour = index == 0 ? kit.cga_background & 15 : kCgaPalettes[kit.cga_palette & 1][index - 1];
  return StandardRgb(colour);
}

// The sum of squared component differences; its largest value is 3 * 255 * 255 = 195075, well
// within an int.
int Distance(uint32_t a, uint32_t b) {
  int sum = 0;
  for (int shift = 0; shift <= 16; shift += 8) {
    const int d = static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF);
    sum += d * d;
  }
  return sum;
}

}  // namespace

void ResetColours() {
  // Built on the first call and copied on every reset, so later changes to kit.dacs leave the
  // defaults intact.
  static const std::array<Dac, 256> default_dacs = MakeDefaultDacs();
  Kit& kit = State();
  for (int i = 0; i < 16; ++i) kit.palette[i] = static_cast<uint8_t>(kStandardPalette[i]);
  kit.dacs = default_dacs;
  kit.cga_palette = 1;
  kit.cga_background = 0;
  ColoursChanged();
}

uint32_t StandardRgb(int colour) {
  return EgaRgb(kStandardPalette[colour]);
}

namespace {

// The colour count is tested before info.dacs, so neither the DACs nor the palette registers
// affect two- and four-colour modes.
uint32_t ComputeShownRgb(const Kit& kit, int index) {
  const ModeInfo& info = *kit.info;
  if (info.colours == 2) return index ? 0xFFFFFF : 0;
  if (info.colours == 4) return CgaRgb(kit, index);
  if (info.dacs) return DacRgb(kit.dacs[index]);
  return EgaRgb(kit.palette[index]);
}

}  // namespace

// Only drops the cached table; the next ShownColours call rebuilds it. That is why the setters
// below may call this before they write their new values.
void ColoursChanged() {
  MarkChanged();
  State().shown_current = false;
}

const std::array<uint32_t, 256>& ShownColours() {
  Kit& kit = State();
  if (!kit.shown_current) {
    // Entries from the mode's colour count upwards must read as 0 and not keep colours of an
    // earlier mode. The table depends on kit.info too, so a mode change also needs shown_current
    // cleared.
    kit.shown.fill(0);
    for (int i = 0; i < kit.info->colours; ++i) kit.shown[i] = ComputeShownRgb(kit, i);
    kit.shown_current = true;
  }
  return kit.shown;
}

uint32_t ShownRgb(int index) {
  return ShownColours()[StoreColour(index)];
}

int NearestIndex(uint32_t rgb) {
  const int colours = State().info->colours;
  const std::array<uint32_t, 256>& shown = ShownColours();
  int best = 0;
  for (int i = 1; i < colours; ++i) {
    // The strict comparison keeps the lowest index when two are equally near.
    if (Distance(shown[i], rgb) < Distance(shown[best], rgb)) best = i;
  }
  return best;
}

}  // namespace kelpy::gfx

namespace kelpy {

using gfx::State;

void GfxSetPalette(int n, int v) {
  gfx::ColoursChanged();
  gfx::Kit& kit = State();
  // Here n selects the CGA palette and v the background, and the early return leaves the 16
  // registers as they were.
  if (kit.info->colours == 4) {
    kit.cga_palette = n & 1;
    kit.cga_background = v & 15;
    return;
  }
  if (n >= 0 && n < 16) kit.palette[n] = static_cast<uint8_t>(v & 63);
}

void GfxSetPalettes(const int16_t values[16]) {
  gfx::ColoursChanged();
  for (int i = 0; i < 16; ++i) State().palette[i] = static_cast<uint8_t>(values[i] & 63);
}

void GfxSetRgb(int n, int r, int g, int b) {
  if (n < 0 || n > 255) return;
  gfx::ColoursChanged();
  // Components wrap at six bits and are not clamped: 64 becomes 0.
  State().dacs[n] = {static_cast<uint8_t>(r & 63), static_cast<uint8_t>(g & 63),
                     static_cast<uint8_t>(b & 63)};
}

namespace {

// The entries of [first, first + count) that exist.
std::pair<int, int> DacRange(int first, int count) {
  // An empty range makes the callers' loops do nothing. Otherwise the count is cut at entry 255:
  // first 254 with count 4 gives {254, 2}.
  if (first < 0 || first > 255 || count <= 0) return {0, 0};
  return {first, std::min(count, 256 - first)};
}

}  // namespace

// Writes three bytes for each entry that exists and leaves the rest of the buffer untouched.
void GfxGetDacs(int first, int count, uint8_t* rgb) {
  const auto [start, n] = DacRange(first, count);
  for (int i = 0; i < n; ++i) {
    const auto& dac = State().dacs[start + i];
    std::copy(std::begin(dac), std::end(dac), rgb + 3 * i);
  }
}

void GfxSetDacs(int first, int count, const uint8_t* rgb) {
  const auto [start, n] = DacRange(first, count);
  gfx::ColoursChanged();
  for (int i = 0; i < n; ++i) {
    for (int c = 0; c < 3; ++c) State().dacs[start + i][c] = rgb[3 * i + c] & 63;
  }
}

}  // namespace kelpy
