/*
 * Draws text through the public Gfx calls and reads the picture back pixel by pixel. Expected
 * pixels come from RomGlyph, so placement, clipping and transparency are tested here while the
 * glyph shapes are taken as given. Display, mode, colour, justification and position carry over
 * from call to call, so the drawing tests set them before GfxText.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/rom_font.h"

namespace kelpy {
namespace {

using Pixel = std::pair<int, int>;

// Any colour but 0 counts as lit, and both maxima are inclusive.
std::set<Pixel> Lit() {
  std::set<Pixel> lit;
  for (int y = 0; y <= GfxMaxY(); ++y) {
    for (int x = 0; x <= GfxMaxX(); ++x) {
      if (GfxGetPixel(x, y)) lit.insert({x, y});
    }
  }
  return lit;
}

// The glyph's set pixels with the cell's top left corner at (left, top), eight columns wide.
std::set<Pixel> Glyph(int height, uint8_t code, int left, int top) {
  std::set<Pixel> pixels;
  const auto rows = gfx::RomGlyph(height, code);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < 8; ++c) {
      if (rows[r] & (0x80 >> c)) pixels.insert({left + c, top + r});
    }
  }
  return pixels;
}

TEST(Text, CellHeightsFollowTheMode) {
  struct Case {
    Display display;
    int mode, height, width;
  };
  const Case cases[] = {{Display::Svga, 4, 8, 8},  {Display::Svga, 6, 8, 8},   {Display::Hercules, 11, 8, 9},
                        {Display::Svga, 14, 8, 8}, {Display::Svga, 16, 14, 8}, {Display::Svga, 18, 16, 8},
                        {Display::Svga, 20, 8, 8}, {Display::Svga, 23, 16, 8}, {Display::Svga, 25, 16, 8}};
  for (const Case& c : cases) {
    GfxSetDisplay(c.display);
    GfxSetMode(c.mode);
    EXPECT_EQ(gfx::State().info->char_height, c.height) << "mode " << c.mode;
    EXPECT_EQ(gfx::State().info->char_width, c.width) << "mode " << c.mode;
  }
  GfxSetDisplay(Display::Svga);
}

TEST(Text, JustificationPlacesTheCellsAroundThePosition) {
  struct Case {
    int h, v, left, top;  // for "AB" at (100, 50) in 16-row cells
  };
  // "AB" is 16 pixels wide, so centring moves it left by 15 / 2 = 7 to 93, and ending at x moves
  // it by 15 to 85. Vertically the bottom row lands on 50, 57 or 65, which puts the top at 35, 42
  // or 50.
  const Case cases[] = {
      {-1, -1, 100, 35}, {0, -1, 93, 35}, {1, -1, 85, 35}, {-1, 0, 100, 42}, {-1, 1, 100, 50}, {0, 0, 93, 42},
  };
  GfxSetDisplay(Display::Svga);
  for (const Case& c : cases) {
    // The comparison below covers the whole screen, so it needs the mode set to clear away the
    // previous case's text.
    GfxSetMode(18);
    GfxSetColor(14);
    GfxJustify(c.h, c.v);
    GfxMove(100, 50);
    // The count of 2 must hold back the 'C'.
    GfxText("ABC", 2);
    std::set<Pixel> expected = Glyph(16, 'A', c.left, c.top);
    expected.merge(Glyph(16, 'B', c.left + 8, c.top));
    EXPECT_EQ(Lit(), expected) << "justify " << c.h << "," << c.v;
    EXPECT_EQ(GfxGetX(), 100);
    EXPECT_EQ(GfxGetY(), 50);
  }
}

TEST(Text, ClearPixelsAreTransparentAndTextClips) {
  GfxSetDisplay(Display::Svga);
  GfxSetMode(16);
  GfxSetColor(3);
  GfxRect(0, 639, 0, 349);
  GfxSetColor(12);
  GfxJustify(-1, 1);
  // The first cell is cut by the left edge and the row of text runs past the right one. The second
  // cell, at x 4 to 11, is checked on the 6 of its 14 rows that fit.
  GfxMove(-4, 344);
  const std::string text(200, 'W');
  GfxText(text, 1000);
  const std::set<Pixel> glyph = Glyph(14, 'W', 4, 344);
  for (int y = 344; y < 350; ++y) {
    for (int x = 4; x < 12; ++x)
      EXPECT_EQ(GfxGetPixel(x, y), glyph.contains({x, y}) ? 12 : 3) << x << "," << y;
  }
}

TEST(Text, TheNinthColumnOfModeElevenJoinsOnlyBoxDrawing) {
  GfxSetDisplay(Display::Hercules);
  for (int code = 1; code < 256; ++code) {
    GfxSetMode(11);
    GfxSetColor(1);
    GfxMove(0, 0);
    GfxJustify(-1, 1);
    const std::string one(1, static_cast<char>(code));
    GfxText(one, 1);
    for (int y = 0; y < 8; ++y) {
      const bool joins = code >= 0xC0 && code <= 0xDF;
      EXPECT_EQ(GfxGetPixel(8, y), joins ? GfxGetPixel(7, y) : 0) << "code " << code << " row " << y;
    }
  }
  GfxSetMode(11);
  GfxSetColor(1);
  GfxMove(0, 0);
  GfxJustify(-1, 1);
  GfxText("\xC4\xC4", 2);
  std::set<int> columns;
  for (auto [x, y] : Lit()) columns.insert(x);
  // Two cells of nine columns make 18; a gap at column 8 would leave fewer.
  EXPECT_EQ(columns.size(), 18u) << "two box-drawing lines meet across the cells";
  GfxSetDisplay(Display::Svga);
}

}  // namespace
}  // namespace kelpy
