// Message boxes: the lines of the next box, and a stack of boxes that each keep the screen under
// them until they close.
#include "ui/message_box.h"

#include <algorithm>
#include <cstdint>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/mode_traits.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kMaxLines = 20;
constexpr uint8_t kSavedLevels = 4;

// A saved block of screen: units is its row size in bytes, and x, y its lower left corner, from
// which the kit copies upwards.
struct BoxSave {
  std::vector<uint8_t> buffer;  // empty: nothing was saved at this level
  int16_t units = 0;
  int16_t height = 0;
  int16_t x = 0;
  int16_t y = 0;
};

std::array<BoxSave, kSavedLevels> BoxSaves;
DrawState BoxDrawState;

// Cut here as well as in AddMessageLine, since MessageLines can also be filled directly.
std::string_view Line(std::size_t index) {
  return std::string_view(MessageBox.MessageLines[index]).substr(0, kMessageLineMax);
}

// Needs the geometry set and BoxDepth already raised: the first box has depth 1 and uses slot 0.
void SaveUnderBox() {
  BoxSave& save = BoxSaves[MessageBox.BoxDepth - 1];
  // Rounded up to whole units of the kit: cut down, the block would leave the shadow's last columns
  // behind in mode 11, where characters are 9 pixels wide and the 3 spare columns do not cover the cut.
  const int unit = ImageUnitPixels();
  // For a 112-pixel message, right minus left is 127 and the sum 139, which becomes 144 with a
  // unit of 8. Box and shadow cover 136 columns.
  const int width = (MessageBox.BoxRight - MessageBox.BoxLeft + 12 + unit - 1) / unit * unit;
  const int height = MessageBox.BoxBottom - MessageBox.BoxTop + 9;
  save.buffer.assign(GfxImageSize(width, height), 0);
  save.units = ImageRowBytes(static_cast<int16_t>(width));
  save.height = static_cast<int16_t>(height);
  save.x = MessageBox.BoxLeft;
  save.y = static_cast<int16_t>(MessageBox.BoxBottom + 8);
  GfxMove(save.x, save.y);
  GfxGetImage(save.buffer, save.units, save.height);
}

// Painted from back to front: the face covers most of the shadow, leaving an 8-pixel edge at the
// right and bottom. The text colour is left set for DrawLines.
void DrawBox() {
  GfxSetColor(UiColours.ShadowColour);
  GfxRect(MessageBox.BoxLeft + 8, MessageBox.BoxRight + 8, MessageBox.BoxTop + 8, MessageBox.BoxBottom + 8);
  GfxSetColor(UiColours.FaceColour);
  GfxRect(MessageBox.BoxLeft, MessageBox.BoxRight, MessageBox.BoxTop, MessageBox.BoxBottom);
  GfxSetColor(UiColours.FrameColour);
  GfxSetBoxDepth(1, 1);
  GfxBox(MessageBox.BoxLeft + 3, MessageBox.BoxRight - 3, MessageBox.BoxTop + 3, MessageBox.BoxBottom - 3);
  GfxSetColor(UiColours.TextColour);
}

void DrawLines() {
  if (MessageBox.MessageCentred) {
    SetTextJustify(0, 1);
    MessageBox.BoxTextX = static_cast<int16_t>(MessageBox.BoxLeft + 8 + MessageBox.MessageWidth / 2);
  } else {
    SetTextJustify(-1, 1);
    MessageBox.BoxTextX = static_cast<int16_t>(MessageBox.BoxLeft + 8);
  }
  // BoxTextY ends on the last line, where InputLine then draws what is typed.
  for (int i = 1; i <= MessageBox.MessageLineCount; ++i) {
    MessageBox.BoxTextY = static_cast<int16_t>(MessageBox.BoxTop + 6 + ModeState.UiLineHeight * (i - 1));
    GfxMove(MessageBox.BoxTextX, MessageBox.BoxTextY);
    const std::string_view line = Line(i - 1);
    GfxText(line, static_cast<int>(line.size()));
  }
}

}  // namespace

void InitMessageBoxes() {
  MessageBox = {};
  // Dropping the blocks means that a box left open is forgotten, not put back on the new screen.
  BoxSaves = {};
}

void ClearMessage() {
  for (std::string& line : MessageBox.MessageLines) line.clear();
  MessageBox.MessageLineCount = 0;
}

// Lines past the twentieth are dropped silently, and longer text is cut to kMessageLineMax.
void AddMessageLine(std::string_view text) {
  if (MessageBox.MessageLineCount >= kMaxLines) return;
  ++MessageBox.MessageLineCount;
  MessageBox.MessageLines[MessageBox.MessageLineCount - 1] = Cut(text, kMessageLineMax);
}

// Empty lines between others count; only trailing ones are dropped.
void CountMessageLines() {
  // Searches back from the end of the array, ignoring the old count, so lines stored directly in
  // MessageLines are found too.
  MessageBox.MessageLineCount = kMaxLines;
  while (MessageBox.MessageLineCount > 0 && MessageBox.MessageLines[MessageBox.MessageLineCount - 1].empty())
    --MessageBox.MessageLineCount;
}

void MeasureMessage() {
  CountMessageLines();
  std::size_t longest = 0;
  for (std::size_t i = 0; i < MessageBox.MessageLineCount; ++i) longest = std::max(longest, Line(i).size());
  MessageBox.MessageWidth = static_cast<int16_t>(longest * RomCharacterWidth());
}

// The order matters: the state is saved before anything changes it, the pointer is hidden so that
// it does not end up in the saved block, and the message is measured before the geometry that
// depends on it.
void OpenMessageBox(int16_t x, int16_t y) {
  SaveDrawState(BoxDrawState);
  HidePointer();
  MeasureMessage();
  MessageBox.BoxLeft =
      x < 0 ? static_cast<int16_t>(ModeState.ScreenCentreX - MessageBox.MessageWidth / 2 - 8) : x;
  MessageBox.BoxTop =
      y < 0 ? static_cast<int16_t>(ModeState.ScreenCentreY -
                                   (ModeState.UiLineHeight * MessageBox.MessageLineCount) / 2 - 8)
            : y;
  // Leaves 8 pixels on either side of the text, so the box is MessageWidth + 16 columns wide, both
  // edges included.
  MessageBox.BoxRight = static_cast<int16_t>(MessageBox.BoxLeft + MessageBox.MessageWidth + 15);
  // The extra line height is shared between the margins above and below the text.
  MessageBox.BoxBottom =
      static_cast<int16_t>(MessageBox.BoxTop + ModeState.UiLineHeight * (MessageBox.MessageLineCount + 1));
  // Past four levels the box is drawn without keeping what it covers.
  if (MessageBox.BoxDepth < UINT8_MAX) ++MessageBox.BoxDepth;
  if (MessageBox.BoxDepth <= kSavedLevels) SaveUnderBox();
  DrawBox();
  DrawLines();
}

void CloseMessageBox() {
  if (MessageBox.BoxDepth > 0) {
    if (MessageBox.BoxDepth <= kSavedLevels) {
      // Boxes close in the reverse order of opening, so the depth picks the block of the newest
      // one.
      BoxSave& save = BoxSaves[MessageBox.BoxDepth - 1];
      if (!save.buffer.empty()) {
        GfxMove(save.x, save.y);
        GfxPutImage(save.buffer, save.units, save.height);
        save.buffer = {};
      }
    }
    --MessageBox.BoxDepth;
  }
  ClearMessage();
  // Comes after the block is put back, because that moves the drawing position which this sets to
  // the pointer.
  RestoreDrawState(BoxDrawState);
  RestoreStatusBar();
}

}  // namespace kelpy
