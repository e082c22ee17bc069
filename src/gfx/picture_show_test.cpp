/*
 * Checks that showing a PCX or GIF file leaves the right pixels, palette and result code behind.
 * The fixture supplies a directory and a fixed display; a test encodes a generated image, stores
 * it as a file, shows it by path and reads the screen back through the kit's pixel, palette and
 * DAC calls. The mode has to be set before a picture is shown, because it decides how colours are
 * mapped and where the clipping falls. EgaValue is checked by itself from a table.
 */
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"
#include "picture_files.h"
#include "support/run.h"
#include "support/test_pictures.h"

namespace kelpy::gfx {
namespace {

using pictures::EncodeGif;
using pictures::EncodePcx;
using pictures::Image;
using testing::PatternImage;

class ShowPicture : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = kelpy::testing::TestDir();
    GfxSetDisplay(Display::Svga);
  }

  std::string Store(const std::string& name, const std::vector<uint8_t>& bytes) {
    kelpy::testing::WriteFile(dir_ / name, std::string(bytes.begin(), bytes.end()));
    return (dir_ / name).string();
  }

  // Whether the screen shows `image` index for index with its top left at x, y (`map` applied).
  template <typename Map>
  static ::testing::AssertionResult ShownAt(const Image& image, int x, int y, Map map) {
    for (int row = 0; row < image.height; ++row)
      for (int column = 0; column < image.width; ++column) {
        const int sx = x + column, sy = y + row;
        // Pixels off the screen are passed over, so an image wholly outside it counts as shown.
        if (sx < 0 || sy < 0 || sx > GfxMaxX() || sy > GfxMaxY()) continue;
        if (GfxGetPixel(sx, sy) != map(image.At(column, row)))
          return ::testing::AssertionFailure() << "differs at " << sx << "," << sy;
      }
    return ::testing::AssertionSuccess();
  }
  static ::testing::AssertionResult ShownAt(const Image& image, int x, int y) {
    return ShownAt(image, x, y, [](int index) { return index; });
  }

  std::filesystem::path dir_;
};

TEST_F(ShowPicture, PlacedAtTheFileOriginOrTheCurrentPosition) {
  const Image image = PatternImage(21, 9, 16);
  const std::string pcx =
      Store("placed.pcx", EncodePcx(image, {.bits = 1, .planes = 4, .xmin = 30, .ymin = 12}));
  const std::string gif = Store("placed.gif", EncodeGif(image, {.left = 7, .top = 5}));
  struct Case {
    const std::string& file;
    int flags, x, y;
  };
  // At the current position 100, 50 the PCX ignores its own origin, while the GIF adds its 7, 5
  // and lands at 107, 55.
  const Case cases[] = {{pcx, 0, 30, 12},
                        {pcx, kPictureAtPosition, 100, 50},
                        {gif, 0, 7, 5},
                        {gif, kPictureAtPosition, 107, 55}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file + " flags " + std::to_string(c.flags));
    GfxSetMode(16);
    GfxMove(100, 50);
    const bool is_gif = c.file.ends_with(".gif");
    ASSERT_EQ(is_gif ? GfxShowGif(c.file, c.flags) : GfxShowPcx(c.file, c.flags), 0);
    EXPECT_TRUE(ShownAt(image, c.x, c.y));
    // Just left of the first row and just right of the last. In the fourth case 106, 55 lies
    // inside the rectangle the second case drew, so this relies on the mode set leaving a blank
    // page.
    EXPECT_EQ(GfxGetPixel(c.x - 1, c.y), 0);
    EXPECT_EQ(GfxGetPixel(c.x + 21, c.y + 8), 0);
  }
}

TEST_F(ShowPicture, OwnPaletteGoesToRegistersOrDacsUnlessKept) {
  const Image image = PatternImage(16, 4, 16);
  const std::string file = Store("colours.pcx", EncodePcx(image, {.bits = 1, .planes = 4}));
  GfxSetMode(16);
  // Taken before any picture is shown, and the palette-keeping call comes first, because the
  // second call replaces the registers.
  const auto standard = State().palette;
  ASSERT_EQ(GfxShowPcx(file, kPictureKeepPalette), 0);
  EXPECT_EQ(State().palette, standard);
  ASSERT_EQ(GfxShowPcx(file, 0), 0);
  for (int i = 0; i < 16; ++i) EXPECT_EQ(State().palette[i], EgaValue(image.palette[i])) << i;
  EXPECT_TRUE(ShownAt(image, 0, 0));

  GfxSetMode(18);
  ASSERT_EQ(GfxShowPcx(file, 0), 0);
  std::array<uint8_t, 48> dacs = {};
  GfxGetDacs(0, 16, dacs.data());
  for (int i = 0; i < 16; ++i) {
    // A DAC holds six bits, so an 8-bit component loses its low two: 0xAA becomes 42.
    EXPECT_EQ(dacs[3 * i], (image.palette[i] >> 16) >> 2) << i;
    EXPECT_EQ(dacs[3 * i + 2], (image.palette[i] & 0xFF) >> 2) << i;
  }
  EXPECT_TRUE(ShownAt(image, 0, 0));
}

