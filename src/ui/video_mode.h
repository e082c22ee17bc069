// Choosing and setting the video mode with its fallbacks, and what follows from the mode: interface
// colours, line height, narrow screens, the screen centre, the palette kept for restoring.
#pragma once

#include <array>
#include <cstdint>

namespace kelpy {

inline uint8_t VideoMode = 3;
inline uint8_t UiLineHeight = 10;
inline bool NarrowMode = false;
inline bool FewColours = false;
inline int16_t ScreenCentreX = 0;
inline int16_t ScreenCentreY = 0;

// UiColours.
inline uint8_t FaceColour = 3;
inline uint8_t MenuTextColour = 10;
inline uint8_t TextColour = 0;
inline uint8_t FrameColour = 0;
inline uint8_t ShadowColour = 0;

inline std::array<int16_t, 16> SavedPalette = {};
inline std::array<uint8_t, 768> SavedDacs = {};
// StatusCode after SelectVideoMode.
inline constexpr int16_t kStatusDone = 0;
inline constexpr int16_t kStatusModeMissing = 1;       // the display lacks the mode
inline constexpr int16_t kStatusHerculesRefused = 11;  // the monochrome adapter goes back to text only
inline constexpr int16_t kStatusNoSvga = 88;
inline int16_t StatusCode = kStatusDone;

bool SelectVideoMode(int16_t mode);
// The start-up choice: the EGA mode, else the CGA mode, else the Hercules mode. False when none is set.
bool SelectStartMode();
uint8_t ScriptModeToVideoMode(uint8_t code);
void SetUiColours();
void RestorePalette();
int16_t ImageRowBytes(int16_t width);
void InitInteraction();

}  // namespace kelpy
