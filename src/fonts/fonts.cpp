// Presentation fonts: the font in effect and the text drawn and measured in it. A font whose file
// cannot be loaded gives way to the ROM font without a word, and its file is tried again next time.
#include "fonts/fonts.h"

#include "common/shared.h"
#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "ui/draw_state.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr std::size_t kFontNameMax = 8;
constexpr std::string_view kTabSpaces = "     ";
constexpr std::size_t kTextMax = 255;  // a font text is a string of up to 255 characters
constexpr int kRomCharWidth = 8;

// The name as the text named it: CurrentFontName keeps only 8 characters, so a longer name is
// recognised by this when it is named again, and its file is not read twice.
std::string NamedFont = std::string(kRomFont);

std::string ExpandTabs(std::string_view text) {
  std::string expanded;
  expanded.reserve(text.size());
  for (char c : text) {
    if (c == '\t')
      expanded += kTabSpaces;
    else
      expanded += c;
  }
  return expanded;
}

bool InEffect(std::string_view font_name) {
  return FontReady && CurrentFontName == font_name.substr(0, kFontNameMax) && NamedFont == font_name;
}

void MakeCurrent(std::string_view font_name) {
  FontFree(-1);
  std::string name(font_name);
  bool ready = name == kRomFont;
  if (!ready) {
    ready = FontLoad(name + ".QFN") != 0;
    if (!ready) name = kRomFont;
  }
  if (ready) FontReady = true;
  NamedFont = name;
  CurrentFontName = name.substr(0, kFontNameMax);
}

// Mode 11 draws the ROM font 9 pixels apart; texts there keep the 8-pixel pitch of the other modes.
void DrawRomCharacters(const std::string& text) {
  int x = GfxGetX();
  const int y = GfxGetY();
  if (TextJustifyH == 0) x -= 4 * static_cast<int>(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    GfxMove(x + kRomCharWidth * static_cast<int>(i), y);
    GfxText(std::string_view(text).substr(i, 1), 1);
  }
}

}  // namespace

void InitFonts() {
  CurrentFontName = kRomFont;
  NamedFont = kRomFont;
  FontReady = false;
}

void DrawTextInFont(std::string_view text, std::string_view font_name) {
  const std::string expanded = Cut(ExpandTabs(text), kTextMax);
  if (!InEffect(font_name)) MakeCurrent(font_name);
  const int length = static_cast<int>(expanded.size());
  if (CurrentFontName != kRomFont)
    FontDrawText(expanded, length);
  else if (NinePixelCharacters())
    DrawRomCharacters(expanded);
  else
    GfxText(expanded, length);
}

int MeasureText(std::string_view text) {
  const int length = static_cast<int>(text.size());
  return CurrentFontName == kRomFont ? kRomCharWidth * length : FontTextWidth(text, length);
}

void SetLineHeight() {
  FontLineHeight =
      CurrentFontName == kRomFont ? ModeState.UiLineHeight : static_cast<uint8_t>(FontTextHeight("Yy", 2));
}

void FreeFonts() {
  FontFree(-1);
  FontReady = false;
}

}  // namespace kelpy
