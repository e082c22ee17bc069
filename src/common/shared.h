// Program-wide flags and values that several modules read and set, and the small helpers that every
// module uses for the system's strings and numbers.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

// Start-up's and shutdown's, set by the screen script.
struct StartupRec {
  bool SuppressBanner = false;  // no exit banner
  bool SkipFinalWait = false;   // single-screen mode ends without its final wait
};
inline StartupRec Startup;

// The presentation loop's and the screen search's: what a screen asks of them, and what they tell it.
inline constexpr std::size_t kScreenNameMax = 60;
struct PresentationRec {
  bool ChainRequested = false;  // the screen asks for CurrentScreenName next
  bool SkipErase = false;       // the next screen starts on this picture and palette
  bool AutoModeActive = false;
  bool SearchStopped = false;
  std::string CurrentScreenName;  // at most 60 characters
};
inline PresentationRec Presentation;

// The shared text buffer: typed text, the start-up argument, font names and program lines.
inline std::string InputText;  // at most 80 characters
inline constexpr std::size_t kInputTextMax = 80;

// The drawing colour chosen by the screen script; interface drawing goes back to it.
inline int16_t ScriptColour = 15;

struct HotSpot {
  int16_t x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  std::string Target;  // at most 18 characters
};
inline constexpr std::size_t kHotSpotMax = 30;
inline constexpr std::size_t kHotSpotTargetMax = 18;
struct HotSpotList {
  std::array<HotSpot, kHotSpotMax> entries;
  std::size_t count = 0;
};
inline HotSpotList HotSpotTable;

// The start-up state of all of the above: no banner asked off, no screen named, no text, colour 15,
// no hot spots.
void InitProgramFlags();

// `text` cut to at most `max` characters.
std::string Cut(std::string_view text, std::size_t max);

// The system's one rule for text read as a number: leading blanks, an optional sign, then decimal
// digits or "$" and hexadecimal digits, and nothing after the last digit. False when unreadable or
// outside 32 bits.
bool ReadInteger(std::string_view text, int32_t& value);

}  // namespace kelpy
