// Choosing and setting the video mode with its fallbacks, and what follows from the mode: interface
// colours, line height, narrow screens, the screen centre, the palette kept for restoring.
#pragma once

#include <array>
#include <cstdint>

namespace kelpy {

// StatusCode after SelectVideoMode.
inline constexpr int16_t kStatusDone = 0;
inline constexpr int16_t kStatusModeMissing = 1;       // the display lacks the mode
inline constexpr int16_t kStatusHerculesRefused = 11;  // the monochrome adapter goes back to text only
inline constexpr int16_t kStatusNoSvga = 88;

// The mode in use and what follows from it, with the palette kept for restoring.
struct ModeStateRec {
  uint8_t VideoMode = 3;
  uint8_t UiLineHeight = 10;
  bool NarrowMode = false;
  bool FewColours = false;
  int16_t ScreenCentreX = 0;
  int16_t ScreenCentreY = 0;
  std::array<int16_t, 16> SavedPalette = {};
  std::array<uint8_t, 768> SavedDacs = {};
  int16_t StatusCode = kStatusDone;
};
inline ModeStateRec ModeState;

// The interface's colours: the mode's defaults, or what the screen script set since.
struct UiColoursRec {
  uint8_t FaceColour = 3;
  uint8_t MenuTextColour = 10;
  uint8_t TextColour = 0;
  uint8_t FrameColour = 0;
  uint8_t ShadowColour = 0;
};
inline UiColoursRec UiColours;

bool SelectVideoMode(int16_t mode);
// The start-up choice: the EGA mode, else the CGA mode, else the Hercules mode. False when none is set.
bool SelectStartMode();
uint8_t ScriptModeToVideoMode(uint8_t code);
void SetUiColours();
void RestorePalette();
int16_t ImageRowBytes(int16_t width);
// The start-up state: text mode 3 recorded, nothing kept, the colours of a mode with 16.
void InitInteraction();

}  // namespace kelpy
