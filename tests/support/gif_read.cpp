/*
 * Decodes a GIF with giflib into plain vectors and replays it onto a canvas, so that tests can ask
 * which index and colour stood at a pixel at a given time. ReadRecording copies out what it keeps
 * before it closes the giflib handle, which frees the decoded images. ShownAt starts from
 * EmptyCanvas and has DrawImage lay one image after another over it until the asked time is
 * reached.
 */
#include "support/gif_read.h"

#include <gif_lib.h>
#include <gtest/gtest.h>

namespace kelpy::testing {

int Recording::TotalDelay() const {
  return StartOf(images.size());
}

// Sums the delays before image i: with delays 10, 20 and 30, StartOf(2) is 30, and StartOf(3) or
// more is the total, 60.
int Recording::StartOf(std::size_t i) const {
  int start = 0;
  for (std::size_t k = 0; k < i && k < images.size(); ++k) start += images[k].delay;
  return start;
}

Recording ReadRecording(const std::filesystem::path& path) {
  Recording recording;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(path.c_str(), &error);
  // A failure is recorded but the test runs on, with an empty recording.
  if (!gif) {
    ADD_FAILURE() << "cannot open " << path << ": " << GifErrorString(error);
    return recording;
  }
  if (DGifSlurp(gif) != GIF_OK) {
    ADD_FAILURE() << "cannot decode " << path << ": " << GifErrorString(gif->Error);
    DGifCloseFile(gif, &error);
    return recording;
  }
  recording.width = gif->SWidth;
  recording.height = gif->SHeight;
  recording.has_global_table = gif->SColorMap != nullptr;
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& saved = gif->SavedImages[i];
    GifImage image;
    image.left = saved.ImageDesc.Left;
    image.top = saved.ImageDesc.Top;
    image.width = saved.ImageDesc.Width;
    image.height = saved.ImageDesc.Height;
    GraphicsControlBlock control;
    // Without a graphics control block the image keeps its defaults: delay 0, nothing transparent,
    // disposal 0.
    if (DGifSavedExtensionToGCB(gif, i, &control) == GIF_OK) {
      image.delay = control.DelayTime;
      image.transparent = control.TransparentColor;
      image.disposal = control.DisposalMode;
    }
    image.own_table = saved.ImageDesc.ColorMap != nullptr;
    const ColorMapObject* map = image.own_table ? saved.ImageDesc.ColorMap : gif->SColorMap;
    for (int c = 0; map && c < map->ColorCount; ++c) {
      const GifColorType& colour = map->Colors[c];
      image.colours.push_back(uint32_t{colour.Red} << 16 | uint32_t{colour.Green} << 8 | colour.Blue);
    }
    image.pixels.assign(saved.RasterBits,
                        saved.RasterBits + static_cast<std::size_t>(image.width) * image.height);
    recording.images.push_back(std::move(image));
  }
  DGifCloseFile(gif, &error);
  return recording;
}

Canvas ShownAt(const Recording& recording, int centis) {
  Canvas canvas = EmptyCanvas(recording);
  int start = 0;
  for (const GifImage& image : recording.images) {
    // An image due exactly at centis is drawn: with delays 10 and 20, time 9 shows the first image
    // and time 10 both.
    if (start > centis) break;
    DrawImage(image, canvas);
    start += image.delay;
  }
  return canvas;
}

Canvas EmptyCanvas(const Recording& recording) {
  Canvas canvas{.width = recording.width, .height = recording.height};
  const auto size = static_cast<std::size_t>(canvas.width) * canvas.height;
  canvas.index.assign(size, -1);
  canvas.rgb.assign(size, 0);
  return canvas;
}

void DrawImage(const GifImage& image, Canvas& canvas) {
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const int value = image.pixels[static_cast<std::size_t>(y) * image.width + x];
      const int cx = image.left + x, cy = image.top + y;
      // Pixel values run from 0 to 255, so a transparent index of -1 skips nothing.
      if (value == image.transparent || cx >= canvas.width || cy >= canvas.height) continue;
      const std::size_t at = static_cast<std::size_t>(cy) * canvas.width + cx;
      canvas.index[at] = value;
      // An index past the table gets a value that no 0xRRGGBB colour can equal.
      canvas.rgb[at] = value < static_cast<int>(image.colours.size()) ? image.colours[value] : 0xFFFFFFFF;
    }
  }
}

}  // namespace kelpy::testing
