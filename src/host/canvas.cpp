/*
 * Whole-number arithmetic that picks the canvas and fits a mode onto it.
 */
#include "host/canvas.h"

#include <algorithm>

namespace kelpy::host::detail {

namespace {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;

}  // namespace

CanvasSize ChooseCanvas(int width, int height) {
  if (width > kCanvasWidth || height > kCanvasHeight) return {width, height};
  return {kCanvasWidth, kCanvasHeight};
}

CanvasPlace PlaceOnCanvas(int canvas_width, int canvas_height, int width, int height) {
  CanvasPlace place;
  // A zero size divides as 1, and an oversized mode keeps scale 1. For 320x200 on 640x480 both
  // scales are 2, and top is (480 - 400) / 2 = 40.
  place.scale_x = std::max(1, canvas_width / std::max(width, 1));
  place.scale_y = std::max(1, canvas_height / std::max(height, 1));
  place.left = (canvas_width - width * place.scale_x) / 2;
  place.top = (canvas_height - height * place.scale_y) / 2;
  return place;
}

}  // namespace kelpy::host::detail
