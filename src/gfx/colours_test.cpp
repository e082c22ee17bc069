/*
 * Checks how colour numbers are stored and which RGB value each index then shows, in two-, four-,
 * 16- and 256-colour modes. Each test sets a mode, which the later calls depend on, changes
 * registers or DACs through the public functions and reads the result back through ShownRgb.
 * Reading the same index before and after a change also proves that the cached colour table is
 * rebuilt.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"

namespace kelpy {
namespace {

using gfx::ShownRgb;
using gfx::StoreColour;

class Colours : public ::testing::Test {
 protected:
  void SetUp() override { GfxSetDisplay(Display::Svga); }
  // The display is shared state, so a test that chose Hercules must not pass it on to the next
  // one.
  void TearDown() override { GfxSetDisplay(Display::Svga); }
};

TEST_F(Colours, StoredAsTheModeCanHoldThem) {
  struct Case {
    Display display;
    int mode, colour, stored;
  };
  // The stored value keeps the bits the mode has room for: 31 becomes 15 in mode 16, 300 becomes
  // 300 - 256 = 44 in mode 20, and -1 becomes 255 in mode 25.
  const Case cases[] = {
      {Display::Svga, 6, 15, 1},    {Display::Svga, 6, 14, 0},    {Display::Hercules, 11, 15, 1},
      {Display::Svga, 4, 15, 3},    {Display::Svga, 4, 6, 2},     {Display::Svga, 16, 31, 15},
      {Display::Svga, 20, 300, 44}, {Display::Svga, 25, -1, 255},
  };
  for (const Case& c : cases) {
    GfxSetDisplay(c.display);
    GfxSetMode(c.mode);
    EXPECT_EQ(StoreColour(c.colour), c.stored) << "mode " << c.mode << " colour " << c.colour;
    GfxSetColor(c.colour);
    GfxPoint(3, 3);
    EXPECT_EQ(GfxGetPixel(3, 3), c.stored);
  }
}

TEST_F(Colours, SixteenColourModesShowTheirPaletteRegisters) {
  for (int mode : {14, 16}) {
    GfxSetMode(mode);
    EXPECT_EQ(ShownRgb(0), 0x000000u);
    EXPECT_EQ(ShownRgb(1), 0x0000AAu);
    EXPECT_EQ(ShownRgb(6), 0xAA5500u);  // register 20: red plus a third of green
    EXPECT_EQ(ShownRgb(7), 0xAAAAAAu);
    EXPECT_EQ(ShownRgb(8), 0x555555u);
    EXPECT_EQ(ShownRgb(15), 0xFFFFFFu);
    GfxSetPalette(1, 36);  // red at two thirds, then a third of red
    EXPECT_EQ(ShownRgb(1), 0xFF0000u);
    const int16_t reversed[16] = {63, 62, 61, 60, 59, 58, 57, 56, 7, 6, 5, 4, 3, 2, 1, 0};
    GfxSetPalettes(reversed);
    EXPECT_EQ(ShownRgb(0), 0xFFFFFFu);
    EXPECT_EQ(ShownRgb(15), 0x000000u);
  }
}

TEST_F(Colours, RegisterAndDacModesStartOnTheSameSixteenStandardColours) {
  constexpr std::array<uint32_t, 16> kStandard = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                                                  0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                                                  0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
  // Mode 16 shows its registers and the other two their DACs, so equal results also prove that the
  // six-bit DAC defaults lose nothing.
  for (int mode : {16, 18, 20}) {
    GfxSetMode(mode);
    for (int i = 0; i < 16; ++i) {
      EXPECT_EQ(ShownRgb(i), kStandard[i]) << "mode " << mode << " index " << i;
      EXPECT_EQ(gfx::StandardRgb(i), kStandard[i]) << i;
    }
  }
}

TEST_F(Colours, DacModesShowTheirDacs) {
  GfxSetMode(18);
  EXPECT_EQ(ShownRgb(14), 0xFFFF55u);
  GfxSetRgb(14, 63, 0, 32);
  // 63 widens to 0xFF, and 32 to 128 + 2 = 0x82.
  EXPECT_EQ(ShownRgb(14), 0xFF0082u);
  GfxSetPalette(14, 0);  // the registers do not stand between index and DAC here
  EXPECT_EQ(ShownRgb(14), 0xFF0082u);

  GfxSetMode(20);
  EXPECT_EQ(ShownRgb(4), 0xAA0000u);
  // Entry 31 is the last of the 16 greys, 15 * 63 / 15 = 63, which is white.
  EXPECT_EQ(ShownRgb(31), 0xFFFFFFu);
  GfxSetRgb(200, 1, 2, 3);
  std::array<uint8_t, 6> read = {};
  GfxGetDacs(200, 2, read.data());
  EXPECT_EQ(read[0], 1);
  EXPECT_EQ(read[1], 2);
  EXPECT_EQ(read[2], 3);
}

TEST_F(Colours, DacTransfersStopAtTheLastEntry) {
  GfxSetMode(25);
  std::array<uint8_t, 3 * 4> in = {10, 20, 30, 40, 50, 60, 1, 2, 3, 4, 5, 6};
  std::array<uint8_t, 3 * 4> out = {};
  // Only entries 254 and 255 exist, so both transfers handle two entries, or six bytes, and the
  // rest of out keeps its zeros.
  GfxSetDacs(254, 4, in.data());
  GfxGetDacs(254, 4, out.data());
  EXPECT_EQ(ShownRgb(255), (40u << 2 | 40u >> 4) << 16 | (50u << 2 | 50u >> 4) << 8 | (60u << 2 | 60u >> 4));
  for (int i = 0; i < 6; ++i) EXPECT_EQ(out[i], in[i]);
  for (int i = 6; i < 12; ++i) EXPECT_EQ(out[i], 0) << "read past entry 255";
  // Both starts are refused outright. Were -1 clamped to 0, entry 0 would take 10, 20, 30 and no
  // longer be black.
  GfxSetDacs(-1, 1, in.data());
  GfxSetDacs(256, 1, in.data());
  EXPECT_EQ(ShownRgb(0), 0u);
}

TEST_F(Colours, ModeFourHasTwoCgaPalettesAndABackground) {
  GfxSetMode(4);
  EXPECT_EQ(ShownRgb(0), 0x000000u);
  EXPECT_EQ(ShownRgb(1), 0x00AAAAu);
  EXPECT_EQ(ShownRgb(2), 0xAA00AAu);
  EXPECT_EQ(ShownRgb(3), 0xAAAAAAu);
  // Palette 0 brings standard colours 2, 4 and 6 to indices 1 to 3, and background 1 is blue.
  GfxSetPalette(0, 1);
  EXPECT_EQ(ShownRgb(0), 0x0000AAu);
  EXPECT_EQ(ShownRgb(1), 0x00AA00u);
  EXPECT_EQ(ShownRgb(2), 0xAA0000u);
  EXPECT_EQ(ShownRgb(3), 0xAA5500u);
}

TEST_F(Colours, TwoColourModesAreBlackAndWhite) {
  GfxSetMode(6);
  EXPECT_EQ(ShownRgb(0), 0u);
  EXPECT_EQ(ShownRgb(1), 0xFFFFFFu);
  // StoreColour reduces 15 to 1 before the lookup, so this is white and not an unused entry.
  EXPECT_EQ(ShownRgb(15), 0xFFFFFFu);
}

TEST_F(Colours, NearestIndexFindsTheClosestShownColour) {
  GfxSetMode(16);
  // Yellow, 0xFFFF55, is at squared distance 225 + 225 + 4761 = 5211; white is far off because of
  // its blue.
  EXPECT_EQ(gfx::NearestIndex(0xF0F010), 14);
  EXPECT_EQ(gfx::NearestIndex(0x010101), 0);
  GfxSetMode(6);
  EXPECT_EQ(gfx::NearestIndex(0xC0C0C0), 1);
}

}  // namespace
}  // namespace kelpy
