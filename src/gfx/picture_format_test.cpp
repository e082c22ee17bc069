#include <gtest/gtest.h>

#include <string>

#include "gfx/picture.h"

namespace kelpy::gfx {
namespace {

// The decoder follows ".GIF" anywhere in the name; a program line shows only a name that ends in a
// picture's extension.
TEST(PictureOfName, TheFormatAndTheExtensionAreReadFromTheName) {
  const struct {
    std::string name;
    PictureFormat format;
    bool has_extension;
  } cases[] = {
      {"logo.pcx", PictureFormat::Pcx, true},   {"LOGO.GIF", PictureFormat::Gif, true},
      {"x.PcX", PictureFormat::Pcx, true},      {"banner.gif.old", PictureFormat::Gif, false},
      {"A.GIFX", PictureFormat::Gif, false},    {"picture", PictureFormat::Pcx, false},
      {".GIF", PictureFormat::Gif, false},      {"", PictureFormat::Pcx, false},
      {"NOTES.TXT", PictureFormat::Pcx, false},
  };
  for (const auto& c : cases) {
    const PictureName picture = PictureOfName(c.name);
    EXPECT_EQ(picture.format, c.format) << c.name;
    EXPECT_EQ(picture.has_extension, c.has_extension) << c.name;
  }
  EXPECT_EQ(FormatName(PictureFormat::Gif), "GIF");
  EXPECT_EQ(FormatName(PictureFormat::Pcx), "PCX");
}

}  // namespace
}  // namespace kelpy::gfx
