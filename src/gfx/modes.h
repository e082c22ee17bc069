// The kit's video modes as the adapters had them: size, colours, pages, character cell, the width unit of
// image blocks. The facts about a mode are asked here; what the player makes of them is ui's
// (ui/mode_traits.h).
#pragma once

#include <cstddef>

namespace kelpy::gfx {

struct ModeInfo {
  int mode = 3;
  int width = 640;
  int height = 400;
  int colours = 16;  // 2, 4, 16 or 256
  int pages = 1;     // pages the adapter has in this mode
  int char_width = 8;
  int char_height = 16;
  int pixels_per_unit = 1;  // image block width unit
  double pixel_aspect = 1.0;
  bool text = false;
  bool dacs = false;  // colours come through the DACs (modes 18 and the 256-colour modes)
};

// Colours come through the 16 palette registers (the EGA graphics modes).
inline bool PaletteRegisters(const ModeInfo& info) {
  return info.colours == 16 && !info.dacs && !info.text;
}

// nullptr for a mode the kit does not know.
const ModeInfo* FindMode(int mode);
// The pixels of the largest page of any mode.
std::size_t LargestPage();

}  // namespace kelpy::gfx
