// The dispatcher of the screen script: one line read and its command carried out.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "script/reader.h"
#include "script/syntax.h"

namespace kelpy {

inline uint8_t LineThickness = 1;

void ExecuteNextLine(std::string_view search_phrase);
// Whether a line beginning with `letter` is a command (it has a row in script/syntax.h); a line that
// begins with any other character does nothing.
bool NamesCommand(char letter);

// A duration field as the script waits it: unsigned 16-bit milliseconds.
void WaitField(int16_t field);

// The line from its third character to its end: the text argument of 'I', 'J', 'r' and the program
// commands.
std::string_view TextArgument();
// The rest of the line from FieldCursor to its end.
std::string_view RestOfLine();

// The first four number fields as two corners.
Corners FirstCorners(const NumberFields& f);

// Drawing commands, given their number fields as the command table reads them.
void CircleCommand(const NumberFields& f);                      // 'C'
void EllipseCommand(const NumberFields& f);                     // 'E'
void LineCommand(const NumberFields& f);                        // 'L'
void DashedLineCommand(const NumberFields& f);                  // 'd'
void RectangleCommand(char sub_letter, const NumberFields& f);  // 'R…'
void ColourCommand(int16_t colour);                             // 'O'
void UiColoursCommand(const NumberFields& f);                   // 'a'

// Text in a font and the Live Text window: the 't' family, the font name after its fields. The Live
// Text window searches `search_phrase` at once when the screen is shown as a hit of the screen search.
void TextCommand(char sub_letter, const NumberFields& f, std::string_view search_phrase);

// The second line of 'tv': its speed field, then the Live Text file name.
struct LiveTextLine {
  int16_t speed = 0;
  std::string file_name;
};
LiveTextLine ReadLiveTextLine();
// The same taken from ScriptLine as it stands.
LiveTextLine ParseLiveTextLine();

}  // namespace kelpy
