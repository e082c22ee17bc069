// The scrambled form of screen and Live Text files: a two-byte marker at the start of the file, then a
// substitution of every stored byte.
#pragma once

#include <cstdint>

namespace kelpy {

inline constexpr uint8_t kScrambleMarker[2] = {0xD1, 0xD3};

// CR and LF stand for themselves; ScrambleByte is undone by UnscrambleByte for every byte but NUL, which
// the scrambled form cannot carry, and never yields CR, LF or Ctrl-Z for another byte.
uint8_t UnscrambleByte(uint8_t stored);
uint8_t ScrambleByte(uint8_t plain);

}  // namespace kelpy
