// How each screen command is written, said once for the dispatcher and the checker: its letter and
// sub-letter, where its number fields start and how many it reads, and the lines after it that it
// takes. Adding a command is a row here and a case in the dispatcher's CarryOut (script/commands.cpp).
#pragma once

#include <array>
#include <cstdint>
#include <span>

namespace kelpy {

// The lines after a command's own that it takes.
enum class Takes : uint8_t {
  Nothing,
  TextLine,    // the next line is its text ('ti', 'tl')
  WindowLine,  // the next line holds the Live Text window's speed and file name ('tv')
  TextBlock,   // the lines up to a "~" line or the end of the file ('te')
  PathLines,   // lines of x y up to an empty line ('KA')
  TwoLines,    // the next two lines, read and not used ('Q')
  Tones,       // the 'S' lines that follow it, each a tone of its own
};

// A row's sub-letter when the letter has no family, or for the sub-letters no other row of its family
// names.
inline constexpr char kAnySubLetter = '\0';
// The first field of 'H' stands after the picture's name, wherever that ends.
inline constexpr uint8_t kAfterName = 0;
// 'n' reads 4 numbers in a mode with DACs, 2 with palette registers, and none in other modes.
inline constexpr uint8_t kByPalette = 255;

struct CommandSyntax {
  char letter;
  char sub_letter;
  uint8_t first_field;  // the column, from 1, that its first number field starts at
  uint8_t numbers;      // how many number fields it reads
  Takes takes = Takes::Nothing;
  bool acts = true;  // false: a sub-letter its family does not name, and the line does nothing
};

// Every row: the commands, then the data lines some of them take.
std::span<const CommandSyntax> CommandTable();

// The row for a line beginning with `letter` and `sub_letter`; nullptr when the letter names no command
// (the line is a comment).
const CommandSyntax* FindSyntax(char letter, char sub_letter);

// The data lines: a point of a 'KA' path, and the speed and file line of 'tv'.
const CommandSyntax& PathLineSyntax();
const CommandSyntax& WindowLineSyntax();

inline constexpr std::size_t kMostNumbers = 9;

// A line's number fields as its row says, read from Reader.ScriptLine at the row's first field; the
// field cursor is left after the last, where the text that follows them starts. `found` counts those
// the line holds: a field asked for after the line's end reads as 0 and is not found.
struct NumberFields {
  std::array<int16_t, kMostNumbers> values{};
  uint8_t wanted = 0;
  uint8_t found = 0;
  int16_t operator[](std::size_t i) const { return values[i]; }
};
NumberFields ReadNumberFields(const CommandSyntax& syntax);

// How many numbers the row reads in the current video mode.
uint8_t NumbersWanted(const CommandSyntax& syntax);

}  // namespace kelpy
