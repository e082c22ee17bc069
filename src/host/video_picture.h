// A video frame's picture: the recording canvas (host/canvas.h) with the mode on it, scaled up by a
// whole number, nearest neighbour, to an even size; as YUV 4:2:0 (BT.601, limited range) or as BGR0.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "host/canvas.h"

namespace kelpy::host::detail {

// What the display showed: colour indices row by row and the colour of each index.
struct ShownPicture {
  int width = 0, height = 0;
  bool text = false;  // a text mode: black
  std::vector<uint8_t> pixels;
  std::array<uint32_t, 256> rgb = {};
};

struct VideoSize {
  int width = 0, height = 0;  // even
  int scale = 1;
};
// `scale` 0: the smallest whole number that gives the canvas at least 720 lines.
VideoSize ChooseVideoSize(CanvasSize canvas, int scale);

// The planes to paint: YUV 4:2:0 (three planes) or BGR0 (one).
struct VideoPlanes {
  uint8_t* data[3] = {};
  int stride[3] = {};
};

// The canvas as colour numbers: the picture's indices, or kBorder where the mode leaves it black.
inline constexpr uint16_t kBorder = 256;
void CanvasNumbers(const ShownPicture& picture, CanvasSize canvas, std::vector<uint16_t>& out);

void PaintYuv(const ShownPicture& picture, CanvasSize canvas, VideoSize size, const VideoPlanes& planes);
void PaintBgr0(const ShownPicture& picture, CanvasSize canvas, VideoSize size, const VideoPlanes& planes);

}  // namespace kelpy::host::detail
