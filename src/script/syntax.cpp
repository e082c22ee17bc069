#include "script/syntax.h"

#include <algorithm>
#include <string>

#include "script/reader.h"
#include "ui/mode_traits.h"

namespace kelpy {

namespace {

constexpr char kAny = kAnySubLetter;

// clang-format off
constexpr CommandSyntax kCommands[] = {
    // letter, sub-letter, first field, numbers, lines it takes, acts
    {'A', kAny, 2, 0},                       // no banner
    {'a', kAny, 2, 9},                       // the interface colours
    {'C', kAny, 2, 3},                       // circle x y radius
    {'D', kAny, 2, 1},                       // wait ms
    {'d', kAny, 2, 5},                       // dashed line x1 y1 x2 y2 pattern
    {'E', kAny, 2, 4},                       // ellipse x y rx ry
    {'F', kAny, 2, 2},                       // fill from x y
    {'f', kAny, 2, 0},                       // the font program, the line its argument
    {'H', ' ', kAfterName, 2},               // picture NAME [x y], its own palette
    {'H', 'N', kAfterName, 2},
    {'H', 'Y', kAfterName, 2},
    {'H', 'n', kAfterName, 2},               // picture, the palette kept
    {'H', 'y', kAfterName, 2},
    {'H', kAny, kAfterName, 2, Takes::Nothing, false},
    {'h', kAny, 3, 0},                       // program, in text mode
    {'I', kAny, 3, 0},                       // include NAME
    {'i', kAny, 3, 0},                       // speech program
    {'J', kAny, 3, 0},                       // chain to NAME
    {'j', kAny, 2, 4},                       // hot spot x1 y1 x2 y2 TARGET
    {'K', 'A', 3, 5, Takes::PathLines},      // animate block x1 y1 x2 y2 delay
    {'K', 'C', 3, 6},                        // copy block x1 y1 x2 y2 x y
    {'K', 'F', 3, 4},                        // flip block x1 y1 x2 y2
    {'K', 'V', 3, 6},                        // move block x1 y1 x2 y2 x y
    {'K', 'Z', 3, 8},                        // scale block, two blocks' corners
    {'K', kAny, 3, 6, Takes::Nothing, false},
    {'L', kAny, 2, 4},                       // line x1 y1 x2 y2
    {'l', kAny, 2, 0},                       // replay until a key
    {'m', kAny, 5, 1},                       // video mode "mode" CODE
    {'n', kAny, 2, kByPalette},              // palette entry
    {'O', kAny, 2, 1},                       // colour
    {'P', kAny, 2, 2},                       // point x y
    {'Q', kAny, 2, 0, Takes::TwoLines},
    {'R', kAny, 3, 4},                       // box ('RF': filled) x1 y1 x2 y2
    {'r', kAny, 3, 0},                       // status bar TEXT
    {'S', kAny, 2, 2, Takes::Tones},         // tone hz ms
    {'s', kAny, 3, 0},                       // program
    {'T', kAny, 2, 1},                       // line thickness
    {'t', 'e', 3, 2, Takes::TextBlock},      // text block x y FONT
    {'t', 'i', 3, 2, Takes::TextLine},       // centred text x y FONT
    {'t', 'l', 3, 2, Takes::TextLine},       // text x y FONT
    {'t', 'v', 3, 4, Takes::WindowLine},     // Live Text window x1 y1 x2 y2 FONT
    {'t', kAny, 3, 2, Takes::Nothing, false},
    {'U', kAny, 2, 0},                       // wait for input
    {'u', kAny, 2, 0},                       // no final wait
    {'v', kAny, 3, 0},                       // voice program
    {'W', kAny, 2, 1},                       // fade to black, step delay
    {'w', 'c', 3, 1},                        // wipes, step delay
    {'w', 'e', 3, 5},                        // opening wipe delay x1 y1 x2 y2
    {'w', 'f', 3, 0},                        // dissolve
    {'w', 'o', 3, 1},
    {'w', 's', 3, 1},
    {'w', 'v', 3, 0},                        // the next screen does not erase this one
    {'w', 'w', 3, 1},
    {'w', kAny, 3, 1, Takes::Nothing, false},
    {'x', kAny, 2, 0},                       // pages
    {'Z', kAny, 2, 0},                       // palette back
    {'z', kAny, 3, 0},                       // program
};
// clang-format on

constexpr CommandSyntax kPathLine = {'\0', kAny, 1, 2};
constexpr CommandSyntax kWindowLine = {'\0', kAny, 1, 1};

// Past the blank that ends the name starting in column 3 (a blank in column 3 is part of it), or past the
// line's end when no blank follows the name.
uint8_t AfterName() {
  const std::size_t blank = Reader.ScriptLine.find(' ', 3);
  const std::size_t cursor = blank == std::string::npos ? Reader.ScriptLine.size() + 1 : blank + 2;
  return static_cast<uint8_t>(std::min<std::size_t>(cursor, 255));
}

// A field is there when the line has not ended before it starts.
bool FieldThere() {
  return Reader.FieldCursor >= 1 && Reader.FieldCursor <= Reader.ScriptLine.size();
}

}  // namespace

std::span<const CommandSyntax> CommandTable() {
  return kCommands;
}

const CommandSyntax* FindSyntax(char letter, char sub_letter) {
  if (letter == '\0') return nullptr;
  const CommandSyntax* family = nullptr;
  for (const CommandSyntax& row : kCommands) {
    if (row.letter != letter) continue;
    if (row.sub_letter == sub_letter && sub_letter != kAny) return &row;
    if (row.sub_letter == kAny) family = &row;
  }
  return family;
}

const CommandSyntax& PathLineSyntax() {
  return kPathLine;
}

const CommandSyntax& WindowLineSyntax() {
  return kWindowLine;
}

uint8_t NumbersWanted(const CommandSyntax& syntax) {
  if (syntax.numbers != kByPalette) return syntax.numbers;
  if (DacMode()) return 4;
  return PaletteRegisterMode() ? 2 : 0;
}

NumberFields ReadNumberFields(const CommandSyntax& syntax) {
  NumberFields fields;
  fields.wanted = std::min<uint8_t>(NumbersWanted(syntax), kMostNumbers);
  Reader.FieldCursor = syntax.first_field == kAfterName ? AfterName() : syntax.first_field;
  if (fields.wanted == 0) return fields;
  for (uint8_t i = 0; i < fields.wanted; ++i) {
    if (FieldThere()) ++fields.found;
    fields.values[i] = NextNumberField();
  }
  return fields;
}

}  // namespace kelpy
