// The substitution of scrambled screen and Live Text files, one stored byte at a time. CR and LF stand
// for themselves; ScrambleByte is undone by UnscrambleByte for every byte but NUL, which the scrambled
// form cannot carry, and never yields CR, LF or Ctrl-Z for another byte.
#pragma once

#include <cstdint>

namespace kelpy {

uint8_t UnscrambleByte(uint8_t stored);
uint8_t ScrambleByte(uint8_t plain);
// The two bytes a scrambled file begins with.
inline constexpr uint8_t kScrambleMarker[2] = {0xD1, 0xD3};

}  // namespace kelpy
