#include "host/gif_recorder.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <bitset>
#include <cstdio>
#include <cstring>

#include "host/output_file.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

constexpr int kCanvasWidth = 640;
constexpr int kCanvasHeight = 480;
// Browsers play a delay below 2 centiseconds as 10, so a picture shown for less than that is folded
// into the one after it.
constexpr int kShortestFrame = 2;
constexpr int kLongestDelay = 65535;  // centiseconds: the most a frame's 16-bit delay can say
constexpr int kMsPerCenti = 10;

int BitsFor(int entries) {
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

constexpr uint32_t kBlack = 0;

}  // namespace

CanvasPlace PlaceOnCanvas(int canvas_width, int canvas_height, int width, int height) {
  CanvasPlace place;
  place.scale_x = std::max(1, canvas_width / std::max(width, 1));
  place.scale_y = std::max(1, canvas_height / std::max(height, 1));
  place.left = (canvas_width - width * place.scale_x) / 2;
  place.top = (canvas_height - height * place.scale_y) / 2;
  return place;
}

bool GifRecorder::Picture::SameShape(const Frame& frame) const {
  return width == frame.width && height == frame.height && text == frame.text_mode;
}

GifRecorder::~GifRecorder() {
  if (gif_) EGifCloseFile(gif_, nullptr);
}

bool GifRecorder::Open(const std::string& path) {
  path_ = path;
  std::string reason;
  const int fd = OpenOutputFile(path, OutputMode::Replace, reason);
  if (fd < 0) return false;
  int error = 0;
  gif_ = EGifOpenFileHandle(fd, &error);
  if (!gif_) ::close(fd);
  if (gif_) EGifSetGifVersion(gif_, true);
  return gif_ != nullptr;
}

int GifRecorder::Centis(uint32_t ms) const {
  return static_cast<int>((ms - origin_ + kMsPerCenti / 2) / kMsPerCenti);
}

void GifRecorder::Show(const Frame& frame, uint32_t now) {
  if (!gif_ || Knows(frame.serial)) return;
  serial_ = frame.serial;
  if (!frame.text_mode && first_width_ == 0) {
    first_width_ = frame.width;
    first_height_ = frame.height;
  }
  const bool whole = !seen_ || !latest_.SameShape(frame);
  if (!seen_) origin_ = now;
  seen_ = true;
  const Rect rect = whole ? Rect{0, 0, frame.width, frame.height} : ChangedSince(frame);
  if (rect.Empty()) return;
  if (pending_ && Centis(now) - Centis(pending_start_) < kShortestFrame) {
    pending_whole_ = pending_whole_ || whole;
    pending_rect_ = {std::min(pending_rect_.x1, rect.x1), std::min(pending_rect_.y1, rect.y1),
                     std::max(pending_rect_.x2, rect.x2), std::max(pending_rect_.y2, rect.y2)};
  } else {
    if (pending_) WritePending(Centis(now) - Centis(pending_start_));
    pending_ = true;
    pending_whole_ = whole;
    pending_rect_ = rect;
    pending_start_ = now;
  }
  Keep(frame, rect, whole);
}

void GifRecorder::Finish(uint32_t now) {
  if (!gif_) return;
  if (pending_) WritePending(Centis(now) - Centis(pending_start_));
  if (!header_written_) WriteHeader();
  if (gif_ && EGifCloseFile(gif_, nullptr) != GIF_OK) ReportFailure("cannot write the recording " + path_);
  gif_ = nullptr;
}

// A pixel has changed when its index has, or the colour its index shows.
GifRecorder::Rect GifRecorder::ChangedSince(const Frame& frame) const {
  std::array<uint8_t, 256> recoloured = {};
  bool any_recoloured = false;
  for (int i = 0; i < 256; ++i) {
    recoloured[i] = frame.rgb[i] != latest_.rgb[i];
    any_recoloured = any_recoloured || recoloured[i];
  }
  Rect rect{frame.width, frame.height, 0, 0};
  const auto width = static_cast<std::size_t>(frame.width);
  for (int y = 0; y < frame.height; ++y) {
    const uint8_t* now = frame.pixels + y * width;
    const uint8_t* before = latest_.pixels.data() + y * width;
    if (!any_recoloured && std::memcmp(now, before, width) == 0) continue;
    auto changed = [&](int x) { return now[x] != before[x] || recoloured[now[x]]; };
    int left = 0;
    while (left < frame.width && !changed(left)) ++left;
    if (left == frame.width) continue;
    int right = frame.width - 1;
    while (!changed(right)) --right;
    rect = {std::min(rect.x1, left), std::min(rect.y1, y), std::max(rect.x2, right + 1), y + 1};
  }
  return rect;
}

