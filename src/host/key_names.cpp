#include "host/key_names.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <string>

namespace kelpy::host::detail {

namespace {

struct NamedKey {
  std::string_view name;
  std::vector<uint8_t> codes;
};

// Extended keys read as 0 followed by their scan code, as the BIOS gives them.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = {
      {"Enter", {13}},  {"Esc", {27}},     {"Backspace", {8}}, {"Tab", {9}},       {"Space", {32}},
      {"F1", {0, 59}},  {"F2", {0, 60}},   {"F3", {0, 61}},    {"F4", {0, 62}},    {"F5", {0, 63}},
      {"F6", {0, 64}},  {"F7", {0, 65}},   {"F8", {0, 66}},    {"F9", {0, 67}},    {"F10", {0, 68}},
      {"Up", {0, 72}},  {"Down", {0, 80}}, {"Left", {0, 75}},  {"Right", {0, 77}}, {"Home", {0, 71}},
      {"End", {0, 79}}, {"PgUp", {0, 73}}, {"PgDn", {0, 81}},  {"Ins", {0, 82}},   {"Del", {0, 83}},
  };
  return keys;
}

// Unicode code points of CP437 128..255.
constexpr std::array<char16_t, 128> kUpperHalf = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

std::string Lower(std::string_view text) {
  std::string lower(text);
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

// One UTF-8 sequence from `text` at `i`; nullopt (and one byte skipped) when it is broken.
std::optional<char32_t> NextCodePoint(std::string_view text, std::size_t& i) {
  const auto lead = static_cast<unsigned char>(text[i++]);
  if (lead < 0x80) return lead;
  int extra = 0;
  char32_t c = 0;
  if ((lead & 0xE0) == 0xC0) {
    extra = 1;
    c = lead & 0x1F;
  } else if ((lead & 0xF0) == 0xE0) {
    extra = 2;
    c = lead & 0x0F;
  } else if ((lead & 0xF8) == 0xF0) {
    extra = 3;
    c = lead & 0x07;
  } else {
    return std::nullopt;
  }
  if (text.size() - i < static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i]);
    if ((next & 0xC0) != 0x80) return std::nullopt;
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

std::optional<std::vector<uint8_t>> KeyCodes(std::string_view name) {
  if (name.size() == 1) {
    const auto code = static_cast<uint8_t>(name[0]);
    if (code == 0 || code >= 0x80) return std::nullopt;
    return std::vector<uint8_t>{code};
  }
  const std::string lower = Lower(name);
  for (const auto& key : NamedKeys())
    if (Lower(key.name) == lower) return key.codes;
  bool complete = false;
  auto codes = Cp437FromUtf8(name, complete);
  if (complete && codes.size() == 1) return codes;
  return std::nullopt;
}

std::string KeyNameList() {
  std::string names;
  for (const auto& key : NamedKeys()) names += (names.empty() ? "" : ", ") + std::string(key.name);
  return "a single character, or " + names;
}

std::optional<uint8_t> Cp437FromUnicode(char32_t c) {
  if (c == 0) return std::nullopt;
  if (c < 0x80) return static_cast<uint8_t>(c);
  if (c == 0x03B2) return 0xE1;  // beta, drawn like sharp s
  if (c == 0x03BC) return 0xE6;  // mu, the same glyph as micro
  const auto* found = std::find(kUpperHalf.begin(), kUpperHalf.end(), static_cast<char16_t>(c));
  if (c > 0xFFFF || found == kUpperHalf.end()) return std::nullopt;
  return static_cast<uint8_t>(0x80 + (found - kUpperHalf.begin()));
}

std::vector<uint8_t> Cp437FromUtf8(std::string_view text, bool& complete) {
  std::vector<uint8_t> codes;
  complete = true;
  std::size_t i = 0;
  while (i < text.size()) {
    const auto c = NextCodePoint(text, i);
    const auto code = c ? Cp437FromUnicode(*c) : std::nullopt;
    if (code)
      codes.push_back(*code);
    else
      complete = false;
  }
  return codes;
}

}  // namespace kelpy::host::detail
