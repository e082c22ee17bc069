// The status bar: one line of interface text across the top, over a saved band of the screen.
#include "ui/status_bar.h"

#include <algorithm>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/draw_state.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr std::size_t kStatusTextMax = 255;

struct Band {
  std::vector<uint8_t> buffer;
  int16_t units = 0;
  int16_t height = 0;
};

Band StatusBand;
DrawState StatusDrawState;

// The bar's face is rows 0 to UiLineHeight; its text, drawn from row 1, reaches row GfxTextHeight(),
// below the face where the font's cell is taller than the interface line (mode 23: 16 rows in lines 12
// apart). The band saved and put back covers both, so no descender is left behind when the bar goes.
int BandBottom() {
  return std::max<int>(UiLineHeight, GfxTextHeight());
}

void SaveBand() {
  StatusBand.height = static_cast<int16_t>(BandBottom() + 1);
  StatusBand.units = ImageRowBytes(static_cast<int16_t>(GfxMaxX() + 1));
  StatusBand.buffer.assign(GfxImageSize(GfxMaxX() + 1, StatusBand.height), 0);
  GfxMove(0, StatusBand.height - 1);
  GfxGetImage(StatusBand.buffer, StatusBand.units, StatusBand.height);
  StatusBandSaved = true;
}

void DrawBar(std::string_view text) {
  SaveDrawState(StatusDrawState);
  GfxSetColor(FaceColour);
  GfxRect(0, GfxMaxX(), 0, UiLineHeight);
  GfxSetColor(TextColour);
  SetTextJustify(-1, 1);
  GfxMove(4, 1);
  GfxText(text, static_cast<int>(text.size()));
  RestoreDrawState(StatusDrawState);
}

}  // namespace

// A bar already up is taken away first, so the band saved is always the real screen.
void ShowStatusBar(std::string_view text) {
  if (!StatusBarEnabled) return;
  RestoreStatusBar();
  if (!StatusBandSaved) SaveBand();
  DrawBar(text.substr(0, kStatusTextMax));
}

void RestoreStatusBar() {
  if (!StatusBandSaved) return;
  GfxMove(0, StatusBand.height - 1);
  GfxPutImage(StatusBand.buffer, StatusBand.units, StatusBand.height);
  DiscardStatusBar();
}

void DiscardStatusBar() {
  if (!StatusBandSaved) return;
  StatusBand.buffer = {};
  StatusBandSaved = false;
}

}  // namespace kelpy
