// The dispatcher of the screen script: one line read and its command carried out.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kelpy {

inline uint8_t LineThickness = 1;
inline std::array<int16_t, 8> NumberFields = {};

void ExecuteNextLine(std::string_view search_phrase);

// A duration field as the script waits it: unsigned 16-bit milliseconds.
void WaitField(int16_t field);

}  // namespace kelpy
