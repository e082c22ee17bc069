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

// Repaints the strip of the box's last line: BoxTextY still holds the y that DrawLines left there,
// which in InputLine is the blank line added for typing.
void RedrawInputLine() {
  GfxSetColor(UiColours.FaceColour);
  GfxRect(MessageBox.BoxLeft + 4, MessageBox.BoxRight - 4, MessageBox.BoxTextY,
          MessageBox.BoxTextY + ModeState.UiLineHeight);
  GfxSetColor(UiColours.TextColour);
  GfxMove(MessageBox.BoxTextX, MessageBox.BoxTextY);
  GfxText(InputText, static_cast<int>(InputText.size()));
}

// The typed text must fit the box, which is as wide as the longest prompt line.
void EditInputText(int char_width) {
  const int width = char_width * static_cast<int>(InputText.size());
  // The width tested is the one before the key is added. With a 25-character prompt at 8 pixels,
  // the 25th character passes at 192 < 200 and the 26th is refused at 200.
  if (InputState.KeyCode >= kSpace && width < MessageBox.MessageWidth && InputText.size() < kInputTextMax) {
    InputText.push_back(static_cast<char>(InputState.KeyCode));
  }
  if (InputState.KeyCode == kBackspace && !InputText.empty()) InputText.pop_back();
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
  ShowStatusBar(Pointer.MouseButtons > 0 ? "L=Accept R=Abandon" : "[Enter]=Accept [Esc]=Abandon");
  do {
    PollInput();
    InputState.KeyCode = UpperCaseKey(InputState.KeyCode);
    // The flags override the key, so Enter, Esc and the two mouse buttons end the loop just as Y
    // and N do.
    if (InputState.AcceptFlag) InputState.KeyCode = 'Y';
    if (InputState.CancelFlag) InputState.KeyCode = 'N';
  } while (InputState.KeyCode != 'Y' && InputState.KeyCode != 'N');
  // A typed Y or N sets no flag in PollInput, so it is set here for callers that read the flags.
  if (InputState.KeyCode == 'Y') InputState.AcceptFlag = true;
  if (InputState.KeyCode == 'N') InputState.CancelFlag = true;
  RestoreStatusBar();
}

void InputLine(int16_t x, int16_t y) {
  const int char_width = RomCharacterWidth();
  CountMessageLines();
  // A space is not an empty string, so the recount inside OpenMessageBox keeps this line as room
  // for the typing.
  AddMessageLine(" ");
  OpenMessageBox(x, y);
  SetTextJustify(0, 1);
  InputText.clear();
  MessageBox.BoxTextX = static_cast<int16_t>(MessageBox.BoxLeft + 8 + MessageBox.MessageWidth / 2);
  do {
    WaitForInput();
    EditInputText(char_width);
    RedrawInputLine();
  } while (InputState.KeyCode != kEnter && InputState.KeyCode != kEscape);
  CloseMessageBox();
}

}  // namespace kelpy
