// The substitution of scrambled screen and Live Text files.
//
// A plain character is stored as its code plus kOffset, modulo 256. Three stored bytes would then be
// CR, LF or Ctrl-Z, which must never stand inside a scrambled line: CR and LF are the line ends that
// the readers find on the stored bytes, and Ctrl-Z ends a text file for DOS tools. The plain characters
// that would land there ('Y', '\' and 'i' with this offset) are stored instead in the three slots
// that the plain characters NUL, LF and CR leave free: LF and CR are never part of a line (they are
// stored as themselves, as line ends), and NUL is the one character the scrambled form gives up.
// So unscrambling subtracts the offset, and the three results NUL, LF and CR are the special values
// that stand for those three plain characters.
//
// With this offset the marker bytes 0xD1 0xD3 unscramble to a space and a double quote, so a marker
// that stands on a line of its own is a comment line of the screen script.
#include "common/scramble.h"

#include <array>

namespace kelpy {

namespace {

constexpr uint8_t kOffset = 0xB1;
constexpr uint8_t kCR = 13;
constexpr uint8_t kLF = 10;
constexpr uint8_t kCtrlZ = 26;

struct Substitute {
  uint8_t special;  // the result of subtracting the offset
  uint8_t plain;    // the character it stands for
};
constexpr std::array<Substitute, 3> kSubstitutes = {{
    {0, static_cast<uint8_t>(kCtrlZ - kOffset)},
    {kLF, static_cast<uint8_t>(kLF - kOffset)},
    {kCR, static_cast<uint8_t>(kCR - kOffset)},
}};

}  // namespace

uint8_t UnscrambleChar(uint8_t stored) {
  if (stored == kCR || stored == kLF) return stored;
  const auto shifted = static_cast<uint8_t>(stored - kOffset);
  for (const Substitute& s : kSubstitutes)
    if (shifted == s.special) return s.plain;
  return shifted;
}

uint8_t ScrambleByte(uint8_t plain) {
  if (plain == kCR || plain == kLF) return plain;
  for (const Substitute& s : kSubstitutes)
    if (plain == s.plain) return static_cast<uint8_t>(s.special + kOffset);
  return static_cast<uint8_t>(plain + kOffset);
}

std::string Scrambled(std::string_view plain) {
  std::string stored(reinterpret_cast<const char*>(kScrambleMarker), kScrambleMarkerSize);
  for (char c : plain) stored.push_back(static_cast<char>(ScrambleByte(static_cast<uint8_t>(c))));
  return stored;
}

}  // namespace kelpy
