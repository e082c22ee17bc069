// Draws the demo presentation's pictures and writes them into a directory: LOGO16.PCX and WAVES16.PCX
// (640x200, the size of mode 14, which every display can show, in 16 colours of their own, four planes),
// SUNSET.PCX (320x200 in 256 colours) and BANNER.GIF (interlaced).
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "picture_files.h"

namespace {

using kelpy::pictures::EncodeGif;
using kelpy::pictures::EncodePcx;
using kelpy::pictures::Image;

uint32_t Rgb(int r, int g, int b) {
  return static_cast<uint32_t>(r) << 16 | static_cast<uint32_t>(g) << 8 | static_cast<uint32_t>(b);
}

Image Blank(int width, int height) {
  return Image{width, height, std::vector<uint8_t>(static_cast<std::size_t>(width) * height, 0), {}};
}

void Set(Image& image, int x, int y, int colour) {
  if (x >= 0 && y >= 0 && x < image.width && y < image.height)
    image.pixels[static_cast<std::size_t>(y) * image.width + x] = static_cast<uint8_t>(colour);
}

// 640x200 pixels fill a 4:3 picture: each pixel is 2.4 times as high as wide.
constexpr double kTallPixel = 2.4;

// Rings about the centre in the 15 colours of a teal-to-amber ramp, over a dark checkerboard.
Image Logo() {
  Image image = Blank(640, 200);
  for (int i = 0; i < 16; ++i) image.palette.push_back(Rgb(i * 16, 60 + i * 12, 160 - i * 8));
  image.palette[0] = Rgb(10, 10, 30);
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double dx = x - 320, dy = (y - 100) * kTallPixel;
      const int ring = static_cast<int>(std::sqrt(dx * dx + dy * dy) / 12);
      Set(image, x, y, ring < 15 ? 15 - ring : (x / 40 + y / 20) % 2);
    }
  }
  return image;
}

// Swell under a pale sky: bands of sea in 12 blues and greens, their edges waves of two lengths.
Image Waves() {
  Image image = Blank(640, 200);
  for (int i = 0; i < 4; ++i) image.palette.push_back(Rgb(200 - i * 20, 220 - i * 15, 250 - i * 5));
  for (int i = 0; i < 12; ++i) image.palette.push_back(Rgb(10 + i * 6, 60 + i * 14, 140 + i * 9));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double swell = 6 * std::sin(x / 37.0) + 3 * std::sin(x / 11.0 + y / 9.0);
      const int depth = static_cast<int>((y - 50 + swell) / 12.5);
      Set(image, x, y, depth < 0 ? std::min(3, y / 13) : 4 + std::min(11, depth));
    }
  }
  return image;
}

// A sky that runs through 200 shades, a sun and the sea in bands below it.
Image Sunset() {
  Image image = Blank(320, 200);
  for (int i = 0; i < 200; ++i) image.palette.push_back(Rgb(40 + i, 20 + i * 3 / 4, 120 - i / 2));
  for (int i = 200; i < 256; ++i) image.palette.push_back(Rgb(0, 30 + (i - 200) * 2, 90 + (i - 200) * 2));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const double dx = x - 160, dy = y - 120;
      if (y >= 130) {
        Set(image, x, y, 200 + (y - 130 + (x / 16) % 3) % 56);
      } else if (dx * dx + dy * dy < 45 * 45) {
        Set(image, x, y, 199);
      } else {
        Set(image, x, y, y * 3 / 2);
      }
    }
  }
  return image;
}

// Diagonal stripes in eight colours with a frame.
Image Banner() {
  Image image = Blank(320, 64);
  const uint32_t colours[] = {Rgb(0, 0, 0),      Rgb(255, 255, 255), Rgb(220, 40, 40), Rgb(240, 160, 0),
                              Rgb(250, 230, 60), Rgb(40, 180, 70),   Rgb(40, 90, 220), Rgb(150, 60, 200)};
  image.palette.assign(std::begin(colours), std::end(colours));
  for (int y = 0; y < image.height; ++y) {
    for (int x = 0; x < image.width; ++x) {
      const bool frame = x < 3 || y < 3 || x >= image.width - 3 || y >= image.height - 3;
      Set(image, x, y, frame ? 1 : 2 + ((x + y) / 12) % 6);
    }
  }
  return image;
}

bool Write(const std::filesystem::path& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
  return !bytes.empty() && out.good();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: make-pictures DIRECTORY\n");
    return 2;
  }
  const std::filesystem::path dir = argv[1];
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  const bool written = Write(dir / "LOGO16.PCX", EncodePcx(Logo(), {.bits = 1, .planes = 4})) &&
                       Write(dir / "WAVES16.PCX", EncodePcx(Waves(), {.bits = 1, .planes = 4})) &&
                       Write(dir / "SUNSET.PCX", EncodePcx(Sunset(), {})) &&
                       Write(dir / "BANNER.GIF", EncodeGif(Banner(), {.interlaced = true}));
  if (!written) {
    std::fprintf(stderr, "make-pictures: cannot write the pictures into %s\n", argv[1]);
    return 1;
  }
  return 0;
}
