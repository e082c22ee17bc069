/*
 * Answers questions about the mode recorded in VideoMode, looked up afresh rather than cached, so
 * the new mode must be stored there before a caller asks about it. Some answers are read from the
 * kit's record through Facts, others from mode numbers listed here. FallbackMode instead takes its
 * mode as an argument, so it can be asked before any switch.
 */
#include "ui/mode_traits.h"

#include <algorithm>
#include <initializer_list>

#include "gfx/modes.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kWidestVgaMode = 23;

bool OneOf(int mode, std::initializer_list<int> modes) {
  return std::find(modes.begin(), modes.end(), mode) != modes.end();
}

bool ModeIsOneOf(std::initializer_list<int> modes) {
  return OneOf(VideoMode, modes);
}

// The kit's facts about the current mode; a mode the kit does not know has none of its traits.
const gfx::ModeInfo kUnknownMode{.mode = -1, .colours = 0, .char_width = 8, .pixels_per_unit = 1};

// Callers need no null check, and the unit of 1 in kUnknownMode keeps ImageRowBytes from dividing
// by zero.
const gfx::ModeInfo& Facts() {
  const gfx::ModeInfo* info = gfx::FindMode(VideoMode);
  return info ? *info : kUnknownMode;
}

}  // namespace

int ModeColours() {
  return Facts().colours;
}

bool TwoColourMode() {
  return Facts().colours == 2 && !Facts().text;
}

bool MonochromeInterface() {
  return Facts().colours == 2;
}

bool DacMode() {
  return Facts().dacs;
}

int DacCount() {
  return Facts().dacs ? Facts().colours : 256;
}

bool PaletteRegisterMode() {
  return gfx::PaletteRegisters(Facts());
}

bool DoubleBufferedMode() {
  return ModeIsOneOf({11, 14, 16, 19});
}

bool NinePixelCharacters() {
  return RomCharacterWidth() == 9;
}

int RomCharacterWidth() {
  return Facts().char_width;
}

bool FadesAllowed() {
  return !ModeIsOneOf({4, 6, 11, 12, 14, 16});
}

bool TextMode() {
  return Facts().text;
}

bool CgaMode() {
  return Facts().colours == 4;
}

bool ModeIsNarrow() {
  return ModeIsOneOf({4, 12, 13, 19, 20, 21, 22, 23});
}

uint8_t ModeLineHeight() {
  if (ModeIsOneOf({15, 16, 24})) return 15;
  if (ModeIsOneOf({17, 18, 25, 26, 27, 28, 29})) return 18;
  if (VideoMode == 23) return 12;
  return 10;
}

int16_t ImageUnitPixels() {
  return static_cast<int16_t>(Facts().pixels_per_unit);
}

// Takes one step and does not ask whether the result is offered: 18 gives 16, and 16 gives 6. An
// unlisted mode such as 10 comes back unchanged, so the caller must test again.
int16_t FallbackMode(int16_t mode) {
  if (OneOf(mode, {9, 12, 13, 19, 20})) return 4;
  if (OneOf(mode, {11, 17, 18})) return 16;
  if (OneOf(mode, {14, 15, 16})) return 6;
  return mode;
}

bool WideSvgaMode() {
  return VideoMode > kWidestVgaMode;
}

}  // namespace kelpy
