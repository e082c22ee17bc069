#include "script/blocks.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "script/commands.h"
#include "script/reader.h"
#include "script/syntax.h"
#include "ui/input.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {
namespace {

// A block is the rectangle between two corners; its kit image has its lower-left corner at x1, y2 and is
// h rows high.
struct Block {
  int x1, y1, x2, y2;
  int w() const { return x2 - x1; }
  int h() const { return y2 - y1; }
};

// The block whose corners are the four number fields from the `first`.
Block BlockAt(const NumberFields& f, std::size_t first) {
  return {f[first], f[first + 1], f[first + 2], f[first + 3]};
}

// Sizes a hostile line could ask for are refused as memory that cannot be had: nothing on the screen
// needs a block more than a few screens wide.
bool WidthUsable(int w) {
  return w >= 0 && w <= (GfxMaxX() + 1) * 4;
}
bool HeightUsable(int h) {
  return h >= 0 && h <= (GfxMaxY() + 1) * 4;
}
bool BlockUsable(const Block& b) {
  return WidthUsable(b.w()) && HeightUsable(b.h());
}

int Units(const Block& b) {
  return ImageRowBytes(static_cast<int16_t>(b.w()));
}

std::vector<uint8_t> GetBlockImage(const Block& b) {
  std::vector<uint8_t> image(GfxImageSize(b.w(), b.h()));
  GfxMove(b.x1, b.y2);
  GfxGetImage(image, Units(b), b.h());
  return image;
}

void PutBlockImage(std::span<const uint8_t> image, const Block& b, int x, int y) {
  GfxMove(x, y);
  GfxPutImage(image, Units(b), b.h());
}

// Fills the block with the colour found just inside its top-left corner.
void FillWithInnerColour(const Block& b) {
  GfxSetColor(GfxGetPixel(b.x1 + 1, b.y1 + 1));
  GfxRect(b.x1, b.x2, b.y1, b.y2);
}

void TransferBlock(char sub_letter, const Block& b, int x, int y) {
  if (!BlockUsable(b)) return;
  std::vector<uint8_t> image = GetBlockImage(b);
  if (sub_letter == 'F') {
    GfxSetColor(0);
    GfxRect(b.x1, b.x2 - 2, b.y1 + 1, b.y2);
    GfxFlipImage(image, Units(b), b.h());
    return;
  }
  if (sub_letter == 'V') FillWithInnerColour(b);
  PutBlockImage(image, b, x, y);
}

// 'KC', 'KV' and 'KF': the block buffer comes from the heap the chunk buffer is given back to.
void CopyBlock(char sub_letter, const NumberFields& f) {
  const Block b = BlockAt(f, 0);
  const int x = f[4], y = f[5];  // none for 'KF', which reads 0 0
  if (sub_letter != 'C' && sub_letter != 'V' && sub_letter != 'F') return;
  ReleaseChunkBuffer();
  TransferBlock(sub_letter, b, x, y);
  GfxSetColor(ScriptColour);
  ReacquireChunkBuffer();
}

void MoveAlongPath(const Block& b, std::span<uint8_t> background, std::span<const uint8_t> sprite,
                   int16_t delay, bool double_buffered) {
  const int units = Units(b);
  const int h = b.h();
  int px = b.x1, py = b.y1;
  for (;;) {
    ReadScriptLine();
    if (Reader.ScriptLine.empty()) return;
    GfxMove(px, py + h);
    GfxPutImage(background, units, h);
    const NumberFields point = ReadNumberFields(PathLineSyntax());
    px = point[0];
    py = point[1];
    GfxMove(px, py + h);
    GfxGetImage(background, units, h);
    GfxMove(px, py + h);
    GfxPutImage(sprite, units, h);
    if (double_buffered) GfxCopyPage(1, 0);
    WaitField(delay);
  }
}

// One grid of colour numbers, column by column, as large as a scale needs.
struct ScaleGrid {
  int columns, rows;
  std::vector<uint8_t> cells;
  uint8_t& at(int c, int r) { return cells[static_cast<std::size_t>(c) * rows + r]; }
};

// Nearest neighbour: i × factor rounded (halves away from zero), kept inside 0..last.
int NearestCell(int i, double factor, int last) {
  return std::clamp(static_cast<int>(std::lround(i * factor)), 0, last);
}

// A difference of 0 has one cell, which takes the source's first.
double ScaleFactor(int source, int destination) {
  return destination == 0 ? 0.0 : static_cast<double>(source) / destination;
}

void CaptureSource(ScaleGrid& grid, int x1, int y1, int sw, int sh) {
  for (int r = 0; r <= sh; ++r)
    for (int c = 0; c <= sw; ++c) grid.at(c, r) = static_cast<uint8_t>(GfxGetPixel(x1 + c, y1 + r));
}

void StretchAcross(ScaleGrid& grid, int sw, int sh, int dw) {
  const double fx = ScaleFactor(sw, dw);
  std::vector<uint8_t> row(grid.columns);
  for (int r = 0; r <= sh; ++r) {
    for (int c = 0; c < grid.columns; ++c) row[c] = grid.at(c, r);
    for (int c = 0; c <= dw; ++c) grid.at(c, r) = row[NearestCell(c, fx, grid.columns - 1)];
  }
}

void StretchDown(ScaleGrid& grid, int sh, int dw, int dh) {
  const double fy = ScaleFactor(sh, dh);
  std::vector<uint8_t> column(grid.rows);
  for (int c = 0; c <= dw; ++c) {
    for (int r = 0; r < grid.rows; ++r) column[r] = grid.at(c, r);
    for (int r = 0; r <= dh; ++r) grid.at(c, r) = column[NearestCell(r, fy, grid.rows - 1)];
  }
}

void DrawGrid(ScaleGrid& grid, int x1, int y1, int x2, int y2) {
  for (int y = y1; y <= y2; ++y) {
    for (int x = x1; x <= x2; ++x) {
      GfxSetColor(grid.at(x - x1, y - y1));
      GfxPoint(x, y);
    }
  }
}

void ScaleInto(const Block& source, const Block& destination) {
  if (!BlockUsable(source) || !BlockUsable(destination)) return;
  const int sw = source.w(), sh = source.h(), dw = destination.w(), dh = destination.h();
  ScaleGrid grid{std::max(sw, dw) + 1, std::max(sh, dh) + 1, {}};
  grid.cells.resize(static_cast<std::size_t>(grid.columns) * grid.rows);
  CaptureSource(grid, source.x1, source.y1, sw, sh);
  StretchAcross(grid, sw, sh, dw);
  StretchDown(grid, sh, dw, dh);
  DrawGrid(grid, destination.x1, destination.y1, destination.x2, destination.y2);
}

void WipeStrip(int x1, int x2) {
  GfxRect(x1, x2, 0, GfxMaxY());
}

void WipeAcross(int step, int16_t delay) {
  for (int i = 0; i <= GfxMaxX() / step; ++i) {
    WipeStrip(step * i, step * i + step);
    WaitField(delay);
  }
}

void WipeBothSides(int step, int i) {
  WipeStrip(step * i, step * i + step);
  WipeStrip(GfxMaxX() - step * i - step, GfxMaxX() - step * i);
}

void WipeToMiddle(int step, int16_t delay) {
  for (int i = 0; i <= ScreenCentreX / step; ++i) {
    WipeBothSides(step, i);
    WaitField(delay);
  }
}

void WipeFromMiddle(int step, int16_t delay) {
  for (int i = ScreenCentreX / step; i >= 0; --i) {
    WipeBothSides(step, i);
    WaitField(delay);
  }
}

void WipeDown(int16_t delay) {
  for (int y = 0; y <= GfxMaxY(); ++y) {
    GfxRect(0, GfxMaxX(), y, y);
    WaitField(delay);
  }
}

// The rectangle grows from a line along its longer axis, by 1, 2, 3, 4 and then 5 pixels a step on each
// side, until it fills the corners it was given. Corners given the wrong way round have no middle to
// grow from: the rectangle between them is filled in one step.
void WipeOpening(int16_t delay, const Block& box) {
  const int cx = box.w() / 2 + box.x1;
  const int cy = box.h() / 2 + box.y1;
  const int hw = cx - box.x1;
  const int hh = cy - box.y1;
  const int shrink = hw > 0 && hh > 0 ? std::min(hw, hh) : 0;
  int a = hw - shrink, b = hh - shrink;
  int s = 0;
  do {
    if (s < 5) ++s;
    a = std::min(a + s, hw);
    b = std::min(b + s, hh);
    GfxRect(cx - a, cx + a, cy - b, cy + b);
    WaitField(delay);
  } while (a != hw || b != hh);
}

}  // namespace

