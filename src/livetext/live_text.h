// The Live Text viewer: a text file shown line by line in a rectangle of the screen, scrolled by keys,
// the mouse or AutoScroll, searched and printed.
#pragma once

#include <cstdint>
#include <string_view>

namespace kelpy {

// Returns when the user ends the viewer (Esc or the right button), or by itself at the end of the
// text in the automatic demonstration mode. An empty or unopenable file shows nothing.
void LiveText(int16_t x1, int16_t y1, int16_t x2, int16_t y2, std::string_view file_name,
              std::string_view search_text, uint8_t speed);

}  // namespace kelpy
