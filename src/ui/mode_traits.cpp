#include "ui/mode_traits.h"

#include <algorithm>
#include <initializer_list>

#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kMonochromeTextMode = 7;
constexpr uint8_t kVga16Mode = 18;
constexpr uint8_t kWidestVgaMode = 23;

bool ModeIsOneOf(std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), VideoMode) != modes.end();
}

}  // namespace

bool TwoColourMode() {
  return ModeIsOneOf({6, 11, 12, 15, 17});
}

bool MonochromeInterface() {
  return TwoColourMode() || VideoMode == kMonochromeTextMode;
}

bool DacMode() {
  return ModeIsOneOf({18, 20, 23, 25});
}

int DacCount() {
  return VideoMode == kVga16Mode ? 16 : 256;
}

bool PaletteRegisterMode() {
  return ModeIsOneOf({14, 16});
}

bool DoubleBufferedMode() {
  return ModeIsOneOf({11, 14, 16, 19});
}

bool NinePixelCharacters() {
  return VideoMode == kHerculesMode;
}

int RomCharacterWidth() {
  return NinePixelCharacters() ? 9 : 8;
}

bool FadesAllowed() {
  return !ModeIsOneOf({4, 6, 11, 12, 14, 16});
}

bool TextMode() {
  return VideoMode == kColourTextMode || VideoMode == kMonochromeTextMode;
}

bool WideSvgaMode() {
  return VideoMode > kWidestVgaMode;
}

}  // namespace kelpy
