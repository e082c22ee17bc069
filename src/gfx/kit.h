// The kit's own state, shared by its parts (primitives, pictures, the fonts add-on). Nothing outside
// src/gfx includes this file.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/modes.h"
#include "gfx/page.h"

namespace kelpy::gfx {

struct Kit {
  const ModeInfo* info = nullptr;
  Display display = Display::Svga;
  std::vector<Page> pages;  // each width * height colour indices
  int active_page = 0;
  int x = 0, y = 0;
  int colour = 0;
  int justify_h = -1, justify_v = -1;
  int box_rows = 1, box_columns = 1;
  std::array<uint8_t, 16> palette = {};               // 6-bit EGA register values
  std::array<std::array<uint8_t, 3>, 256> dacs = {};  // 6-bit red, green, blue
  int cga_palette = 1, cga_background = 0;            // mode 4
  bool mouse_shown = false;
  // The colour each index shows, kept until the palette, the DACs or the mode change.
  std::array<uint32_t, 256> shown = {};
  bool shown_current = false;
  // Moves on whenever what the display shows may have changed (pixels, colours, the mode), so the
  // host shows and records a frame only when it is new.
  uint64_t serial = 0;
};

// The kit as it starts: mode 3, one blank page.
Kit MakeStartKit();
// Inline, for the primitives ask for it often. Never destroyed: its pages go with the process rather
// than each back to the system at the exit.
inline Kit& State() {
  static Kit& kit = *new Kit(MakeStartKit());
  return kit;
}

// The modes a display offers (GfxSetMode and GfxTestMode accept only these).
bool Offered(Display display, int mode);
// Puts the kit into `info`'s mode: blank pages, the mode's default colours and the drawing state reset.
void EnterMode(const ModeInfo& info);
// Palette registers, DACs and the CGA palette as a mode change leaves them.
void ResetColours();
// Whether the current mode has pixels at all (the text modes draw nothing).
bool Drawable();
// The active page, width * height colour indices row by row, taken for writing.
Page& ActivePage();
// What the display shows may have changed.
void MarkChanged();
// The active page all 0, cleared only when it is not so already.
void ClearActivePage();
// The active page as one primitive writes it: taken once per primitive (which counts as a change), so
// the pixel loops need no state lookup; one that waits between writes marks each step changed. In the
// text modes it has no pixels and counts no change.
struct PageView {
  uint8_t* pixels = nullptr;
  int width = 0, height = 0;
  uint8_t mask = 0;  // the colour bits the mode stores

  bool Inside(int64_t x, int64_t y) const {
    return static_cast<uint64_t>(x) < static_cast<uint64_t>(width) &&
           static_cast<uint64_t>(y) < static_cast<uint64_t>(height);
  }
  uint8_t* Row(int64_t y) const { return pixels + y * width; }
  void Put(int64_t x, int64_t y, uint8_t colour) const {
    if (Inside(x, y)) pixels[y * width + x] = colour;
  }
};
PageView WritePage();
// The same for a primitive that writes only rows `top` to `bottom` of it (clipped to the screen).
PageView WriteRows(int64_t top, int64_t bottom);
// Fills the rectangle (corners inclusive, in either order) clipped to the screen.
void FillRect(int x1, int x2, int y1, int y2, uint8_t colour);

// The active page; writes outside the screen are dropped, reads outside it give 0.
void PutPixel(int x, int y, int colour);
int GetPixel(int x, int y);
// The colour index as the mode can store it (its low bits: 1 bit, 2 bits, 4 bits or 8 bits).
uint8_t StoreColour(int colour);
// The colour that index `index` shows now, as 8-bit-per-component 0xRRGGBB.
uint32_t ShownRgb(int index);
// The same for every index the mode has (the rest 0).
const std::array<uint32_t, 256>& ShownColours();
// The palette registers, DACs or CGA palette changed: what they show is made anew when next asked.
void ColoursChanged();
// The index of the current palette that shows the colour nearest to 0xRRGGBB.
int NearestIndex(uint32_t rgb);

}  // namespace kelpy::gfx