void GifRecorder::Keep(const Frame& frame, const Rect& rect, bool whole) {
  latest_.rgb = frame.rgb;
  const auto size = static_cast<std::size_t>(frame.width) * frame.height;
  if (whole) {
    latest_.width = frame.width;
    latest_.height = frame.height;
    latest_.text = frame.text_mode;
    latest_.pixels.assign(frame.pixels, frame.pixels + size);
    return;
  }
  for (int y = rect.y1; y < rect.y2; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * frame.width + rect.x1;
    std::copy_n(frame.pixels + at, rect.x2 - rect.x1,
                latest_.pixels.begin() + static_cast<std::ptrdiff_t>(at));
  }
}

void GifRecorder::WriteHeader() {
  const bool larger = first_width_ > kCanvasWidth || first_height_ > kCanvasHeight;
  canvas_width_ = larger ? first_width_ : kCanvasWidth;
  canvas_height_ = larger ? first_height_ : kCanvasHeight;
  header_written_ = true;
  if (EGifPutScreenDesc(gif_, canvas_width_, canvas_height_, 8, 0, nullptr) != GIF_OK) Fail();
}

void GifRecorder::WritePending(int delay) {
  pending_ = false;
  if (!header_written_) WriteHeader();
  if (!gif_) return;
  const bool whole = pending_whole_ || !written_valid_ || written_.width != latest_.width ||
                     written_.height != latest_.height || written_.text != latest_.text;
  const int first = std::min(delay, kLongestDelay);
  if (whole)
    WriteWhole(first);
  else
    WriteChange(first);
  written_valid_ = true;
  for (int rest = delay - first; rest > 0 && gif_; rest -= kLongestDelay)
    WriteHold(std::min(rest, kLongestDelay));
}

// After a change of mode the whole canvas is drawn: the mode's picture and black about it.
void GifRecorder::WriteWhole(int delay) {
  std::bitset<256> used;
  for (uint8_t index : latest_.pixels) used.set(index);
  int highest = 0;
  for (int i = 0; i < 256; ++i)
    if (used[i]) highest = i;
  int table_size = 1 << BitsFor(highest + 1);
  int border = -1;
  for (int i = 0; i < table_size && border < 0; ++i)
    if (latest_.rgb[i] == kBlack) border = i;
  for (int i = 0; i < table_size && border < 0; ++i)
    if (!used[i]) border = i;
  if (border < 0 && table_size < 256) border = table_size, table_size *= 2;
  if (border < 0) border = 0;  // all 256 colours in use and none black: the border shows colour 0
  std::array<uint32_t, 256> table = latest_.rgb;
  if (!used[border]) table[border] = kBlack;
  WriteImage({0, 0, latest_.width, latest_.height}, latest_.pixels, table, table_size, -1, border, delay);
  written_ = latest_;
}

// Pixels of the rectangle that show what they showed before become transparent, when an index is free
// for that: runs of them cost the encoder next to nothing.
void GifRecorder::WriteChange(int delay) {
  const Rect& r = pending_rect_;
  const auto width = static_cast<std::size_t>(r.x2 - r.x1);
  std::array<uint8_t, 256> recoloured = {};
  for (int i = 0; i < 256; ++i) recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  std::vector<uint8_t> values(width * (r.y2 - r.y1));
  std::vector<uint8_t> same(values.size());
  std::array<uint8_t, 256> used = {};     // shown by a changed pixel
  std::array<uint8_t, 256> present = {};  // shown by an unchanged one
  uint8_t any_same = 0;
  for (int y = r.y1; y < r.y2; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * latest_.width + r.x1;
    const uint8_t* now = latest_.pixels.data() + at;
    const uint8_t* before = written_.pixels.data() + at;
    uint8_t* out = values.data() + (y - r.y1) * width;
    uint8_t* kept = same.data() + (y - r.y1) * width;
    std::copy_n(now, width, out);
    for (std::size_t x = 0; x < width; ++x) {
      const uint8_t index = now[x];
      const uint8_t unchanged = (index == before[x]) & (recoloured[index] ^ 1);
      kept[x] = unchanged;
      any_same |= unchanged;
      used[index] |= unchanged ^ 1;
      present[index] |= unchanged;
    }
  }
  const auto highest = [](const std::array<uint8_t, 256>& set, const std::array<uint8_t, 256>& more) {
    int top = 0;
    for (int i = 0; i < 256; ++i)
      if (set[i] || more[i]) top = i;
    return top;
  };
  int table_size = 1 << BitsFor(highest(used, {}) + 1);
  int transparent = -1;
  if (any_same) {
    for (int i = 0; i < table_size && transparent < 0; ++i)
      if (!used[i]) transparent = i;
    if (transparent < 0 && table_size < 256) transparent = table_size, table_size *= 2;
  }
  if (transparent >= 0) {
    for (std::size_t i = 0; i < values.size(); ++i)
      if (same[i]) values[i] = static_cast<uint8_t>(transparent);
  } else {
    table_size = 1 << BitsFor(highest(used, present) + 1);
  }
  WriteImage(r, values, latest_.rgb, table_size, transparent, -1, delay);
  for (int y = r.y1; y < r.y2; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * latest_.width + r.x1;
    std::copy_n(latest_.pixels.begin() + static_cast<std::ptrdiff_t>(at), width,
                written_.pixels.begin() + static_cast<std::ptrdiff_t>(at));
  }
  written_.rgb = latest_.rgb;
}

