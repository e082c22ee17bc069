// GIF pictures through giflib: the first image of the file, read row by row from memory so that a
// broken stream stops where it breaks. Transparency is not applied.
#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <vector>

#include "gfx/gfx.h"
#include "gfx/picture.h"

namespace kelpy::gfx {

namespace {

// The UserData that giflib hands back to ReadMemory. The bytes are borrowed, and at stays within 0
// and their size, so the subtraction for what is left cannot wrap.
struct MemoryInput {
  std::span<const uint8_t> bytes;
  std::size_t at = 0;
};

// Hands out at most what is left. With 10 bytes left and 255 wanted it copies 10 and returns 10,
// and the next call returns 0. giflib takes such a short count as a read error, which is how a cut
// file comes to its end.
int ReadMemory(GifFileType* gif, GifByteType* out, int wanted) {
  auto* input = static_cast<MemoryInput*>(gif->UserData);
  const std::size_t count =
      std::min(static_cast<std::size_t>(std::max(wanted, 0)), input->bytes.size() - input->at);
  // An empty span may have a null data pointer, which memcpy must not be given even for 0 bytes.
  if (count > 0) std::memcpy(out, input->bytes.data() + input->at, count);
  input->at += count;
  return static_cast<int>(count);
}

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int error = 0;
    DGifCloseFile(gif, &error);
  }
};
using GifFile = std::unique_ptr<GifFileType, GifCloser>;

// Reads an extension through its last sub-block, which giflib reports as a null block. Stopping
// sooner would make the next record type be read from the middle of the extension's data.
bool SkipExtension(GifFileType* gif) {
  int code = 0;
  GifByteType* block = nullptr;
  if (DGifGetExtension(gif, &code, &block) == GIF_ERROR) return false;
  while (block != nullptr) {
    if (DGifGetExtensionNext(gif, &block) == GIF_ERROR) return false;
  }
  return true;
}

bool DescribeImage(const GifFileType* gif, Picture& picture) {
  const GifImageDesc& image = gif->Image;
  // The image's own colour table goes before the screen's. With neither there is nothing to show
  // the indices in, and the image is refused.
  const ColorMapObject* map = image.ColorMap != nullptr ? image.ColorMap : gif->SColorMap;
  if (map == nullptr || map->Colors == nullptr) return false;
  // Checked before the sink is told of the picture and before a row buffer of this width is made.
  if (image.Width <= 0 || image.Height <= 0 || image.Width > kPictureMaxSide ||
      image.Height > kPictureMaxSide) {
    return false;
  }
  picture.width = image.Width;
  picture.height = image.Height;
  picture.origin_x = picture.offset_x = image.Left;
  picture.origin_y = picture.offset_y = image.Top;
  picture.colours = std::clamp(map->ColorCount, 2, 256);
  for (int i = 0; i < std::min(map->ColorCount, 256); ++i) {
    const GifColorType& c = map->Colors[i];
    // Packed as 0xRRGGBB: red 0x12, green 0x34 and blue 0x56 give 0x123456.
    picture.palette[i] = static_cast<uint32_t>(c.Red) << 16 | static_cast<uint32_t>(c.Green) << 8 | c.Blue;
  }
  return true;
}

// The rows in the order the file stores them: four passes for an interlaced image.
std::vector<int32_t> RowOrder(int32_t height, bool interlaced) {
  std::vector<int32_t> order;
  order.reserve(height);
  if (!interlaced) {
    for (int32_t y = 0; y < height; ++y) order.push_back(y);
    return order;
  }
  // For a height of 10 the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9, so each row comes up
  // exactly once.
  constexpr int32_t kStart[] = {0, 4, 2, 1};
  constexpr int32_t kStep[] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int32_t y = kStart[pass]; y < height; y += kStep[pass]) order.push_back(y);
  }
  return order;
}

// The sink gets begin once the description has passed its checks, then one row call for each
// decoded line. A line that fails ends the decoding with false, but the rows before it have
// already been delivered.
bool DecodeImage(GifFileType* gif, const PictureSink& sink) {
  if (DGifGetImageDesc(gif) == GIF_ERROR) return false;
  Picture picture;
  if (!DescribeImage(gif, picture)) return false;
  sink.begin(picture);
  std::vector<GifPixelType> row(picture.width);
  for (int32_t y : RowOrder(picture.height, gif->Image.Interlace)) {
    if (DGifGetLine(gif, row.data(), picture.width) == GIF_ERROR) return false;
    sink.row(y, row);
  }
  return true;
}

}  // namespace

bool DecodeGif(std::span<const uint8_t> bytes, const PictureSink& sink) {
  // Declared before gif so that it is destroyed after it: giflib keeps a pointer to it for as long
  // as the file is open.
  MemoryInput input{bytes};
  int error = 0;
  GifFile gif(DGifOpen(&input, ReadMemory, &error));
  if (!gif) return false;
  for (;;) {
    GifRecordType type = UNDEFINED_RECORD_TYPE;
    if (DGifGetRecordType(gif.get(), &type) == GIF_ERROR) return false;
    // The first image settles the result, so later images are never read. A trailer that comes
    // before any image means failure.
    if (type == IMAGE_DESC_RECORD_TYPE) return DecodeImage(gif.get(), sink);
    if (type == TERMINATE_RECORD_TYPE) return false;
    if (type == EXTENSION_RECORD_TYPE && !SkipExtension(gif.get())) return false;
  }
}

}  // namespace kelpy::gfx

namespace kelpy {

int GfxShowGif(std::string_view name, int flags) {
  return gfx::ShowPictureFile(name, flags, gfx::DecodeGif);
}

}  // namespace kelpy
