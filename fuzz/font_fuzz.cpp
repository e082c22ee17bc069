// Loads a .QFN font from the fuzz bytes and draws and measures a text in it at every justification,
// with the text's position on and beyond the screen's edges. Whatever the font, the drawing agrees
// with the measures: a text started at a point lights only columns within its width from there and
// rows within its height, in the drawing colour and the colours its escapes name, and the position
// moves on by the width.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_kit.h"
#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "gfx/qfn.h"

namespace {

using kelpy::fuzzing::Broken;

// Every glyph, a colour escape, control and high codes, and an escape cut off at the end.
const std::string kText = [] {
  std::string text;
  for (int code = 32; code < 127; ++code) text += static_cast<char>(code);
  return text +
         "\x7f\x04"
         "Ag\x01\x1f\x80\xffy\x7f";
}();

const std::string kGlyphs = kText.substr(0, 127 - 32);

// `text` drawn on a cleared page from (x, y), started there and standing on its baseline.
void CheckDrawingAgreesWithTheMeasures(const std::string& text, std::set<int> colours) {
  constexpr int kX = 100, kY = 200;
  const int count = static_cast<int>(text.size());
  kelpy::GfxErase();
  kelpy::GfxSetColor(15);
  colours.insert(15);
  kelpy::FontJustify(-1, -1);
  kelpy::GfxMove(kX, kY);
  kelpy::FontDrawText(text, count);
  const int width = kelpy::FontTextWidth(text, count), height = kelpy::FontTextHeight(text, count);
  if (kelpy::GfxGetX() != kX + width || kelpy::GfxGetY() != kY)
    Broken("font_fuzz", "the position did not move by the width");
  int top = kelpy::GfxMaxY() + 1, bottom = -1;
  for (int y = 0; y <= kelpy::GfxMaxY(); ++y)
    for (int x = 0; x <= kelpy::GfxMaxX(); ++x) {
      const int colour = kelpy::GfxGetPixel(x, y);
      if (colour == 0) continue;
      if (x < kX || x >= kX + width) Broken("font_fuzz", "a pixel outside the text's width");
      if (!colours.contains(colour)) Broken("font_fuzz", "a pixel in a colour the text does not name");
      top = std::min(top, y);
      bottom = std::max(bottom, y);
    }
  if (bottom >= 0 && bottom - top + 1 > height) Broken("font_fuzz", "the text is taller than its height");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kelpy::fuzzing::StartKit("font_fuzz");
  kelpy::GfxSetMode(16);
  kelpy::FontFree(-1);
  if (kelpy::gfx::FontLoadBytes(std::span<const uint8_t>(data, size)) == 0) return 0;
  const int count = static_cast<int>(kText.size());
  for (int h = -1; h <= 1; ++h)
    for (int v = -1; v <= 1; ++v) {
      kelpy::FontJustify(h, v);
      for (const auto& [x, y] : {std::pair{320, 175}, std::pair{0, 0}, std::pair{639, 349}}) {
        kelpy::GfxMove(x, y);
        kelpy::FontDrawText(kText, count);
      }
    }
  CheckDrawingAgreesWithTheMeasures(kGlyphs, {});
  CheckDrawingAgreesWithTheMeasures(kText, {4});
  kelpy::FontFree(-1);
  return 0;
}
