// The one canvas every recording shows the modes on: 640x480, or the first graphics mode's own size
// when that mode is larger (720x348 on a Hercules display). Each mode is scaled by the largest whole
// numbers that fit, across and down separately (320x200 and 640x200 become 640x400), and centred; what
// it leaves of the canvas is black. Text modes are a black canvas.
#pragma once

namespace kelpy::host::detail {

struct CanvasSize {
  int width = 0, height = 0;
};
// The canvas of a run whose first graphics mode is `width` x `height` (0 x 0: none yet).
CanvasSize ChooseCanvas(int width, int height);

struct CanvasPlace {
  int scale_x = 1, scale_y = 1;
  int left = 0, top = 0;  // may be negative: a mode larger than the canvas is cut at its edges
};
CanvasPlace PlaceOnCanvas(int canvas_width, int canvas_height, int width, int height);

}  // namespace kelpy::host::detail
