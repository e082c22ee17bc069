// The 't' family of the screen script: a line of text at a point, a block of lines, and the Live
// Text window. Each line of the family ends with the fonts given back.
#include <algorithm>
#include <cstdint>
#include <string>

#include "common/shared.h"
#include "fonts/fonts.h"
#include "gfx/gfx.h"
#include "livetext/live_text.h"
#include "script/commands.h"
#include "script/reader.h"
#include "ui/draw_state.h"

namespace kelpy {

namespace {

constexpr std::string_view kBlockEnd = "~";

struct TextPlace {
  int16_t x = 0;
  int16_t y = 0;
};

// The fields x y and the font name after them, kept in InputText.
TextPlace ReadTextPlace(const NumberFields& f) {
  InputText = Cut(RestOfLine(), kInputTextMax);
  return {f[0], f[1]};
}

// 'ti' and 'tl': the next line is the text.
void TextAtPoint(const TextPlace& place) {
  ReadScriptLine();
  GfxMove(place.x, place.y);
  DrawTextInFont(Reader.ScriptLine, InputText);
  Reader.ScriptLine = "  ";
}

// 'te': the lines up to a "~" line (or the end of the file), one below the other.
void TextBlock(const TextPlace& place) {
  SetTextJustify(-1, 1);
  int k = 0;
  do {
    SetLineHeight();
    ReadScriptLine();
    GfxMove(place.x, place.y + FontLineHeight * k);
    if (Reader.ScriptLine != kBlockEnd) DrawTextInFont(Reader.ScriptLine, InputText);
    ++k;
  } while (Reader.BytesRemaining > 0 && Reader.ScriptLine != kBlockEnd);
}

// 'tv': the window's corners and font on this line, its speed and file on the next. The viewer shows
// its hints whatever the screen did to the status bar.
void LiveTextWindow(const NumberFields& f, std::string_view search_phrase) {
  const Corners c = FirstCorners(f);
  DrawTextInFont("", RestOfLine());
  const LiveTextLine line = ReadLiveTextLine();
  const bool enabled = StatusBarEnabled;
  StatusBarEnabled = true;
  LiveText(c.x1, c.y1, c.x2, c.y2, line.file_name, search_phrase, static_cast<uint8_t>(line.speed));
  StatusBarEnabled = enabled;
  Reader.ScriptLine = "  ";
}

}  // namespace

LiveTextLine ReadLiveTextLine() {
  ReadScriptLine();
  return ParseLiveTextLine();
}

LiveTextLine ParseLiveTextLine() {
  LiveTextLine line;
  line.speed = ReadNumberFields(WindowLineSyntax())[0];
  Reader.ScriptLine.erase(0, std::min<std::size_t>(Reader.FieldCursor - 1u, Reader.ScriptLine.size()));
  line.file_name = Reader.ScriptLine;
  return line;
}

void TextCommand(char sub_letter, const NumberFields& f, std::string_view search_phrase) {
  if (sub_letter == 'v') {
    LiveTextWindow(f, search_phrase);
  } else {
    const TextPlace place = ReadTextPlace(f);
    if (sub_letter == 'i' || sub_letter == 'l') {
      SetTextJustify(sub_letter == 'i' ? 0 : -1, 0);
      TextAtPoint(place);
    } else if (sub_letter == 'e') {
      TextBlock(place);
    }
  }
  FreeFonts();
}

}  // namespace kelpy
