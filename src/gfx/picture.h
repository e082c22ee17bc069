// Pictures inside the kit: the PCX and GIF decoders hand their rows to a sink, and the shared
// drawing path sets the picture's palette and maps its colours to what the mode can show.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <span>
#include <string_view>

namespace kelpy::gfx {

// Larger pictures are refused: no display comes near, and the sizes stay far from overflow.
inline constexpr int32_t kPictureMaxSide = 16384;
// A picture file is read whole up to this size, far beyond any picture a display of the kit can show;
// a larger file is shown as far as its first part goes.
inline constexpr std::size_t kPictureFileMax = std::size_t{64} << 20;

struct Picture {
  int32_t width = 0;
  int32_t height = 0;
  // Top left without flag 2: the PCX window origin, the GIF image's place on its logical screen.
  int32_t origin_x = 0, origin_y = 0;
  // Added to the current position with flag 2: nothing for PCX, the image's place for GIF.
  int32_t offset_x = 0, offset_y = 0;
  int colours = 0;                         // 2, 4, 8, 16 ... 256: entries the picture defines
  std::array<uint32_t, 256> palette = {};  // 0xRRGGBB per source index; entries it lacks are black
};

struct PictureSink {
  // Once, before the first row, when size and palette are known.
  std::function<void(const Picture&)> begin;
  // Each decoded row: its number (0 at the top; any order for an interlaced GIF) and its indices.
  std::function<void(int32_t row, std::span<const uint8_t> indices)> row;
};

// False when the bytes are not a picture of that kind this kit can show, or are broken; the rows
// decoded before the fault have reached the sink.
bool DecodePcx(std::span<const uint8_t> bytes, const PictureSink& sink);
bool DecodeGif(std::span<const uint8_t> bytes, const PictureSink& sink);

// The picture formats the kit reads, and the one place a file name is asked which it is.
enum class PictureFormat { Pcx, Gif };
struct PictureName {
  PictureFormat format = PictureFormat::Pcx;  // GIF when ".GIF" stands anywhere in the name, in any case
  bool has_extension = false;                 // it ends in ".PCX" or ".GIF", as a program line's must
};
PictureName PictureOfName(std::string_view name);
// The format's name as a message gives it ("PCX", "GIF") and its decoder.
std::string_view FormatName(PictureFormat format);
bool DecodePicture(PictureFormat format, std::span<const uint8_t> bytes, const PictureSink& sink);

// Standard colour `colour` (0..15) as 0xRRGGBB: the colour of kStandardPalette's register value, and
// what a picture without a palette of its own is drawn in.
uint32_t StandardRgb(int colour);
// The nearest 6-bit palette register value (bits 0-2 blue, green, red at 2/3, bits 3-5 at 1/3).
uint8_t EgaValue(uint32_t rgb);
// Sets the picture's colours into the palette registers (modes 14, 16) or the DACs (DAC modes).
void SetPicturePalette(const Picture& picture);

// The GfxShowPcx/GfxShowGif path: open by DOS name, decode, set the palette unless kept, draw at the
// file's origin or the current position. 0 shown, 1 not opened, 2 not shown whole.
using PictureDecoder = bool (*)(std::span<const uint8_t>, const PictureSink&);
int ShowPictureFile(std::string_view name, int flags, PictureDecoder decode);
// The same for a picture already in memory: 0 shown, 2 not shown whole.
int ShowPictureBytes(std::span<const uint8_t> bytes, int flags, PictureDecoder decode);

}  // namespace kelpy::gfx