void BlockCommand(char sub_letter, const NumberFields& f) {
  if (sub_letter == 'A') {
    AnimateBlock(f);
  } else if (sub_letter == 'Z') {
    ScaleBlock(f);
  } else {
    CopyBlock(sub_letter, f);
  }
}

void AnimateBlock(const NumberFields& f) {
  const Block b = BlockAt(f, 0);
  const int16_t delay = f[4];
  if (!BlockUsable(b)) return;
  const bool double_buffered = DoubleBufferedMode();
  std::vector<uint8_t> sprite = GetBlockImage(b);
  FillWithInnerColour(b);
  std::vector<uint8_t> background = GetBlockImage(b);
  PointerX = static_cast<int16_t>(b.x1);
  PointerY = static_cast<int16_t>(b.y1);
  RedrawPointer();
  if (double_buffered) {
    GfxCopyPage(0, 1);
    GfxSetPage(1);
  }
  MoveAlongPath(b, background, sprite, delay, double_buffered);
  if (double_buffered) GfxSetPage(0);
  GfxSetColor(ScriptColour);
}

void ScaleBlock(const NumberFields& f) {
  ReleaseChunkBuffer();
  const Block source = BlockAt(f, 0);
  const Block destination = BlockAt(f, 4);
  ScaleInto(source, destination);
  GfxSetColor(ScriptColour);
  ReacquireChunkBuffer();
}

void WipeScreen(char sub_letter, const NumberFields& f) {
  const int16_t delay = f[0];
  const int step = NarrowMode ? 2 : 4;
  switch (sub_letter) {
    case 'v':
      SkipErase = true;
      break;
    case 'w':
      WipeAcross(step, delay);
      break;
    case 'c':
      WipeToMiddle(step, delay);
      break;
    case 'o':
      WipeFromMiddle(step, delay);
      break;
    case 's':
      WipeDown(delay);
      break;
    case 'f':
      GfxDissolve(2);
      break;
    case 'e':
      WipeOpening(delay, BlockAt(f, 1));
      break;
    default:
      break;
  }
}

void PageCommand() {
  if (Reader.ScriptLine.size() >= 2) {
    GfxCopyPage(0, 1);
  } else if (GfxGetPage() != 0) {
    GfxSetPage(0);
  } else {
    GfxSetPage(1);
    // Without a page 1 the kit stays on page 0, which must not be erased.
    if (GfxGetPage() == 1) GfxErase();
  }
}

}  // namespace kelpy
