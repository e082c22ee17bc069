/*
 * Draws a vertical bar of buttons over the screen, lets the user pick one by pointer or key, and
 * puts the screen back. OpenMenuBar places the bar and saves what lies beneath, DrawMenuItem adds
 * one button per call from the top down, and SelectMenuItem waits, works out the choice and
 * restores the saved area, so the three have to run in that order. They share the MenuBar record
 * for position, size and saved pixels. The result is left in MenuChoice, or in the key code when a
 * key ended the wait.
 */
#include "navigation/menu_bar.h"

#include <array>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/draw_state.h"
#include "ui/input.h"
#include "ui/message_box.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

constexpr int16_t kItemHeight = 20;
constexpr int16_t kItemWidth = 38;
// The saved area is this much wider than the buttons: 38 + 8 = 46 pixels for the standard bar.
constexpr int16_t kSaveMargin = 8;
// The order fixes the meaning: SelectMenuItem numbers rows from 1, and those numbers have to match
// the kMenu constants, so "Back" in second place is kMenuBack, 2.
constexpr std::array<const char*, 9> kItems = {"Help", "Back", "Next", "Move", "Res ",
                                               "Auto", "Goto", "Find", "Quit"};

void DrawLine(int x1, int y1, int x2, int y2) {
  GfxMove(x1, y1);
  GfxDrawTo(x2, y2);
}

// Digits are passed over and leave the bar open, as do extended keys other than F1.
bool EndsSelection() {
  if (InputState.AcceptFlag || InputState.CancelFlag || InputState.HelpFlag) return true;
  if (InputState.KeyKind == kCharacterKey)
    return InputState.KeyCode != kNoKey && (InputState.KeyCode < '0' || InputState.KeyCode > '9');
  return InputState.KeyKind == kExtendedKey && InputState.KeyCode == kScanF1;
}

bool PointerOnBar() {
  return MenuBar.X <= Pointer.PointerX && Pointer.PointerX <= MenuBar.X + MenuBar.Width &&
         MenuBar.Y <= Pointer.PointerY && Pointer.PointerY <= MenuBar.Y + MenuBar.Height;
}

// The image calls take the bottom left corner, hence Height - 1. The position and height must
// still be those OpenMenuBar saved with; the narrowed Width does no harm because saved_units keeps
// the row size of the wider area.
void PutBackSavedArea() {
  GfxMove(MenuBar.X, MenuBar.Y + MenuBar.Height - 1);
  GfxPutImage(MenuBar.saved, MenuBar.saved_units, MenuBar.Height);
  MenuBar.saved.clear();
  MenuBar.saved.shrink_to_fit();
}

}  // namespace

// An offset of 70 lies outside a bar 38 wide, so SelectMenuItem first puts the pointer in the
// middle of the bar instead.
void InitMenuBar() {
  MenuBar.X = 10;
  MenuBar.Y = 10;
  MenuBar.PointerDX = 70;
  MenuBar.PointerDY = 10;
}

void RunMenuBar() {
  OpenMenuBar(kItemWidth, static_cast<int16_t>(kItems.size()));
  for (const char* item : kItems) DrawMenuItem(item);
  SelectMenuItem();
}

void OpenMenuBar(int16_t width, int16_t count) {
  SetTextJustify(0, 0);
  // The pointer has to be gone before the area is saved, or its picture would be put back along
  // with the screen.
  HidePointer();
  MenuBar.Width = static_cast<int16_t>(width + kSaveMargin);
  MenuBar.Height = static_cast<int16_t>(count * kItemHeight);
  // Pushes the bar back inside the right and bottom edges. With GfxMaxX() at 639 and a width of
  // 46, an X of 600 becomes 593. The tests against 0 come last, so on a screen smaller than the
  // bar the top left corner stays visible.
  if (MenuBar.X + MenuBar.Width > GfxMaxX()) MenuBar.X = static_cast<int16_t>(GfxMaxX() - MenuBar.Width);
  if (MenuBar.Y + MenuBar.Height > GfxMaxY()) MenuBar.Y = static_cast<int16_t>(GfxMaxY() - MenuBar.Height);
  if (MenuBar.X < 0) MenuBar.X = 0;
  if (MenuBar.Y < 0) MenuBar.Y = 0;
  MenuBar.saved.assign(GfxImageSize(MenuBar.Width, MenuBar.Height), 0);
  MenuBar.saved_units = ImageRowBytes(MenuBar.Width);
  GfxMove(MenuBar.X, MenuBar.Y + MenuBar.Height - 1);
  GfxGetImage(MenuBar.saved, MenuBar.saved_units, MenuBar.Height);
  MenuBar.ItemX = MenuBar.X;
  MenuBar.ItemY = MenuBar.Y;
  GfxJustify(-1, 0);
  GfxSetBoxDepth(1, 1);
  GfxSetColor(0);
  // From here on Width is that of the buttons alone, which DrawMenuItem and the pointer tests rely
  // on.
  MenuBar.Width = static_cast<int16_t>(MenuBar.Width - kSaveMargin);
}

