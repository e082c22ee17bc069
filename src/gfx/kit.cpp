#include "gfx/kit.h"

#include <algorithm>
#include <cstdint>

namespace kelpy::gfx {
namespace {

// Sizes, colours and pages as the adapters had them; pixel aspects make each mode fill a 4:3 picture.
constexpr ModeInfo kModes[] = {
    {.mode = 3, .width = 640, .height = 400, .colours = 16, .pages = 1, .pixel_aspect = 1.2, .text = true},
    {.mode = 7, .width = 640, .height = 400, .colours = 2, .pages = 1, .pixel_aspect = 1.2, .text = true},
    {.mode = 4,
     .width = 320,
     .height = 200,
     .colours = 4,
     .pages = 1,
     .char_height = 8,
     .pixels_per_unit = 4,
     .pixel_aspect = 1.2},
    {.mode = 6,
     .width = 640,
     .height = 200,
     .colours = 2,
     .pages = 1,
     .char_height = 8,
     .pixels_per_unit = 8,
     .pixel_aspect = 2.4},
    {.mode = 11,
     .width = 720,
     .height = 348,
     .colours = 2,
     .pages = 2,
     .char_width = 9,
     .char_height = 8,
     .pixels_per_unit = 8,
     .pixel_aspect = 1.5517},
    {.mode = 14,
     .width = 640,
     .height = 200,
     .colours = 16,
     .pages = 4,
     .char_height = 8,
     .pixels_per_unit = 2,
     .pixel_aspect = 2.4},
    {.mode = 16,
     .width = 640,
     .height = 350,
     .colours = 16,
     .pages = 2,
     .char_height = 14,
     .pixels_per_unit = 2,
     .pixel_aspect = 1.3714},
    {.mode = 18,
     .width = 640,
     .height = 480,
     .colours = 16,
     .pages = 1,
     .char_height = 16,
     .pixels_per_unit = 2,
     .pixel_aspect = 1.0,
     .dacs = true},
    {.mode = 20,
     .width = 320,
     .height = 200,
     .colours = 256,
     .pages = 1,
     .char_height = 8,
     .pixel_aspect = 1.2,
     .dacs = true},
    {.mode = 23,
     .width = 320,
     .height = 480,
     .colours = 256,
     .pages = 1,
     .char_height = 12,
     .pixel_aspect = 0.5,
     .dacs = true},
    {.mode = 25,
     .width = 640,
     .height = 480,
     .colours = 256,
     .pages = 2,
     .char_height = 16,
     .pixel_aspect = 1.0,
     .dacs = true},
};

Kit MakeStartKit() {
  Kit kit;
  kit.info = FindMode(3);
  kit.pages.assign(1, std::vector<uint8_t>(static_cast<size_t>(kit.info->width) * kit.info->height, 0));
  return kit;
}

bool OnScreen(const ModeInfo& info, int x, int y) {
  return x >= 0 && y >= 0 && x < info.width && y < info.height;
}

}  // namespace

const ModeInfo* FindMode(int mode) {
  const auto found = std::find_if(std::begin(kModes), std::end(kModes),
                                  [mode](const ModeInfo& info) { return info.mode == mode; });
  return found == std::end(kModes) ? nullptr : found;
}

Kit& State() {
  static Kit kit = MakeStartKit();
  return kit;
}

void EnterMode(const ModeInfo& info) {
  Kit& kit = State();
  kit.info = &info;
  // The pages keep their memory from mode to mode, so a mode change costs a clear, not fresh pages.
  kit.pages.resize(info.pages);
  for (std::vector<uint8_t>& page : kit.pages) page.assign(static_cast<size_t>(info.width) * info.height, 0);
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

std::vector<uint8_t>& ActivePage() {
  Kit& kit = State();
  ++kit.serial;
  return kit.pages[kit.active_page];
}

void MarkChanged() {
  ++State().serial;
}

PageView WritePage() {
  const ModeInfo& info = *State().info;
  if (info.text) return {};
  return {.pixels = ActivePage().data(),
          .width = info.width,
          .height = info.height,
          .mask = static_cast<uint8_t>(info.colours - 1)};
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

uint8_t StoreColour(int colour) {
  return static_cast<uint8_t>(colour & (State().info->colours - 1));
}

void FillRect(int x1, int x2, int y1, int y2, uint8_t colour) {
  const ModeInfo& info = *State().info;
  if (info.text) return;
  const int left = std::max(std::min(x1, x2), 0), right = std::min(std::max(x1, x2), info.width - 1);
  const int top = std::max(std::min(y1, y2), 0), bottom = std::min(std::max(y1, y2), info.height - 1);
  if (left > right || top > bottom) return;
  std::vector<uint8_t>& page = ActivePage();
  for (int y = top; y <= bottom; ++y) {
    uint8_t* row = page.data() + static_cast<size_t>(y) * info.width;
    std::fill(row + left, row + right + 1, colour);
  }
}

}  // namespace kelpy::gfx
