// What the current video mode is like, asked by name. The facts (colours, DACs or palette registers,
// character width, the image block unit, text or graphics) are the kit's mode table's (gfx/modes.h);
// what the player makes of the modes (double buffering, fades, narrow screens, line heights, fallbacks)
// is said here.
#pragma once

#include <cstdint>

namespace kelpy {

// The modes that start-up, shutdown and the program commands ask for by name.
inline constexpr int16_t kColourTextMode = 3;
inline constexpr int16_t kEgaMode = 16;  // 640 x 350, 16 colours
inline constexpr int16_t kCgaMode = 6;   // 640 x 200, 2 colours
inline constexpr int16_t kHerculesMode = 11;

// The colours the mode shows at once.
int ModeColours();
// Two colours: a script colour is black or white.
bool TwoColourMode();
// The interface draws in black and white: the two-colour modes and monochrome text.
bool MonochromeInterface();
// Colours come through the DACs; DacCount of them (16 in the 16-colour VGA mode, else 256).
bool DacMode();
int DacCount();
// Colours come through the 16 palette registers.
bool PaletteRegisterMode();
// The adapter has a second page to draw on out of sight.
bool DoubleBufferedMode();
// The ROM font is 9 pixels wide.
bool NinePixelCharacters();
int RomCharacterWidth();
// A fade to black may run: the DACs can darken the picture.
bool FadesAllowed();
bool TextMode();
// The four-colour CGA mode, with its own interface colours and palette.
bool CgaMode();
// The narrow screens, where the interface takes its short texts.
bool ModeIsNarrow();
// Pixels from one line of interface text to the next.
uint8_t ModeLineHeight();
// Pixels in one unit of an image block's width: bytes per row in the planar and packed modes.
int16_t ImageUnitPixels();
// The nearest mode of the older adapters for one the display does not offer.
int16_t FallbackMode(int16_t mode);
// The wide SVGA modes, which the keyboard pointer crosses two pixels at a step.
bool WideSvgaMode();

}  // namespace kelpy
