/*
 * Copies text justification, pointer position and colour into a caller's record and puts them
 * back, so that a box can change them in between. The upper-casing below touches ASCII letters
 * alone and serves single keys and whole strings by one rule.
 */
#include "ui/draw_state.h"

#include "gfx/font_addon.h"
#include "gfx/gfx.h"
#include "ui/input.h"

namespace kelpy {

namespace {
constexpr std::size_t kUpperCaseMax = 255;
}

void SaveDrawState(DrawState& state) {
  state.TextJustifyH = TextJustifyH;
  state.TextJustifyV = TextJustifyV;
  state.PointerX = Pointer.PointerX;
  state.PointerY = Pointer.PointerY;
  state.Colour = static_cast<uint8_t>(GfxGetColor());
}

// The pointer is only repositioned, not redrawn: the caller decides when it shows again.
void RestoreDrawState(const DrawState& state) {
  SetTextJustify(state.TextJustifyH, state.TextJustifyV);
  GfxSetColor(state.Colour);
  Pointer.PointerX = state.PointerX;
  Pointer.PointerY = state.PointerY;
  GfxMove(Pointer.PointerX, Pointer.PointerY);
}

void InitDrawState() {
  SetTextJustify(0, 0);
}

void SetTextJustify(int16_t h, int16_t v) {
  FontJustify(h, v);
  GfxJustify(h, v);
  // SaveDrawState reads these copies, not the kit, so a justification set past this function would
  // be lost at the next restore.
  TextJustifyH = h;
  TextJustifyV = v;
}

uint8_t UpperCaseKey(uint8_t code) {
  return code >= 'a' && code <= 'z' ? static_cast<uint8_t>(code - 'a' + 'A') : code;
}

std::string UpperCase(std::string_view text) {
  std::string upper(text.substr(0, kUpperCaseMax));
  for (char& c : upper) c = static_cast<char>(UpperCaseKey(static_cast<uint8_t>(c)));
  return upper;
}

}  // namespace kelpy
