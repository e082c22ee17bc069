/*
 * Resets the program-wide state, cuts strings and reads numbers. ReadInteger gathers the digits as
 * a 64-bit magnitude and applies the sign last, so that -2147483648, whose magnitude is beyond the
 * largest int32_t, still gets through. The caller's value is written only on success.
 */
#include "common/shared.h"

#include <cstdint>

namespace kelpy {

void InitProgramFlags() {
  Startup = {};
  Presentation = {};
  InputText.clear();
  ScriptColour = 15;
  HotSpotTable = {};
}

std::string Cut(std::string_view text, std::size_t max) {
  return std::string(text.substr(0, max));
}

namespace {

int DigitValue(char c, bool hex) {
  if (c >= '0' && c <= '9') return c - '0';
  if (!hex) return -1;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

bool ReadInteger(std::string_view text, int32_t& value) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  const bool hex = i < text.size() && text[i] == '$';
  if (hex) ++i;
  if (i == text.size()) return false;
  const int64_t base = hex ? 16 : 10;
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const int digit = DigitValue(text[i], hex);
    if (digit < 0) return false;
    // Cannot overflow, since the magnitude is checked after each digit.
    magnitude = magnitude * base + digit;
    // Hexadecimal text may spell the full 32-bit pattern, as "$FFFFFFFF" for -1.
    if (magnitude > (hex ? int64_t{0xFFFFFFFF} : int64_t{0x80000000})) return false;
  }
  // "$80000000" gives 2147483648 and turns into -2147483648; with a minus sign in front it becomes
  // 2147483648 again and is refused below.
  if (hex && magnitude > INT32_MAX) magnitude -= int64_t{1} << 32;
  const int64_t signed_value = negative ? -magnitude : magnitude;
  if (signed_value > INT32_MAX || signed_value < INT32_MIN) return false;
  value = static_cast<int32_t>(signed_value);
  return true;
}

}  // namespace kelpy
