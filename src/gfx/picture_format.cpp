// Which format a picture file is in, by its name: adding a format is a value of PictureFormat, its
// decoder, and its place in the three functions here.
#include <algorithm>
#include <string>

#include "gfx/gfx.h"
#include "gfx/picture.h"

namespace kelpy::gfx {

namespace {

std::string Upper(std::string_view name) {
  std::string upper(name);
  std::transform(upper.begin(), upper.end(), upper.begin(),
                 [](char c) { return c >= 'a' && c <= 'z' ? c - 32 : c; });
  return upper;
}

}  // namespace

PictureName PictureOfName(std::string_view name) {
  const std::string upper = Upper(name);
  PictureName picture;
  if (upper.find(".GIF") != std::string::npos) picture.format = PictureFormat::Gif;
  const std::string_view ext = upper.size() > 4 ? std::string_view(upper).substr(upper.size() - 4) : "";
  picture.has_extension = ext == ".PCX" || ext == ".GIF";
  return picture;
}

std::string_view FormatName(PictureFormat format) {
  return format == PictureFormat::Gif ? "GIF" : "PCX";
}

bool DecodePicture(PictureFormat format, std::span<const uint8_t> bytes, const PictureSink& sink) {
  return format == PictureFormat::Gif ? DecodeGif(bytes, sink) : DecodePcx(bytes, sink);
}

}  // namespace kelpy::gfx

namespace kelpy {

int GfxShowPicture(std::string_view name, int flags) {
  return gfx::PictureOfName(name).format == gfx::PictureFormat::Gif ? GfxShowGif(name, flags)
                                                                    : GfxShowPcx(name, flags);
}

}  // namespace kelpy
