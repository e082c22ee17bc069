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

Corners FirstCorners(const NumberFields& f) {
  return {f[0], f[1], f[2], f[3]};
}

void CircleCommand(const NumberFields& f) {
  GfxMove(f[0], f[1]);
  for (int i = 1; i <= LineThickness; ++i) GfxCircle(f[2] + i - 1);
}

void EllipseCommand(const NumberFields& f) {
  GfxMove(f[0], f[1]);
  for (int i = 1; i <= LineThickness; ++i) GfxEllipse(f[2] + i - 1, f[3] + i - 1);
}

void LineCommand(const NumberFields& f) {
  DrawThickSegment(FirstCorners(f), false, 0);
}

void DashedLineCommand(const NumberFields& f) {
  DrawThickSegment(FirstCorners(f), true, static_cast<uint16_t>(f[4]));
}

void RectangleCommand(char sub_letter, const NumberFields& f) {
  const Corners s = FirstCorners(f);
  GfxSetBoxDepth(LineThickness, LineThickness);
  if (sub_letter == 'F')
    GfxRect(s.x1, s.x2, s.y1, s.y2);
  else
    GfxBox(s.x1, s.x2, s.y1, s.y2);
}

void ColourCommand(int16_t colour) {
  ScriptColour = colour;
  if (TwoColourMode()) ScriptColour = ScriptColour < 8 ? 0 : 15;
  GfxSetColor(ScriptColour);
}

void UiColoursCommand(const NumberFields& f) {
  for (std::size_t i = 0; i < 9; ++i) {
    const auto colour = static_cast<uint8_t>(f[i]);
    switch (i) {
      case 0:
        FaceColour = colour;
        break;
      case 1:
        MenuTextColour = colour;
        break;
      case 2:
        TextColour = colour;
        break;
      case 5:
        FrameColour = colour;
        break;
      case 6:
        ShadowColour = colour;
        break;
      default:  // read, and of no use to the interface
        break;
    }
  }
}

}  // namespace kelpy
