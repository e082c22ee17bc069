// Loads a .QFN font from the fuzz bytes and draws and measures a text in it at every justification,
// with the text's position on and beyond the screen's edges.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "fuzz_kit.h"
#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "gfx/qfn.h"

namespace {

// Every glyph, a colour escape, control and high codes, and an escape cut off at the end.
const std::string kText = [] {
  std::string text;
  for (int code = 32; code < 127; ++code) text += static_cast<char>(code);
  return text +
         "\x7f\x04"
         "Ag\x01\x1f\x80\xffy\x7f";
}();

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
  kelpy::FontTextWidth(kText, count);
  kelpy::FontTextHeight(kText, count);
  kelpy::FontFree(-1);
  return 0;
}
