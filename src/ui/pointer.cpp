// The pointer: the mouse driver's cursor when there is a mouse, otherwise a software arrow drawn
// into the picture, with the pixels under it kept so that it can be taken away again.
#include <algorithm>
#include <array>
#include <string_view>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "ui/input.h"

namespace kelpy {

namespace {

constexpr int kOutline = 0;
constexpr int kFill = 15;
constexpr int kShownPage = 0;

// B outline, W fill, '.' left alone.
constexpr std::array<std::string_view, kArrowHeight> kArrow = {
    "BB..........", "BWB.........", "BWWB........", "BWWWB.......", "BWWWWB......", "BWWWWWB.....",
    "BWWWWWWB....", "BWWWWWWWB...", "BWWWWWWWWB..", "BWWWWWWWWWB.", "BWWWWWWWWWWB", "BWWWWWWWBBB.",
    "BWWWWWWWB...", "BWWBBWWWB...", "BWB..BWWB...", "BB....BWB...",
};

bool MouseInUse() {
  return Pointer.MouseButtons > 0;
}

// The parts of the outline that the two lines do not cover: column 0 and the slope from (1, 0).
bool OnOutlineLines(int row, int column) {
  return column == 0 || (column == row + 1 && row <= 10);
}

void DrawFill(int x, int y) {
  GfxSetColor(kFill);
  for (int row = 0; row < kArrowHeight; ++row) {
    const std::string_view cells = kArrow[row];
    for (int column = 0; column < kArrowWidth;) {
      if (cells[column] != 'W') {
        ++column;
        continue;
      }
      const int first = column;
      while (column < kArrowWidth && cells[column] == 'W') ++column;
      GfxClipRect(x + first, x + column - 1, y + row, y + row);
    }
  }
}

void DrawOutline(int x, int y) {
  GfxSetColor(kOutline);
  GfxMove(x, y);
  GfxDrawTo(x, y + kArrowHeight - 1);
  GfxMove(x + 1, y);
  GfxDrawTo(x + 11, y + 10);
  for (int row = 0; row < kArrowHeight; ++row) {
    for (int column = 0; column < kArrowWidth; ++column) {
      if (kArrow[row][column] == 'B' && !OnOutlineLines(row, column)) GfxPoint(x + column, y + row);
    }
  }
}

// The arrow lives on page 0, the one shown: a screen that left drawing on page 1 would otherwise get
// an arrow nobody sees, and an arrow erased from the page it was not drawn on. The script's page comes
// back afterwards.
int OntoShownPage() {
  const int page = GfxGetPage();
  GfxSetPage(kShownPage);
  return page;
}

void EraseSoftPointer() {
  if (MouseInUse() || !Pointer.SoftPointerDrawn) return;
  const int page = OntoShownPage();
  for (int row = 0; row < Pointer.SaveRows; ++row) {
    for (int column = 0; column < Pointer.SaveColumns; ++column) {
      GfxSetColor(Pointer.SoftPointerSave[row][column]);
      GfxPoint(Pointer.SaveX + column, Pointer.SaveY + row);
    }
  }
  Pointer.SoftPointerDrawn = false;
  GfxSetColor(ScriptColour);
  GfxSetPage(page);
}

void DrawSoftPointer() {
  if (MouseInUse() || Pointer.PointerX < 0 || !Pointer.PointerVisible) return;
  const int page = OntoShownPage();
  EraseSoftPointer();
  // Past the right or bottom edge only the part on the screen is kept; a pointer placed beyond the
  // edge keeps nothing rather than a negative extent.
  Pointer.SaveColumns = std::clamp(GfxMaxX() - Pointer.PointerX + 1, 0, kArrowWidth);
  Pointer.SaveRows = std::clamp(GfxMaxY() - Pointer.PointerY + 1, 0, kArrowHeight);
  Pointer.SoftPointerDrawn = true;
  for (int row = 0; row < Pointer.SaveRows; ++row) {
    for (int column = 0; column < Pointer.SaveColumns; ++column) {
      Pointer.SoftPointerSave[row][column] =
          static_cast<uint8_t>(GfxGetPixel(Pointer.PointerX + column, Pointer.PointerY + row));
    }
  }
  DrawFill(Pointer.PointerX, Pointer.PointerY);
  DrawOutline(Pointer.PointerX, Pointer.PointerY);
  GfxSetColor(ScriptColour);
  Pointer.SaveX = Pointer.PointerX;
  Pointer.SaveY = Pointer.PointerY;
  GfxSetPage(page);
}

}  // namespace

void InitPointer() {
  Pointer = {};
}

void ShowPointer() {
  if (Pointer.PointerVisible) return;
  Pointer.PointerVisible = true;
  if (MouseInUse()) {
    MouseMoveTo(Pointer.PointerX, Pointer.PointerY);
    MouseShow(1);
  } else {
    DrawSoftPointer();
  }
  GfxMove(Pointer.PointerX, Pointer.PointerY);
}

void HidePointer() {
  if (MouseInUse()) {
    MouseShow(0);
  } else {
    EraseSoftPointer();
  }
  Pointer.PointerVisible = false;
}

// The mouse cursor is moved too, so that it follows moves made by keys.
void RedrawPointer() {
  DrawSoftPointer();
  GfxMove(Pointer.PointerX, Pointer.PointerY);
  if (MouseInUse()) MouseMoveTo(Pointer.PointerX, Pointer.PointerY);
}

}  // namespace kelpy