// Each component goes to the nearest of the four levels 0, 0x55, 0xAA, 0xFF; the register holds the
// upper bit of the level in bits 0-2 (blue, green, red) and the lower one in bits 3-5.
TEST(EgaValue, NearestLevelOfEachComponent) {
  // In 0xAA5500 red is level 2, whose upper bit gives 0x04, and green is level 1, whose lower bit
  // gives 0x10: together 0x14. Pairs such as 0x2A and 0x2B sit on either side of a rounding
  // midpoint.
  const std::pair<uint32_t, uint8_t> cases[] = {
      {0x000000, 0x00}, {0xFFFFFF, 0x3F}, {0xAA5500, 0x14}, {0x5555FF, 0x39},
      {0x7F80FF, 0x2B}, {0x2A2A2A, 0x00}, {0x2B2B2B, 0x38}, {0xD4D5D4, 0x17},
  };
  for (const auto& [rgb, value] : cases) EXPECT_EQ(EgaValue(rgb), value) << std::hex << rgb;
}

TEST_F(ShowPicture, TwoHundredFiftySixColoursSetEveryDac) {
  const Image image = PatternImage(40, 30, 256);
  const std::string file = Store("photo.pcx", EncodePcx(image, {}));
  GfxSetMode(25);
  ASSERT_EQ(GfxShowPcx(file, 0), 0);
  std::array<uint8_t, 768> dacs = {};
  GfxGetDacs(0, 256, dacs.data());
  for (int i = 0; i < 256; ++i) EXPECT_EQ(dacs[3 * i + 1], ((image.palette[i] >> 8) & 0xFF) >> 2) << i;
  EXPECT_TRUE(ShownAt(image, 0, 0));
}

// More colours than the mode: each pixel in the colour of the current palette nearest its own.
TEST_F(ShowPicture, MoreColoursThanTheModeAreMappedToTheNearest) {
  GfxSetMode(16);
  Image image = PatternImage(32, 8, 256);
  // The entries are the mode's own colours, so each has an exact match: index 3 must appear as 21
  // % 16 = 5.
  for (int i = 0; i < 256; ++i) image.palette[i] = ShownRgb((i * 7) % 16);
  const std::string file = Store("many.pcx", EncodePcx(image, {}));
  ASSERT_EQ(GfxShowPcx(file, 0), 0);
  EXPECT_TRUE(ShownAt(image, 0, 0, [](int index) { return (index * 7) % 16; }));

  GfxSetMode(6);
  Image grey = PatternImage(16, 4, 16);
  // Greys up to 0x707070 and from 0xE1E1E1 to 0xE8E8E8, well apart, so black or white is clearly
  // the nearer.
  for (int i = 0; i < 16; ++i) grey.palette[i] = i < 8 ? 0x101010u * i : 0xF0F0F0u - 0x010101u * i;
  const std::string two = Store("grey.pcx", EncodePcx(grey, {.bits = 1, .planes = 4}));
  ASSERT_EQ(GfxShowPcx(two, 0), 0);
  EXPECT_TRUE(ShownAt(grey, 0, 0, [](int index) { return index < 8 ? 0 : 1; }));
}

TEST_F(ShowPicture, ClippedAtEveryEdge) {
  const Image image = PatternImage(30, 20, 16);
  const std::string file = Store("edge.gif", EncodeGif(image));
  GfxSetMode(16);
  // Cut at the left and top, then at the right and bottom; the last ends at column -11, wholly off
  // the screen.
  for (const auto& [x, y] : {std::pair{-10, -7}, std::pair{625, 340}, std::pair{-40, 100}}) {
    GfxErase();
    GfxMove(x, y);
    ASSERT_EQ(GfxShowGif(file, kPictureAtPosition | kPictureKeepPalette), 0);
    EXPECT_TRUE(ShownAt(image, x, y));
  }
}

TEST_F(ShowPicture, ResultsForMissingForeignAndBrokenFiles) {
  const Image image = PatternImage(64, 40, 16);
  const auto whole = EncodePcx(image, {.bits = 1, .planes = 4});
  Store("TITLE.PCX", whole);
  // Half the file keeps a valid start, so decoding begins and fails later.
  const std::string broken =
      Store("broken.pcx", std::vector<uint8_t>(whole.begin(), whole.begin() + whole.size() / 2));
  const std::string foreign = Store("foreign.pcx", EncodeGif(image));
  GfxSetMode(16);
  EXPECT_EQ(GfxShowPcx((dir_ / "missing.pcx").string(), 0), 1);
  EXPECT_EQ(GfxShowGif((dir_ / "missing.gif").string(), 0), 1);
  EXPECT_EQ(GfxShowPcx(foreign, 0), 2);
  EXPECT_EQ(GfxShowGif(broken, 0), 2);
  // Stored as TITLE.PCX, so the lookup has to ignore case.
  EXPECT_EQ(GfxShowPcx((dir_ / "title.pcx").string(), 0), 0);
  // The title has the same pixels; without erasing, they could pass for rows of the broken file.
  GfxErase();
  EXPECT_EQ(GfxShowPcx(broken, 0), 2);
  // Rows are drawn as they are decoded, so the early ones stay on the screen although the result
  // is 2.
  EXPECT_EQ(GfxGetPixel(1, 0), image.At(1, 0));
  EXPECT_EQ(GfxGetPixel(1, 39), 0);
}

}  // namespace
}  // namespace kelpy::gfx
