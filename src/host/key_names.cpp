/*
 * Turns key names into keyboard bytes and Unicode text into CP437 bytes. KeyCodes tries a lone
 * ASCII byte first, then the table of named keys without regard to case, and last a single UTF-8
 * character that CP437 can hold. Cp437FromUtf8 steps through its text with NextCodePoint and maps
 * each result through Cp437FromUnicode. The only state kept between calls is the key table, built
 * on first use and read-only afterwards.
 */
#include "host/key_names.h"

#include <algorithm>
#include <cctype>
#include <span>
#include <string>

#include "host/bios_keys.h"
#include "host/cp437.h"

namespace kelpy::host::detail {

namespace {

constexpr std::string_view kFunctionKeyNames[] = {"F1", "F2", "F3", "F4", "F5",
                                                  "F6", "F7", "F8", "F9", "F10"};
// The scan codes are computed as kScanF1 plus the index into this list, so its length must match
// the range F1 to F10.
static_assert(std::size(kFunctionKeyNames) == kScanF10 - kScanF1 + 1);

struct NamedKey {
  std::string_view name;
  std::vector<uint8_t> codes;
};

// Extended keys read as 0 followed by their scan code, as the BIOS gives them.
const std::vector<NamedKey>& NamedKeys() {
  static const std::vector<NamedKey> keys = [] {
    std::vector<NamedKey> named = {
        {"Enter", {kEnter}}, {"Esc", {kEscape}},  {"Backspace", {kBackspace}},
        {"Tab", {kTab}},     {"Space", {kSpace}},
    };
    for (std::size_t f = 0; f < std::size(kFunctionKeyNames); ++f)
      named.push_back({kFunctionKeyNames[f], {kExtendedPrefix, static_cast<uint8_t>(kScanF1 + f)}});
    const std::vector<NamedKey> moves = {
        {"Up", {kExtendedPrefix, kScanUp}},     {"Down", {kExtendedPrefix, kScanDown}},
        {"Left", {kExtendedPrefix, kScanLeft}}, {"Right", {kExtendedPrefix, kScanRight}},
        {"Home", {kExtendedPrefix, kScanHome}}, {"End", {kExtendedPrefix, kScanEnd}},
        {"PgUp", {kExtendedPrefix, kScanPgUp}}, {"PgDn", {kExtendedPrefix, kScanPgDn}},
        {"Ins", {kExtendedPrefix, kScanIns}},   {"Del", {kExtendedPrefix, kScanDel}},
    };
    named.insert(named.end(), moves.begin(), moves.end());
    return named;
  }();
  return keys;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // tolower is undefined for most negative values, so a byte of 0x80 or more has to pass through
  // unsigned char first.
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
  // A sequence cut short by the end of the text leaves `i` just past the lead byte, so the bytes
  // that remain are each tried as a lead.
  if (text.size() - i < static_cast<std::size_t>(extra)) return std::nullopt;
  for (int k = 0; k < extra; ++k) {
    const auto next = static_cast<unsigned char>(text[i]);
    // The byte that breaks a sequence is not consumed: C3 41 gives nullopt, and the next call
    // still reads the "A".
    if ((next & 0xC0) != 0x80) return std::nullopt;
    // Each continuation byte adds six bits: CE B2 starts as 0x0E, then 0x0E << 6 | 0x32 gives
    // 0x3B2, beta.
    c = (c << 6) | (next & 0x3F);
    ++i;
  }
  return c;
}

}  // namespace

std::optional<std::vector<uint8_t>> KeyCodes(std::string_view name) {
  if (name.size() == 1) {
    const auto code = static_cast<uint8_t>(name[0]);
    // Zero starts an extended key, and a lone byte of 0x80 or more is not a whole UTF-8 character.
    if (code == 0 || code >= 0x80) return std::nullopt;
    return std::vector<uint8_t>{code};
  }
  const std::string lower = Lower(name);
  for (const auto& key : NamedKeys())
    if (Lower(key.name) == lower) return key.codes;
  bool complete = false;
  auto codes = Cp437FromUtf8(name, complete);
  // A name of several characters, such as "ab", yields several codes and so counts as unknown.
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
  // Typed text is looked up among the codes above ASCII only: below it each code is its own character.
  const auto upper_half = std::span(kCp437).subspan(0x80);
  const auto found = std::find(upper_half.begin(), upper_half.end(), c);
  if (found == upper_half.end()) return std::nullopt;
  // The index found counts from the start of the upper half, so index 0 is code 0x80.
  return static_cast<uint8_t>(0x80 + (found - upper_half.begin()));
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