// Draws at ItemX, ItemY and moves ItemY down one row, so calls fill the bar from the top. Light
// lines above and left with dark ones below and right make the button look raised. Empty text
// gives a blank button.
void DrawMenuItem(std::string_view text) {
  const int x = MenuBar.ItemX;
  const int y = MenuBar.ItemY;
  const int w = MenuBar.Width;
  GfxSetColor(UiColours.FaceColour);
  GfxRect(x, x + w - 2, y, y + 19);
  GfxSetColor(15);
  DrawLine(x, y, x + w - 1, y);
  DrawLine(x, y, x, y + 18);
  GfxSetColor(8);
  DrawLine(x + w - 1, y, x + w - 1, y + 19);
  DrawLine(x, y + 19, x + w - 1, y + 19);
  if (!text.empty()) {
    if (NinePixelCharacters()) {
      // The ROM font is 9 pixels wide here; the characters are set 8 apart like everywhere else.
      GfxSetColor(UiColours.ShadowColour);
      // Four characters at their full 9 pixels would end at x + 40, beyond a 38 pixel button; set
      // 8 apart, they end at x + 37.
      for (std::size_t i = 0; i < text.size(); ++i) {
        GfxMove(x + 4 + 8 * static_cast<int>(i), y + 10);
        GfxText(text.substr(i, 1), 1);
      }
    } else {
      const int n = static_cast<int>(text.size());
      // The shadow goes down first, one pixel right and below, so that the text proper covers it.
      if (!ModeState.FewColours) {
        GfxSetColor(UiColours.ShadowColour);
        GfxMove(x + 4, y + 10);
        GfxText(text, n);
      }
      GfxSetColor(UiColours.MenuTextColour);
      GfxMove(x + 3, y + 9);
      GfxText(text, n);
    }
  }
  MenuBar.ItemY = static_cast<int16_t>(MenuBar.ItemY + kItemHeight);
}

void SelectMenuItem() {
  MenuChoice = kMenuNone;
  FlushInput();
  // The pointer returns to its last place relative to the bar, so it stays on the same item even
  // after the bar has moved.
  Pointer.PointerX = static_cast<int16_t>(MenuBar.X + MenuBar.PointerDX);
  Pointer.PointerY = static_cast<int16_t>(MenuBar.Y + MenuBar.PointerDY);
  if (!PointerOnBar()) {
    Pointer.PointerX = static_cast<int16_t>(MenuBar.X + MenuBar.Width / 2);
    Pointer.PointerY = static_cast<int16_t>(MenuBar.Y + MenuBar.Height / 2);
  }
  RedrawPointer();
  ShowPointer();
  do PollInput();
  while (!EndsSelection());
  HidePointer();
  if (InputState.AcceptFlag && MenuBar.X < Pointer.PointerX && Pointer.PointerX < MenuBar.X + MenuBar.Width &&
      Pointer.PointerY >= MenuBar.Y)
    MenuChoice = (Pointer.PointerY - MenuBar.Y) / kItemHeight + 1;
  PutBackSavedArea();
  GfxSetColor(ScriptColour);
  // Lets the caller compare with capitals only.
  InputState.KeyCode = UpperCaseKey(InputState.KeyCode);
  MenuBar.PointerDX = static_cast<int16_t>(Pointer.PointerX - MenuBar.X);
  MenuBar.PointerDY = static_cast<int16_t>(Pointer.PointerY - MenuBar.Y);
}

// Drags an outline by its top left corner and changes only the position; the bar itself is drawn
// there by the next RunMenuBar. Cancel ends the move as accept does and keeps the position
// reached.
void MoveMenuBar() {
  FlushInput();
  GfxSetBoxDepth(3, 3);
  GfxSetColor(ModeState.FewColours ? 15 : 14);
  Pointer.PointerX = MenuBar.X;
  Pointer.PointerY = MenuBar.Y;
  RedrawPointer();
  do {
    GfxXorBox(MenuBar.X, MenuBar.X + MenuBar.Width, MenuBar.Y, MenuBar.Y + MenuBar.Height);
    do PollInput();
    while (Pointer.PointerX == MenuBar.X && Pointer.PointerY == MenuBar.Y && !InputState.AcceptFlag &&
           !InputState.CancelFlag);
    // A second XOR at the same place removes the outline, so MenuBar.X and Y must not change
    // between the two calls.
    GfxXorBox(MenuBar.X, MenuBar.X + MenuBar.Width, MenuBar.Y, MenuBar.Y + MenuBar.Height);
    if (Pointer.PointerX + MenuBar.Width > GfxMaxX())
      Pointer.PointerX = static_cast<int16_t>(GfxMaxX() - MenuBar.Width);
    if (Pointer.PointerY + MenuBar.Height > GfxMaxY())
      Pointer.PointerY = static_cast<int16_t>(GfxMaxY() - MenuBar.Height);
    RedrawPointer();
    MenuBar.X = Pointer.PointerX;
    MenuBar.Y = Pointer.PointerY;
  } while (!InputState.AcceptFlag && !InputState.CancelFlag);
  GfxSetColor(ScriptColour);
}

void ShowHelp() {
  ClearMessage();
  MessageBox.MessageCentred = true;
  for (const char* line :
       {"HELP:", "Press first letter or use mouse.", "BACK - To view previous screen",
        "MOVE - To relocate the menu", "RESUME - Continue from where you", "left previous session",
        "AUTO - Automatically repeating", "demonstration mode", "GOTO - Goto a specific screen",
        "SEARCH - Automated Index:", "find specific word or phrase", "QUIT - Exit to DOS",
        "[Esc]=QUIT (or stop Live Text)"})
    AddMessageLine(line);
  ShowMessageWait(-1, -1);
  FlushInput();
  // Tells PresentationLoop to bring the bar up again over the screen already there.
  MenuChoice = kMenuNoRedraw;
}

}  // namespace kelpy
