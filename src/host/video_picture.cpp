/*
 * Paints a picture made of colour numbers into the planes of a video frame, as 4:2:0 YUV or as
 * 32-bit RGB. Both painters work alike: CanvasNumbers lays the picture on the canvas, Table
 * converts the palette once, and Sources maps video columns and lines back to canvas ones, so that
 * each pixel is a table lookup. The planes must have room for the size that ChooseVideoSize
 * returned.
 */
#include "host/video_picture.h"

#include <algorithm>
#include <cstring>

namespace kelpy::host::detail {

namespace {

constexpr int kLeastLines = 720;

struct Yuv {
  uint8_t y = 0, u = 0, v = 0;
};

uint8_t Clamp(double value) {
  // Adding 0.5 makes the truncating cast round to the nearest: 234.9999 becomes 235. The clamp
  // keeps the value within what a uint8_t holds.
  return static_cast<uint8_t>(std::clamp(value + 0.5, 0.0, 255.0));
}

// BT.601 in the limited range that players assume of 4:2:0 video.
Yuv ToYuv(uint32_t rgb) {
  // White, 0xffffff, comes out as 235, 128, 128 and black as 16, 128, 128.
  const double r = (rgb >> 16) & 0xff, g = (rgb >> 8) & 0xff, b = rgb & 0xff;
  return {Clamp(16 + 0.256788 * r + 0.504129 * g + 0.097906 * b),
          Clamp(128 - 0.148223 * r - 0.290993 * g + 0.439216 * b),
          Clamp(128 + 0.439216 * r - 0.367788 * g - 0.071427 * b)};
}

// The colour of each colour number, the border's black last.
template <typename Colour, typename Convert>
std::array<Colour, 257> Table(const ShownPicture& picture, Convert convert) {
  // Colour numbers fill 0 to 255, so the border needs an index beyond a byte; hence the 16-bit
  // canvas numbers.
  std::array<Colour, 257> table;
  for (int i = 0; i < 256; ++i) table[i] = convert(picture.rgb[i]);
  table[kBorder] = convert(0);
  return table;
}

// Which canvas pixel each video column and line shows; past the scaled canvas (an odd size made
// even), the border.
std::vector<int> Sources(int video_length, int canvas_length, int scale) {
  std::vector<int> sources(static_cast<std::size_t>(video_length));
  // Three canvas pixels at scale 3 make 9, evened to 10: entries 0 to 8 give 0, 0, 0, 1, 1, 1, 2,
  // 2, 2 and entry 9 gives -1.
  for (int i = 0; i < video_length; ++i) sources[i] = i / scale < canvas_length ? i / scale : -1;
  return sources;
}

}  // namespace

VideoSize ChooseVideoSize(CanvasSize canvas, int scale) {
  // A scale of 0 or less picks the smallest that reaches kLeastLines, rounding up: 200 lines give
  // 919 / 200 = 4, so 800 lines. A height of 0 is divided as 1.
  if (scale <= 0) scale = std::max(1, (kLeastLines + canvas.height - 1) / std::max(canvas.height, 1));
  // 4:2:0 has one chroma sample for two by two pixels, so both sides must be even.
  const auto even = [](int n) { return n + (n & 1); };
  return {even(canvas.width * scale), even(canvas.height * scale), scale};
}

void CanvasNumbers(const ShownPicture& picture, CanvasSize canvas, std::vector<uint16_t>& out) {
  out.assign(static_cast<std::size_t>(canvas.width) * canvas.height, kBorder);
  const CanvasPlace place = PlaceOnCanvas(canvas.width, canvas.height, picture.width, picture.height);
  for (int cy = 0; cy < canvas.height; ++cy) {
    const int offset_y = cy - place.top;
    // The sign is tested before dividing, since -1 / 2 is 0 and would pass for the first row.
    if (offset_y < 0 || offset_y / place.scale_y >= picture.height) continue;
    const uint8_t* row =
        picture.pixels.data() + static_cast<std::size_t>(offset_y / place.scale_y) * picture.width;
    uint16_t* to = out.data() + static_cast<std::size_t>(cy) * canvas.width;
    // With a negative `left` the picture's left edge is cut off: at -4 and scale_x 2, canvas
    // column 0 shows picture column 2.
    for (int cx = std::max(0, place.left); cx < canvas.width; ++cx) {
      const int x = (cx - place.left) / place.scale_x;
      if (x >= picture.width) break;
      to[cx] = row[x];
    }
  }
}

void PaintYuv(const ShownPicture& picture, CanvasSize canvas, VideoSize size, const VideoPlanes& planes) {
  std::vector<uint16_t> numbers;
  CanvasNumbers(picture, canvas, numbers);
  const auto table = Table<Yuv>(picture, ToYuv);
  const auto columns = Sources(size.width, canvas.width, size.scale);
  const auto lines = Sources(size.height, canvas.height, size.scale);
  const auto at = [&](int x, int y) -> const Yuv& {
    // Either index may be -1, so both are tested before `numbers` is read.
    const int cx = columns[x], cy = lines[y];
    return table[cx < 0 || cy < 0 ? kBorder : numbers[static_cast<std::size_t>(cy) * canvas.width + cx]];
  };
  for (int y = 0; y < size.height; ++y) {
    uint8_t* out = planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.stride[0];
    // Lines that show the same canvas line are the same.
    if (y > 0 && lines[y] == lines[y - 1]) {
      // At scale 4 only one line in four is worked out; the others are copied from the line above.
      std::memcpy(out, out - planes.stride[0], static_cast<std::size_t>(size.width));
      continue;
    }
    for (int x = 0; x < size.width; ++x) out[x] = at(x, y).y;
  }
  // Each chroma sample is the mean of the four pixels it covers: at an even scale they are one colour.
  for (int y = 0; y < size.height / 2; ++y) {
    uint8_t* u = planes.data[1] + static_cast<std::ptrdiff_t>(y) * planes.stride[1];
    uint8_t* v = planes.data[2] + static_cast<std::ptrdiff_t>(y) * planes.stride[2];
    for (int x = 0; x < size.width / 2; ++x) {
      // The even size keeps 2 * x + 1 and 2 * y + 1 inside `columns` and `lines`.
      const Yuv& a = at(2 * x, 2 * y);
      const Yuv& b = at(2 * x + 1, 2 * y);
      const Yuv& c = at(2 * x, 2 * y + 1);
      const Yuv& d = at(2 * x + 1, 2 * y + 1);
      // The 2 rounds to the nearest: 90, 90, 90 and 93 give 365 / 4 = 91.
      u[x] = static_cast<uint8_t>((a.u + b.u + c.u + d.u + 2) / 4);
      v[x] = static_cast<uint8_t>((a.v + b.v + c.v + d.v + 2) / 4);
    }
  }
}

// Uses only the first plane, whose stride counts bytes and is therefore applied before the cast to
// 32-bit pixels.
void PaintBgr0(const ShownPicture& picture, CanvasSize canvas, VideoSize size, const VideoPlanes& planes) {
  std::vector<uint16_t> numbers;
  CanvasNumbers(picture, canvas, numbers);
  const auto table = Table<uint32_t>(picture, [](uint32_t rgb) { return rgb; });
  const auto columns = Sources(size.width, canvas.width, size.scale);
  const auto lines = Sources(size.height, canvas.height, size.scale);
  for (int y = 0; y < size.height; ++y) {
    // Little-endian: 0x00RRGGBB is stored B, G, R, 0.
    auto* out =
        reinterpret_cast<uint32_t*>(planes.data[0] + static_cast<std::ptrdiff_t>(y) * planes.stride[0]);
    const int cy = lines[y];
    for (int x = 0; x < size.width; ++x) {
      const int cx = columns[x];
      out[x] = table[cx < 0 || cy < 0 ? kBorder : numbers[static_cast<std::size_t>(cy) * canvas.width + cx]];
    }
  }
}

}  // namespace kelpy::host::detail
