// Presentation fonts: the font in effect, loading its NAME.QFN file when a text names another font,
// and text drawn and measured in it, with the ROM font "DEFAULT" as the fallback.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

// The name that stands for the kit's ROM font.
inline constexpr std::string_view kRomFont = "DEFAULT";

inline std::string CurrentFontName = std::string(kRomFont);  // at most 8 characters
inline bool FontReady = false;
inline uint8_t FontLineHeight = 0;

// The start-up state: the ROM font in effect, no font loaded.
void InitFonts();

void DrawTextInFont(std::string_view text, std::string_view font_name);
int MeasureText(std::string_view text);
void SetLineHeight();
void FreeFonts();

}  // namespace kelpy
