// The fonts add-on of the graphics kit: presentation fonts loaded from .QFN files into 32 slots,
// drawn and measured at the kit's current position in its current colour.
#pragma once

#include <string_view>

namespace kelpy {

// Loads the font file (a DOS name) into the first free slot and makes it current.
// Returns the slot 1..32, or 0 when the file cannot be opened, breaks the format's limits or no slot is free.
int FontLoad(std::string_view file_name);
// Negative: frees every slot and leaves no current font; 0 or above 32: nothing; else that slot.
void FontFree(int number);
void FontDrawText(std::string_view text, int count);
int FontTextWidth(std::string_view text, int count);
int FontTextHeight(std::string_view text, int count);
void FontJustify(int h, int v);

}  // namespace kelpy
