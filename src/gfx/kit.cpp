/*
 * Keeps the state of the graphics kit and gives the drawing code its way into the pages. EnterMode
 * sets up the pages and resets the drawing state; the other functions read the current mode from
 * State() on each call. Writers go through ActivePage, which raises the serial to mark the picture
 * as changed, while GetPixel reads the page directly and leaves the serial alone. In text modes
 * pixels are neither written nor read. PutPixel and FillRect clip to the screen.
 */
#include "gfx/kit.h"

#include <algorithm>
#include <cstdint>

namespace kelpy::gfx {
namespace {

bool OnScreen(const ModeInfo& info, int x, int y) {
  return x >= 0 && y >= 0 && x < info.width && y < info.height;
}

}  // namespace

// The page is sized from the mode, so info has to be set before it is blanked.
Kit MakeStartKit() {
  Kit kit;
  kit.info = FindMode(3);
  kit.pages.emplace_back();
  kit.pages[0].Blank(static_cast<size_t>(kit.info->width) * kit.info->height);
  return kit;
}

// Keeps a pointer to info, which therefore has to outlive its use as the current mode.
void EnterMode(const ModeInfo& info) {
  Kit& kit = State();
  kit.info = &info;
  // The pages keep their memory from mode to mode, so a mode change costs a clear of what was drawn,
  // not fresh pages.
  const auto size = static_cast<size_t>(info.width) * info.height;
  kit.pages.resize(info.pages);
  for (Page& page : kit.pages) page.Blank(size);
  kit.active_page = 0;
  kit.x = kit.y = 0;
  kit.colour = 0;
  kit.justify_h = kit.justify_v = -1;
  kit.box_rows = kit.box_columns = 1;
  ResetColours();
  MarkChanged();
}

bool Drawable() {
  return !State().info->text;
}

// Counts as a change as soon as it is called, whether or not a pixel is written. Call it only
// after the checks that may end a drawing early.
Page& ActivePage() {
  Kit& kit = State();
  ++kit.serial;
  return kit.pages[kit.active_page];
}

void MarkChanged() {
  ++State().serial;
}

void ClearActivePage() {
  Kit& kit = State();
  // Takes the page directly, since ActivePage and MarkChanged together would raise the serial
  // twice.
  Page& page = kit.pages[kit.active_page];
  page.Blank(page.Size());
  MarkChanged();
}

namespace {

PageView ViewOf(uint8_t* pixels, const ModeInfo& info) {
  return {.pixels = pixels,
          .width = info.width,
          .height = info.height,
          .mask = static_cast<uint8_t>(info.colours - 1)};
}

}  // namespace

PageView WritePage() {
  const ModeInfo& info = *State().info;
  if (info.text) return {};
  return ViewOf(ActivePage().data(), info);
}

// Like WritePage, but announces only rows top to bottom, bottom included, as about to be written.
// On a 320 x 200 screen, rows -5 to 4 become bytes 0 to 1600, the end excluded. The view still
// counts its rows from the top of the page.
PageView WriteRows(int64_t top, int64_t bottom) {
  const ModeInfo& info = *State().info;
  if (info.text) return {};
  const auto width = static_cast<std::size_t>(info.width);
  const auto first = static_cast<std::size_t>(std::max<int64_t>(top, 0));
  const auto end = static_cast<std::size_t>(std::clamp<int64_t>(bottom + 1, 0, info.height));
  return ViewOf(ActivePage().Writing(first * width, end * width), info);
}

void PutPixel(int x, int y, int colour) {
  const ModeInfo& info = *State().info;
  if (info.text || !OnScreen(info, x, y)) return;
  ActivePage()[static_cast<size_t>(y) * info.width + x] = StoreColour(colour);
}

int GetPixel(int x, int y) {
  const ModeInfo& info = *State().info;
  if (info.text || !OnScreen(info, x, y)) return 0;
  const Kit& kit = State();
  return kit.pages[kit.active_page][static_cast<size_t>(y) * info.width + x];
}

// Keeps the low bits that the mode can store: with 16 colours, 18 becomes 2 and -1 becomes 15.
uint8_t StoreColour(int colour) {
  return static_cast<uint8_t>(colour & (State().info->colours - 1));
}

// Takes the corners in either order, bounds inclusive, and clips them to the screen. The colour is
// stored as given, so the caller reduces it to the mode's range first.
void FillRect(int x1, int x2, int y1, int y2, uint8_t colour) {
  const ModeInfo& info = *State().info;
  if (info.text) return;
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), info.width - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), info.height - 1);
  // Nothing is left after clipping, so it returns before ActivePage would count a change.
  if (left > right || top > bottom) return;
  const auto width = static_cast<size_t>(info.width);
  uint8_t* const pixels = ActivePage().Writing(top * width, (bottom + 1) * width);
  for (int y = top; y <= bottom; ++y) {
    uint8_t* row = pixels + y * width;
    std::fill(row + left, row + right + 1, colour);
  }
}

}  // namespace kelpy::gfx
