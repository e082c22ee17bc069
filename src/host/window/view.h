// Where the picture lies in the window: a 4:3 (or square-pixel) fit with letterbox bars, and the
// whole-number scale that keeps its pixels sharp before the smooth final fit.
#pragma once

namespace kelpy::host::detail {

struct Layout {
  int x = 0, y = 0, width = 0, height = 0;  // the picture in output pixels
  int sharp_x = 1, sharp_y = 1;             // nearest-neighbour factors of the intermediate picture
};

// A frame of `width` x `height` pixels, each `aspect` times as high as wide, fitted into `out_width` x
// `out_height`; with `integer_scale` only whole multiples of the pixels. The sharp factors are the
// smallest whole scale at least as large as the fit, so that the smooth step afterwards only shrinks.
Layout FitPicture(int width, int height, double aspect, int out_width, int out_height, bool integer_scale);

struct Size {
  int width = 0, height = 0;
};
// The window's size for such a frame on a desktop whose usable area is `usable`: the largest picture
// that fits 90 % of it, of whole multiples with `integer_scale`, or `scale` times the frame when that
// is above 0.
Size WindowSize(int width, int height, double aspect, Size usable, bool integer_scale, int scale);

// A point of the output to the frame's pixel under it (outside the picture: beyond its edges).
void OutputToFrame(const Layout& layout, int width, int height, double ox, double oy, int& x, int& y);
// The whole output point where the frame's pixel x, y begins (its top left corner rounded up), which
// lies on that pixel, and maps back to it, whenever a pixel is at least one output pixel across: the
// pointer drawn there points at the pixel the player's pointer is on.
void FrameToOutput(const Layout& layout, int width, int height, int x, int y, int& ox, int& oy);

}  // namespace kelpy::host::detail
