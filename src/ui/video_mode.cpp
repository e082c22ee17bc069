// Choosing the video mode, with the fallbacks for displays that lack it, and everything the
// interface derives from the mode.
#include "ui/video_mode.h"

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/input.h"
#include "ui/mode_traits.h"

namespace kelpy {

namespace {

constexpr int16_t kNoChange = 40;
constexpr int16_t kKeepDisplayMode = -1;

bool Offered(int16_t mode) {
  return GfxTestMode(mode, 0) >= 1;
}

void SetModeMetrics() {
  SetUiColours();
  ModeState.UiLineHeight = ModeLineHeight();
  ModeState.NarrowMode = ModeIsNarrow();
  if (CgaMode()) GfxSetPalette(0, 1);
  ModeState.ScreenCentreX = static_cast<int16_t>(GfxMaxX() / 2);
  ModeState.ScreenCentreY = static_cast<int16_t>(GfxMaxY() / 2);
  Pointer.PointerX = ModeState.ScreenCentreX;
  Pointer.PointerY = ModeState.ScreenCentreY;
}

void KeepPalette() {
  if (PaletteRegisterMode())
    ModeState.SavedPalette = kStandardPalette;
  else if (DacMode())
    GfxGetDacs(0, DacCount(), ModeState.SavedDacs.data());
}

void SetMode(int16_t mode) {
  MouseRelease();
  GfxSetMode(mode);
  ModeState.VideoMode = static_cast<uint8_t>(GfxGetMode());
  Pointer.MouseButtons = static_cast<int16_t>(MouseInit());
  SetModeMetrics();
  KeepPalette();
  GfxSetColor(15);
  ScriptColour = 15;
}

}  // namespace

bool SelectVideoMode(int16_t mode) {
  ModeState.StatusCode = kStatusDone;
  if (mode == kNoChange) return true;
  if (mode > 23 || (mode == kKeepDisplayMode && GfxGetMode() > 23)) {
    ModeState.StatusCode = static_cast<int16_t>(GfxSvgaInit(1));
    if (ModeState.StatusCode < 1) {
      ModeState.StatusCode = kStatusNoSvga;
      return false;
    }
  }
  // The monochrome adapter can only go back to text.
  if (ModeState.VideoMode == kHerculesMode && mode != 7 && mode != kColourTextMode) {
    ModeState.StatusCode = kStatusHerculesRefused;
    return false;
  }
  ModeState.StatusCode = kStatusDone;
  bool result = true;
  HidePointer();
  if (mode == ModeState.VideoMode) {
    SetUiColours();
    return true;
  }
  if (mode == 3 && !Offered(3)) mode = 7;
  if (mode >= 0 && !Offered(mode)) {
    result = mode == 14;
    ModeState.StatusCode = kStatusModeMissing;
    mode = FallbackMode(mode);
  }
  if (mode == 16 && !Offered(16)) mode = 6;
  if (mode >= 0 && !Offered(mode)) {
    Presentation.SearchStopped = true;
    ModeState.StatusCode = kStatusModeMissing;
    return false;
  }
  SetMode(mode);
  return result;
}

// Codes 0 to 9 name the modes a screen may ask for; 40 is "no change" and stays 40. Other codes are
// passed on as kit modes, so SelectVideoMode falls back or refuses them like any mode the display lacks.
uint8_t ScriptModeToVideoMode(uint8_t code) {
  constexpr std::array<uint8_t, 10> kScriptModes = {14, 6, 4, 14, 16, 11, 18, 20, 23, 25};
  return code < kScriptModes.size() ? kScriptModes[code] : code;
}

void SetUiColours() {
  if (MonochromeInterface()) {
    UiColours = {.FaceColour = 15, .MenuTextColour = 0, .TextColour = 0, .FrameColour = 0, .ShadowColour = 0};
    ModeState.FewColours = true;
  } else if (CgaMode()) {
    UiColours = {.FaceColour = 2, .MenuTextColour = 3, .TextColour = 0, .FrameColour = 3, .ShadowColour = 0};
    ModeState.FewColours = true;
  } else {
    UiColours = {.FaceColour = 3, .MenuTextColour = 10, .TextColour = 0, .FrameColour = 0, .ShadowColour = 0};
    ModeState.FewColours = false;
  }
}

void RestorePalette() {
  if (PaletteRegisterMode())
    GfxSetPalettes(ModeState.SavedPalette.data());
  else if (DacMode())
    GfxSetDacs(0, DacCount(), ModeState.SavedDacs.data());
}

// Widths of image blocks go to the kit in its units: bytes per row in the planar and packed modes.
int16_t ImageRowBytes(int16_t width) {
  return static_cast<int16_t>(width / ImageUnitPixels());
}

void InitInteraction() {
  ModeState = {};
  UiColours = {};
}

bool SelectStartMode() {
  return SelectVideoMode(kEgaMode) || SelectVideoMode(kCgaMode) || SelectVideoMode(kHerculesMode);
}

}  // namespace kelpy
