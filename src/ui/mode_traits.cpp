#include "ui/mode_traits.h"

#include <algorithm>
#include <initializer_list>

#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kMonochromeTextMode = 7;
constexpr uint8_t kCgaFourColourMode = 4;
constexpr uint8_t kVga16Mode = 18;
constexpr uint8_t kWidestVgaMode = 23;

bool OneOf(int mode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool ModeIsOneOf(std::initializer_list<int> modes) {
  return OneOf(ModeState.VideoMode, modes);
}

}  // namespace

bool TwoColourMode() {
  return ModeIsOneOf({6, 11, 12, 15, 17});
}

bool MonochromeInterface() {
  return TwoColourMode() || ModeState.VideoMode == kMonochromeTextMode;
}

bool DacMode() {
  return ModeIsOneOf({18, 20, 23, 25});
}

int DacCount() {
  return ModeState.VideoMode == kVga16Mode ? 16 : 256;
}

bool PaletteRegisterMode() {
  return ModeIsOneOf({14, 16});
}

bool DoubleBufferedMode() {
  return ModeIsOneOf({11, 14, 16, 19});
}

bool NinePixelCharacters() {
  return ModeState.VideoMode == kHerculesMode;
}

int RomCharacterWidth() {
  return NinePixelCharacters() ? 9 : 8;
}

bool FadesAllowed() {
  return !ModeIsOneOf({4, 6, 11, 12, 14, 16});
}

bool TextMode() {
  return ModeState.VideoMode == kColourTextMode || ModeState.VideoMode == kMonochromeTextMode;
}

bool CgaMode() {
  return ModeState.VideoMode == kCgaFourColourMode;
}

bool ModeIsNarrow() {
  return ModeIsOneOf({4, 12, 13, 19, 20, 21, 22, 23});
}

uint8_t ModeLineHeight() {
  if (ModeIsOneOf({15, 16, 24})) return 15;
  if (ModeIsOneOf({17, 18, 25, 26, 27, 28, 29})) return 18;
  if (ModeState.VideoMode == 23) return 12;
  return 10;
}

int16_t ImageUnitPixels() {
  if (CgaMode()) return 4;
  if (ModeIsOneOf({6, 11})) return 8;
  if (ModeIsOneOf({14, 16, 18})) return 2;
  return 1;
}

int16_t FallbackMode(int16_t mode) {
  if (OneOf(mode, {9, 12, 13, 19, 20})) return 4;
  if (OneOf(mode, {11, 17, 18})) return 16;
  if (OneOf(mode, {14, 15, 16})) return 6;
  return mode;
}

bool WideSvgaMode() {
  return ModeState.VideoMode > kWidestVgaMode;
}

}  // namespace kelpy
