// The scrambled form of screen and Live Text files: a two-byte marker at the start of the file, then a
// substitution of every stored byte.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

namespace kelpy {

inline constexpr std::size_t kScrambleMarkerSize = 2;
inline constexpr uint8_t kScrambleMarker[kScrambleMarkerSize] = {0xD1, 0xD3};

// True when the first `size` bytes at `bytes` begin with the marker.
inline bool StartsWithScrambleMarker(const void* bytes, std::size_t size) {
  return size >= kScrambleMarkerSize && std::memcmp(bytes, kScrambleMarker, kScrambleMarkerSize) == 0;
}

// CR and LF stand for themselves; ScrambleByte is undone by UnscrambleChar for every byte but NUL, which
// the scrambled form cannot carry, and never yields CR, LF or Ctrl-Z for another byte.
uint8_t UnscrambleChar(uint8_t stored);
uint8_t ScrambleByte(uint8_t plain);

// The marker, then every byte of `plain` through ScrambleByte.
std::string Scrambled(std::string_view plain);

}  // namespace kelpy
