// Recorded GIFs decoded with giflib and played back onto their canvas, for tests that compare a
// recording with what the display showed.
#pragma once

#include <cstdint>
#include <filesystem>
#include <vector>

namespace kelpy::testing {

struct GifImage {
  int left = 0, top = 0, width = 0, height = 0;
  int delay = 0;                  // centiseconds
  int transparent = -1;           // -1: none
  int disposal = 0;               // 1: the next image is drawn over this one
  std::vector<uint32_t> colours;  // the image's own table, else the file's, 0xRRGGBB
  bool own_table = false;         // whether the image has a table of its own
  std::vector<uint8_t> pixels;
};

struct Recording {
  int width = 0, height = 0;
  bool has_global_table = false;
  std::vector<GifImage> images;
  int TotalDelay() const;
  // When image `i` comes on, in centiseconds from the start.
  int StartOf(std::size_t i) const;
};
// Reads the GIF with DGifSlurp; fails the current test when it cannot.
Recording ReadRecording(const std::filesystem::path& path);

// The canvas as a viewer shows it: each pixel's index in the image that last drew it, and its colour.
struct Canvas {
  int width = 0, height = 0;
  std::vector<int> index = {};  // -1 where nothing has been drawn
  std::vector<uint32_t> rgb = {};
  int IndexAt(int x, int y) const { return index[static_cast<std::size_t>(y) * width + x]; }
  uint32_t RgbAt(int x, int y) const { return rgb[static_cast<std::size_t>(y) * width + x]; }
};
// The canvas after the images that have come on by `centis` have been drawn.
Canvas ShownAt(const Recording& recording, int centis);
// The recording's canvas before its first image, and an image drawn onto it as a viewer draws it.
Canvas EmptyCanvas(const Recording& recording);
void DrawImage(const GifImage& image, Canvas& canvas);

}  // namespace kelpy::testing
