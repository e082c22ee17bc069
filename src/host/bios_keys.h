// The codes of the keyboard buffer, as the BIOS gave them: an ordinary key is its character (CP437),
// an extended key is 0 followed by its scan code.
#pragma once

#include <cstdint>

namespace kelpy {

inline constexpr uint8_t kNoKey = 255;  // what reading an empty buffer gives
inline constexpr uint8_t kExtendedPrefix = 0;

inline constexpr uint8_t kBackspace = 8;
inline constexpr uint8_t kTab = 9;
inline constexpr uint8_t kEnter = 13;
inline constexpr uint8_t kEscape = 27;
inline constexpr uint8_t kSpace = 32;

// Scan codes of the extended keys; F1 to F10 are consecutive.
inline constexpr uint8_t kScanF1 = 59;
inline constexpr uint8_t kScanF10 = 68;
inline constexpr uint8_t kScanHome = 71;
inline constexpr uint8_t kScanUp = 72;
inline constexpr uint8_t kScanPgUp = 73;
inline constexpr uint8_t kScanLeft = 75;
inline constexpr uint8_t kScanRight = 77;
inline constexpr uint8_t kScanEnd = 79;
inline constexpr uint8_t kScanDown = 80;
inline constexpr uint8_t kScanPgDn = 81;
inline constexpr uint8_t kScanIns = 82;
inline constexpr uint8_t kScanDel = 83;

}  // namespace kelpy
