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
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr uint8_t kMaxLines = 20;
constexpr uint8_t kSavedLevels = 4;

struct BoxSave {
  std::vector<uint8_t> buffer;  // empty: nothing was saved at this level
  int16_t units = 0;
  int16_t height = 0;
  int16_t x = 0;
  int16_t y = 0;
};

std::array<BoxSave, kSavedLevels> BoxSaves;
DrawState BoxDrawState;

std::string_view Line(std::size_t index) {
  return std::string_view(MessageLines[index]).substr(0, kMessageLineMax);
}

void SaveUnderBox() {
  BoxSave& save = BoxSaves[BoxDepth - 1];
  // Rounded up to whole units of the kit: cut down, the block would leave the shadow's last columns
  // behind in mode 11, where characters are 9 pixels wide and the 3 spare columns do not cover the cut.
  const int unit = ImageUnitPixels();
  const int width = (BoxRight - BoxLeft + 12 + unit - 1) / unit * unit;
  const int height = BoxBottom - BoxTop + 9;
  save.buffer.assign(GfxImageSize(width, height), 0);
  save.units = ImageRowBytes(static_cast<int16_t>(width));
  save.height = static_cast<int16_t>(height);
  save.x = BoxLeft;
  save.y = static_cast<int16_t>(BoxBottom + 8);
  GfxMove(save.x, save.y);
  GfxGetImage(save.buffer, save.units, save.height);
}

void DrawBox() {
  GfxSetColor(ShadowColour);
  GfxRect(BoxLeft + 8, BoxRight + 8, BoxTop + 8, BoxBottom + 8);
  GfxSetColor(FaceColour);
  GfxRect(BoxLeft, BoxRight, BoxTop, BoxBottom);
  GfxSetColor(FrameColour);
  GfxSetBoxDepth(1, 1);
  GfxBox(BoxLeft + 3, BoxRight - 3, BoxTop + 3, BoxBottom - 3);
  GfxSetColor(TextColour);
}

void DrawLines() {
  if (MessageCentred) {
    SetTextJustify(0, 1);
    BoxTextX = static_cast<int16_t>(BoxLeft + 8 + MessageWidth / 2);
  } else {
    SetTextJustify(-1, 1);
    BoxTextX = static_cast<int16_t>(BoxLeft + 8);
  }
  for (int i = 1; i <= MessageLineCount; ++i) {
    BoxTextY = static_cast<int16_t>(BoxTop + 6 + UiLineHeight * (i - 1));
    GfxMove(BoxTextX, BoxTextY);
    const std::string_view line = Line(i - 1);
    GfxText(line, static_cast<int>(line.size()));
  }
}

}  // namespace

void ClearMessage() {
  for (std::string& line : MessageLines) line.clear();
  MessageLineCount = 0;
}

void AddMessageLine(std::string_view text) {
  if (MessageLineCount >= kMaxLines) return;
  ++MessageLineCount;
  MessageLines[MessageLineCount - 1] = Cut(text, kMessageLineMax);
}

// Empty lines between others count; only trailing ones are dropped.
void CountMessageLines() {
  MessageLineCount = kMaxLines;
  while (MessageLineCount > 0 && MessageLines[MessageLineCount - 1].empty()) --MessageLineCount;
}

void MeasureMessage() {
  CountMessageLines();
  std::size_t longest = 0;
  for (std::size_t i = 0; i < MessageLineCount; ++i) longest = std::max(longest, Line(i).size());
  MessageWidth = static_cast<int16_t>(longest * (VideoMode == 11 ? 9 : 8));
}

void OpenMessageBox(int16_t x, int16_t y) {
  SaveDrawState(BoxDrawState);
  HidePointer();
  MeasureMessage();
  BoxLeft = x < 0 ? static_cast<int16_t>(ScreenCentreX - MessageWidth / 2 - 8) : x;
  BoxTop = y < 0 ? static_cast<int16_t>(ScreenCentreY - (UiLineHeight * MessageLineCount) / 2 - 8) : y;
  BoxRight = static_cast<int16_t>(BoxLeft + MessageWidth + 15);
  BoxBottom = static_cast<int16_t>(BoxTop + UiLineHeight * (MessageLineCount + 1));
  // Past four levels the box is drawn without keeping what it covers.
  if (BoxDepth < UINT8_MAX) ++BoxDepth;
  if (BoxDepth <= kSavedLevels) SaveUnderBox();
  DrawBox();
  DrawLines();
}

void CloseMessageBox() {
  if (BoxDepth > 0) {
    if (BoxDepth <= kSavedLevels) {
      BoxSave& save = BoxSaves[BoxDepth - 1];
      if (!save.buffer.empty()) {
        GfxMove(save.x, save.y);
        GfxPutImage(save.buffer, save.units, save.height);
        save.buffer = {};
      }
    }
    --BoxDepth;
  }
  ClearMessage();
  RestoreDrawState(BoxDrawState);
  RestoreStatusBar();
}

}  // namespace kelpy
