// The drawing state that interface drawing borrows and gives back, text justification and upper case.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kelpy {

inline int16_t TextJustifyH = 0;
inline int16_t TextJustifyV = 0;

struct DrawState {
  int16_t TextJustifyH = 0;
  int16_t TextJustifyV = 0;
  int16_t PointerX = 0;
  int16_t PointerY = 0;
  uint8_t Colour = 0;
};

void SaveDrawState(DrawState& state);
void RestoreDrawState(const DrawState& state);
// The start-up state: text centred both ways.
void InitDrawState();
// Justification for the kit's ROM text and the fonts add-on alike.
void SetTextJustify(int16_t h, int16_t v);
// "a" to "z" upper-cased, every other character unchanged; at most 255 characters.
std::string UpperCase(std::string_view text);
// One character or key code by the same rule.
uint8_t UpperCaseKey(uint8_t code);

}  // namespace kelpy