// `values` holds the rectangle's indices row by row. With a border index the image covers the whole
// canvas and the border fills what the mode leaves of it.
void GifRecorder::WriteImage(const Rect& rect, const std::vector<uint8_t>& values,
                             const std::array<uint32_t, 256>& table, int table_size, int transparent,
                             int border, int delay) {
  const CanvasPlace place = PlaceOnCanvas(canvas_width_, canvas_height_, latest_.width, latest_.height);
  int left = place.left + rect.x1 * place.scale_x, top = place.top + rect.y1 * place.scale_y;
  int right = place.left + rect.x2 * place.scale_x, bottom = place.top + rect.y2 * place.scale_y;
  if (border >= 0) left = 0, top = 0, right = canvas_width_, bottom = canvas_height_;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, canvas_width_), bottom = std::min(bottom, canvas_height_);
  if (left >= right || top >= bottom) return WriteHold(delay);

  std::vector<GifColorType> colours(static_cast<std::size_t>(table_size));
  for (int i = 0; i < table_size; ++i) {
    const uint32_t rgb = table[i];
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  ColorMapObject* map = GifMakeMapObject(table_size, colours.data());
  WriteControl(delay, transparent);
  const bool ok =
      map && gif_ && EGifPutImageDesc(gif_, left, top, right - left, bottom - top, false, map) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) return Fail();

  // Which value of the rectangle each canvas column shows; -1 for the border.
  const int rect_width = rect.x2 - rect.x1;
  std::vector<int> column(static_cast<std::size_t>(right - left));
  for (int cx = left; cx < right; ++cx) {
    const int offset = cx - place.left;
    const int x = offset >= 0 ? offset / place.scale_x - rect.x1 : -1;
    column[cx - left] = offset >= 0 && x >= 0 && x < rect_width ? x : -1;
  }
  std::vector<GifPixelType> line(column.size());
  const bool direct = border < 0 && place.scale_x == 1;
  for (int cy = top; cy < bottom; ++cy) {
    const int offset = cy - place.top;
    const int y = offset >= 0 ? offset / place.scale_y - rect.y1 : -1;
    const bool inside = offset >= 0 && y >= 0 && y < rect.y2 - rect.y1;
    if (direct && inside)
      std::copy_n(values.begin() + static_cast<std::ptrdiff_t>(y * rect_width + column[0]), line.size(),
                  line.begin());
    else
      for (std::size_t i = 0; i < line.size(); ++i)
        line[i] = inside && column[i] >= 0 ? values[static_cast<std::size_t>(y) * rect_width + column[i]]
                                           : static_cast<GifPixelType>(border);
    if (EGifPutLine(gif_, line.data(), static_cast<int>(line.size())) != GIF_OK) return Fail();
  }
}

// A picture shown longer than one delay can say is held by transparent frames of one pixel.
void GifRecorder::WriteHold(int delay) {
  const GifColorType colours[2] = {};
  ColorMapObject* map = GifMakeMapObject(2, colours);
  WriteControl(delay, 0);
  GifPixelType pixel = 0;
  const bool ok = map && gif_ && EGifPutImageDesc(gif_, 0, 0, 1, 1, false, map) == GIF_OK &&
                  EGifPutLine(gif_, &pixel, 1) == GIF_OK;
  GifFreeMapObject(map);
  if (!ok) Fail();
}

void GifRecorder::WriteControl(int delay, int transparent) {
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

void GifRecorder::Fail() {
  if (!gif_) return;
  ReportFailure("cannot write the recording " + path_);
  EGifCloseFile(gif_, nullptr);
  gif_ = nullptr;
}

}  // namespace kelpy::host::detail
