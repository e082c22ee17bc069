/*
 * Saves the current frame as a PNG with 8-bit palette indices. WriteSnapshot fetches the frame,
 * opens the file and leaves the encoding to WritePng; TakeFinalScreenshot does this for the path
 * given in the options and reports a failure.
 */
#include <png.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "host/host.h"
#include "host/output_file.h"
#include "host/state.h"

namespace kelpy::host {

namespace {

// pHYs gives pixels per unit across and down; their ratio is the pixel's height over its width.
constexpr double kAspectUnit = 100000;

bool WritePng(std::FILE* file, const Frame& frame) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return false;
  }
  // Both vectors are built before setjmp, so a libpng error that jumps back skips no destructor of
  // theirs.
  std::vector<png_color> palette(256);
  std::vector<png_bytep> rows(static_cast<std::size_t>(frame.height));
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  png_set_IHDR(png, info, static_cast<png_uint_32>(frame.width), static_cast<png_uint_32>(frame.height), 8,
               PNG_COLOR_TYPE_PALETTE, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Colours are packed as 0xRRGGBB: 0x102030 becomes 16, 32, 48.
  for (std::size_t i = 0; i < palette.size(); ++i)
    palette[i] = {static_cast<png_byte>(frame.rgb[i] >> 16), static_cast<png_byte>(frame.rgb[i] >> 8),
                  static_cast<png_byte>(frame.rgb[i])};
  png_set_PLTE(png, info, palette.data(), static_cast<int>(palette.size()));
  // An aspect of 1.2 is stored as 120000 across to 100000 down.
  png_set_pHYs(png, info, static_cast<png_uint_32>(std::lround(frame.pixel_aspect * kAspectUnit)),
               static_cast<png_uint_32>(kAspectUnit), PNG_RESOLUTION_UNKNOWN);
  // The rows point straight into the frame's pixels, `width` bytes apart, so those must stay valid
  // until png_write_png returns.
  for (int y = 0; y < frame.height; ++y)
    rows[static_cast<std::size_t>(y)] = const_cast<png_bytep>(
        frame.pixels + static_cast<std::size_t>(y) * static_cast<std::size_t>(frame.width));
  png_set_rows(png, info, rows.data());
  png_write_png(png, info, PNG_TRANSFORM_IDENTITY, nullptr);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

bool WriteSnapshot(const std::string& path) {
  const Frame frame = detail::CurrentFrame();
  std::string reason;
  std::FILE* file = OpenOutputStream(path, OutputMode::Replace, reason);
  if (!file) return false;
  const bool written = WritePng(file, frame);
  // fclose comes first so that the file is closed even when encoding failed, and an error in its
  // last flush counts as a failure.
  return std::fclose(file) == 0 && written;
}

void TakeFinalScreenshot() {
  const std::string& path = detail::CurrentOptions().screenshot;
  // An empty path means that no screenshot was asked for.
  if (!path.empty() && !WriteSnapshot(path))
    detail::ReportFailure("--screenshot " + path + ": cannot be written");
}

}  // namespace kelpy::host
