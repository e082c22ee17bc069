#include "host/gif_file.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>

#include "host/output_file.h"

namespace kelpy::host::detail {

namespace {

// Most recordings are written in a few writes; a long one in writes of this size.
constexpr std::size_t kBufferSize = std::size_t{1} << 20;

ColorMapObject* MakeMap(const uint32_t* table, int size) {
  std::vector<GifColorType> colours(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const uint32_t rgb = table[i];
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  return GifMakeMapObject(size, colours.data());
}

}  // namespace

GifFile::~GifFile() {
  Close();
}

bool GifFile::Open(const std::string& path) {
  std::string reason;
  fd_ = OpenOutputFile(path, OutputMode::Replace, reason);
  if (fd_ < 0) return false;
  int error = 0;
  gif_ = EGifOpen(this, Output, &error);
  if (!gif_) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  EGifSetGifVersion(gif_, true);
  buffer_.reserve(kBufferSize);
  return true;
}

// giflib's writes land in the buffer; a write that fails makes giflib's call fail.
int GifFile::Output(GifFileType* gif, const uint8_t* bytes, int count) {
  auto& file = *static_cast<GifFile*>(gif->UserData);
  if (file.failed_) return 0;
  file.buffer_.insert(file.buffer_.end(), bytes, bytes + count);
  if (file.buffer_.size() >= kBufferSize && !file.Flush()) return 0;
  return count;
}

bool GifFile::Flush() {
  if (!failed_ && WriteAll(fd_, buffer_.data(), buffer_.size()) != 0) failed_ = true;
  buffer_.clear();
  return !failed_;
}

void GifFile::WriteHeader(int width, int height, const ColourTable& table, int table_size) {
  ColorMapObject* map = nullptr;
  if (table_size > 0) {
    global_table_.assign(table.begin(), table.begin() + table_size);
    map = MakeMap(global_table_.data(), table_size);
  }
  if (!gif_ || EGifPutScreenDesc(gif_, width, height, 8, 0, map) != GIF_OK) Fail();
  GifFreeMapObject(map);
}

void GifFile::WriteImage(const ImagePlace& place, const ColourTable& table, int delay,
                         const CodedImage& coded) {
  if (!gif_) return;
  const auto size = static_cast<std::size_t>(coded.table_size);
  // giflib gives an image the code size of the table it is shown in: the file's table serves an image
  // whose table is as long as it and holds the same colours.
  const bool global =
      size == global_table_.size() && std::equal(global_table_.begin(), global_table_.end(), table.begin());
  ColorMapObject* map = global ? nullptr : MakeMap(table.data(), coded.table_size);
  WriteControl(delay, coded.transparent);
  // giflib keeps a copy of the last image's own table and, given none, forgets it without freeing it.
  if (global && gif_ && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  bool ok = (global || map) && gif_ &&
            EGifPutImageDesc(gif_, place.left, place.top, place.width, place.height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  // giflib has written the minimum code size; the coded blocks follow, then the empty block.
  const std::vector<uint8_t>& code = coded.code;
  for (std::size_t at = 0; ok && at < code.size(); at += code[at] + 1u)
    ok = EGifPutCodeNext(gif_, code.data() + at) == GIF_OK;
  if (!ok || EGifPutCodeNext(gif_, nullptr) != GIF_OK) Fail();
}

// A transparent frame of one pixel.
void GifFile::WriteHold(int delay) {
  const GifColorType colours[2] = {};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  WriteControl(delay, 0);
  GifPixelType pixel = 0;
  const bool ok = map && gif_ && EGifPutImageDesc(gif_, 0, 0, 1, 1, false, map) == GIF_OK &&
                  EGifPutLine(gif_, &pixel, 1) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) Fail();
}

void GifFile::WriteControl(int delay, int transparent) {
  if (!gif_) return;
  const GraphicsControlBlock control{
      .DisposalMode = DISPOSE_DO_NOT,
      .UserInputFlag = false,
      .DelayTime = delay,
      .TransparentColor = transparent >= 0 ? transparent : NO_TRANSPARENT_COLOR};
  GifByteType bytes[4];
  const auto length = EGifGCBToExtension(&control, bytes);
  if (EGifPutExtension(gif_, GRAPHICS_EXT_FUNC_CODE, static_cast<int>(length), bytes) != GIF_OK) Fail();
}

// Once a write fails nothing more is written.
void GifFile::Fail() {
  failed_ = true;
  if (gif_) EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
}

bool GifFile::Close() {
  if (gif_ && EGifCloseFile(gif_, nullptr) != GIF_OK) failed_ = true;
  gif_ = nullptr;
  if (fd_ >= 0) {
    Flush();
    if (::close(fd_) != 0) failed_ = true;
    fd_ = -1;
  }
  return !failed_;
}

}  // namespace kelpy::host::detail
