// A picture's own colours into the registers or DACs of the current mode.
#include <vector>

#include "gfx/gfx.h"
#include "gfx/kit.h"
#include "gfx/picture.h"

namespace kelpy::gfx {

namespace {

// 0 to 3: the four intensities a register gives each component.
int Level(uint32_t component) {
  return static_cast<int>((component * 3 + 127) / 255);
}

void SetRegisters(const Picture& picture) {
  for (int i = 0; i < picture.colours; ++i) GfxSetPalette(i, EgaValue(picture.palette[i]));
}

void SetDacs(const Picture& picture) {
  std::vector<uint8_t> rgb;
  rgb.reserve(static_cast<std::size_t>(picture.colours) * 3);
  for (int i = 0; i < picture.colours; ++i) {
    for (int shift : {16, 8, 0})
      rgb.push_back(static_cast<uint8_t>((picture.palette[i] >> shift & 0xFF) >> 2));
  }
  GfxSetDacs(0, picture.colours, rgb.data());
}

}  // namespace

uint8_t EgaValue(uint32_t rgb) {
  const int red = Level(rgb >> 16 & 0xFF), green = Level(rgb >> 8 & 0xFF), blue = Level(rgb & 0xFF);
  const int primary = (red >> 1) << 2 | (green >> 1) << 1 | blue >> 1;
  const int secondary = (red & 1) << 2 | (green & 1) << 1 | (blue & 1);
  return static_cast<uint8_t>(primary | secondary << 3);
}

// A 256-colour picture has no register values to give, so the register modes keep theirs.
void SetPicturePalette(const Picture& picture) {
  const ModeInfo* info = State().info;
  if (info == nullptr) return;
  if (info->dacs) {
    SetDacs(picture);
  } else if (PaletteRegisters(*info) && picture.colours <= 16) {
    SetRegisters(picture);
  }
}

}  // namespace kelpy::gfx
