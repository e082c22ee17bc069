// Keys by name, as an event script writes them, and characters as text gives them.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kelpy::host::detail {

// The keyboard codes of a named key (Enter, F1, Up ...) or of a single character; nullopt if unknown.
std::optional<std::vector<uint8_t>> KeyCodes(std::string_view name);
// What a key event may name, for a person who named something else.
std::string KeyNameList();
// The CP437 code of a Unicode character, nullopt when CP437 has none.
std::optional<uint8_t> Cp437FromUnicode(char32_t c);
// The CP437 codes of UTF-8 text; characters CP437 lacks (and broken sequences) are dropped, and
// `complete` says whether anything was.
std::vector<uint8_t> Cp437FromUtf8(std::string_view text, bool& complete);

}  // namespace kelpy::host::detail
