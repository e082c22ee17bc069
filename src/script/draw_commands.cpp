// The drawing commands of the screen script: lines, dashed lines, boxes, circles, ellipses and the
// colours they are drawn in. Thickness comes from LineThickness.
#include <cstdint>
#include <cstdlib>

#include "common/shared.h"
#include "gfx/gfx.h"
#include "script/commands.h"
#include "script/reader.h"
#include "ui/mode_traits.h"
#include "ui/video_mode.h"

namespace kelpy {

namespace {

void DrawSegment(const Corners& s, int dx, int dy, bool dashed, uint16_t pattern) {
  GfxMove(s.x1 + dx, s.y1 + dy);
  if (dashed)
    GfxDashTo(s.x2 + dx, s.y2 + dy, pattern);
  else
    GfxDrawTo(s.x2 + dx, s.y2 + dy);
}

// A thickness of 2n or 2n + 1 gives 2n + 1 parallel lines, side by side across the line's long axis.
void DrawThickSegment(const Corners& s, bool dashed, uint16_t pattern) {
  DrawSegment(s, 0, 0, dashed, pattern);
  const bool steep = std::abs(s.y1 - s.y2) > std::abs(s.x1 - s.x2);
  for (int i = 1; i <= LineThickness / 2; ++i) {
    DrawSegment(s, steep ? -i : 0, steep ? 0 : -i, dashed, pattern);
    DrawSegment(s, steep ? i : 0, steep ? 0 : i, dashed, pattern);
  }
}

}  // namespace

void CircleCommand() {
  const int x = NextNumberField();
  const int y = NextNumberField();
  const int radius = NextNumberField();
  GfxMove(x, y);
  for (int i = 1; i <= LineThickness; ++i) GfxCircle(radius + i - 1);
}

void EllipseCommand() {
  const int x = NextNumberField();
  const int y = NextNumberField();
  const int rx = NextNumberField();
  const int ry = NextNumberField();
  GfxMove(x, y);
  for (int i = 1; i <= LineThickness; ++i) GfxEllipse(rx + i - 1, ry + i - 1);
}

void LineCommand() {
  DrawThickSegment(NextCorners(), false, 0);
}

void DashedLineCommand() {
  const Corners s = NextCorners();
  const auto pattern = static_cast<uint16_t>(NextNumberField());
  DrawThickSegment(s, true, pattern);
}

void RectangleCommand(char sub_letter) {
  const Corners s = NextCorners();
  GfxSetBoxDepth(LineThickness, LineThickness);
  if (sub_letter == 'F')
    GfxRect(s.x1, s.x2, s.y1, s.y2);
  else
    GfxBox(s.x1, s.x2, s.y1, s.y2);
}

void ColourCommand() {
  ScriptColour = NextNumberField();
  if (TwoColourMode()) ScriptColour = ScriptColour < 8 ? 0 : 15;
  GfxSetColor(ScriptColour);
}

void UiColoursCommand() {
  for (std::size_t i = 0; i < 9; ++i) {
    const auto colour = static_cast<uint8_t>(NextNumberField());
    switch (i) {
      case 0:
        UiColours.FaceColour = colour;
        break;
      case 1:
        UiColours.MenuTextColour = colour;
        break;
      case 2:
        UiColours.TextColour = colour;
        break;
      case 5:
        UiColours.FrameColour = colour;
        break;
      case 6:
        UiColours.ShadowColour = colour;
        break;
      default:  // read, and of no use to the interface
        break;
    }
  }
}

}  // namespace kelpy
