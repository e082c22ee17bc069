// Where the picture lies in the window: a 4:3 (or square-pixel) fit with letterbox bars, and the
// whole-number scale that keeps its pixels sharp before the smooth final fit.
#pragma once

namespace kelpy::host::detail {

struct Layout {
  int x = 0, y = 0, width = 0, height = 0;  // the picture in output pixels
  int sharp_x = 1, sharp_y = 1;             // nearest-neighbour factors of the intermediate picture
};

// A frame of `width` x `height` pixels, each `aspect` times as high as wide, fitted into `out_width` x
// `out_height`; with `integer_scale` only whole multiples of the pixels.
Layout FitPicture(int width, int height, double aspect, int out_width, int out_height, bool integer_scale);

// A point of the output to the frame's pixel under it (outside the picture: beyond its edges).
void OutputToFrame(const Layout& layout, int width, int height, double ox, double oy, int& x, int& y);
// The window point nearest the centre of the frame's pixel x, y, with `output_per_window` output
// pixels to a window coordinate (more than 1 on a high-density screen). A half rounds down, so that the
// point lies on that pixel, and maps back to it, whenever a pixel is at least one window coordinate
// across.
void FrameToWindow(const Layout& layout, int width, int height, int x, int y, double output_per_window,
                   int& wx, int& wy);

}  // namespace kelpy::host::detail
