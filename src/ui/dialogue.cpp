// The dialogues built on a message box: show and wait, accept or abandon, type a line.
#include <string>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/mode_traits.h"
#include "ui/status_bar.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

void RedrawInputLine() {
  GfxSetColor(FaceColour);
  GfxRect(MessageBox.BoxLeft + 4, MessageBox.BoxRight - 4, MessageBox.BoxTextY,
          MessageBox.BoxTextY + UiLineHeight);
  GfxSetColor(TextColour);
  GfxMove(MessageBox.BoxTextX, MessageBox.BoxTextY);
  GfxText(InputText, static_cast<int>(InputText.size()));
}

// The typed text must fit the box, which is as wide as the longest prompt line.
void EditInputText(int char_width) {
  const int width = char_width * static_cast<int>(InputText.size());
  if (KeyCode >= kSpace && width < MessageBox.MessageWidth && InputText.size() < kInputTextMax) {
    InputText.push_back(static_cast<char>(KeyCode));
  }
  if (KeyCode == kBackspace && !InputText.empty()) InputText.pop_back();
}

}  // namespace

void ShowMessageWait(int16_t x, int16_t y) {
  FlushInput();
  OpenMessageBox(x, y);
  WaitForInput();
  CloseMessageBox();
}

void AskMessage(int16_t x, int16_t y) {
  OpenMessageBox(x, y);
  AskAcceptAbandon();
  CloseMessageBox();
}

void AskAcceptAbandon() {
  FlushInput();
  HidePointer();
  ShowStatusBar(MouseButtons > 0 ? "L=Accept R=Abandon" : "[Enter]=Accept [Esc]=Abandon");
  do {
    PollInput();
    KeyCode = UpperCaseKey(KeyCode);
    if (AcceptFlag) KeyCode = 'Y';
    if (CancelFlag) KeyCode = 'N';
  } while (KeyCode != 'Y' && KeyCode != 'N');
  if (KeyCode == 'Y') AcceptFlag = true;
  if (KeyCode == 'N') CancelFlag = true;
  RestoreStatusBar();
}

void InputLine(int16_t x, int16_t y) {
  const int char_width = RomCharacterWidth();
  CountMessageLines();
  AddMessageLine(" ");
  OpenMessageBox(x, y);
  SetTextJustify(0, 1);
  InputText.clear();
  MessageBox.BoxTextX = static_cast<int16_t>(MessageBox.BoxLeft + 8 + MessageBox.MessageWidth / 2);
  do {
    WaitForInput();
    EditInputText(char_width);
    RedrawInputLine();
  } while (KeyCode != kEnter && KeyCode != kEscape);
  CloseMessageBox();
}

}  // namespace kelpy
