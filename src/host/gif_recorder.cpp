#include "host/gif_recorder.h"

#include <gif_lib.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>

#include "host/output_file.h"
#include "host/state.h"

namespace kelpy::host::detail {

namespace {

// Browsers play a delay below 2 centiseconds as 10, so a picture shown for less than that is folded
// into the one after it.
constexpr int kShortestFrame = 2;
constexpr int kLongestDelay = 65535;  // centiseconds: the most a frame's 16-bit delay can say
constexpr int kMsPerCenti = 10;
constexpr std::size_t kWaitingImages = 16;
constexpr int kRowBlock = 16;

int BitsFor(int entries) {
  int bits = 1;
  while ((1 << bits) < entries) ++bits;
  return bits;
}

// The LZW code size of a table: at least 2, as GIF has it.
int CodeSize(int table_size) {
  return std::max(2, BitsFor(table_size));
}

constexpr uint32_t kBlack = 0;

ColorMapObject* MakeMap(const uint32_t* table, int size) {
  std::vector<GifColorType> colours(static_cast<std::size_t>(size));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    const uint32_t rgb = table[i];
    colours[i] = {static_cast<GifByteType>(rgb >> 16), static_cast<GifByteType>(rgb >> 8),
                  static_cast<GifByteType>(rgb)};
  }
  return GifMakeMapObject(size, colours.data());
}

// The first and one past the last place where the rows differ, or -1 when they do not.
std::pair<int, int> Differences(const uint8_t* a, const uint8_t* b, int width) {
  if (std::memcmp(a, b, static_cast<std::size_t>(width)) == 0) return {-1, -1};
  int left = 0;
  while (a[left] == b[left]) ++left;
  int right = width;
  while (a[right - 1] == b[right - 1]) --right;
  return {left, right};
}

}  // namespace

void GifRecorder::Rect::Add(const Rect& other) {
  if (other.Empty()) return;
  if (Empty()) {
    *this = other;
    return;
  }
  *this = {std::min(x1, other.x1), std::min(y1, other.y1), std::max(x2, other.x2), std::max(y2, other.y2)};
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

// A pixel has changed when its index has, or the colour its index shows.
void GifRecorder::Show(const Frame& frame, uint32_t now) {
  if (!gif_) return;
  if (!frame.text_mode && first_width_ == 0) {
    first_width_ = frame.width;
    first_height_ = frame.height;
  }
  const bool whole = !seen_ || !latest_.SameShape(frame);
  if (!seen_) origin_ = now;
  seen_ = true;
  Rect rect{0, 0, frame.width, frame.height};
  bool moved = true;
  if (!whole) {
    IndexSet recoloured;
    for (int i = 0; i < 256; ++i) recoloured[i] = frame.rgb[i] != latest_.rgb[i];
    rect = IndexChanges(frame);
    moved = !rect.Empty();
    if (recoloured.any()) rect.Add(BoxOf(recoloured));
  }
  if (rect.Empty()) return;
  if (pending_ && Centis(now) - Centis(pending_start_) < kShortestFrame) {
    pending_whole_ = pending_whole_ || whole;
    pending_moved_ = pending_moved_ || moved;
    pending_rect_.Add(rect);
  } else {
    if (pending_) WritePending(Centis(now) - Centis(pending_start_));
    pending_ = true;
    pending_whole_ = whole;
    pending_moved_ = moved;
    pending_rect_ = rect;
    pending_start_ = now;
  }
  Keep(frame, rect, whole);
  if (moved) boxes_valid_ = false;
}

void GifRecorder::Finish(uint32_t now) {
  if (!gif_) return;
  if (pending_) WritePending(Centis(now) - Centis(pending_start_));
  if (canvas_width_ == 0) ChooseSize();
  if (!header_written_) WriteHeader(nullptr, 0);
  Drain(0);
  if (gif_ && EGifCloseFile(gif_, nullptr) != GIF_OK) ReportFailure("cannot write the recording " + path_);
  gif_ = nullptr;
}

// The rows above and below the change are passed over in blocks, one compare for many rows.
GifRecorder::Rect GifRecorder::IndexChanges(const Frame& frame) const {
  const auto width = static_cast<std::size_t>(frame.width);
  const uint8_t* now = frame.pixels;
  const uint8_t* before = latest_.pixels.data();
  const auto same = [&](int from, int to) {
    return std::memcmp(now + from * width, before + from * width, (to - from) * width) == 0;
  };
  int top = 0, bottom = frame.height;
  while (top + kRowBlock <= bottom && same(top, top + kRowBlock)) top += kRowBlock;
  while (top < bottom && same(top, top + 1)) ++top;
  if (top == bottom) return {};
  while (bottom - kRowBlock > top && same(bottom - kRowBlock, bottom)) bottom -= kRowBlock;
  while (same(bottom - 1, bottom)) --bottom;
  Rect rect;
  for (int y = top; y < bottom; ++y) {
    const auto [left, right] = Differences(now + y * width, before + y * width, frame.width);
    if (left >= 0) rect.Add({left, y, right, y + 1});
  }
  return rect;
}

// Where the pixels of `indices` lie in latest_; the box of each index is found once for each picture.
GifRecorder::Rect GifRecorder::BoxOf(const IndexSet& indices) {
  if (!boxes_valid_) {
    boxes_.fill(Rect{});
    for (int y = 0; y < latest_.height; ++y) {
      const uint8_t* row = latest_.pixels.data() + static_cast<std::size_t>(y) * latest_.width;
      std::array<int, 256> left, right;
      IndexSet in_row;
      for (int x = 0; x < latest_.width; ++x) {
        const uint8_t index = row[x];
        if (!in_row[index]) left[index] = x, in_row.set(index);
        right[index] = x;
      }
      for (int i = 0; i < 256; ++i)
        if (in_row[i]) boxes_[i].Add({left[i], y, right[i] + 1, y + 1});
    }
    boxes_valid_ = true;
  }
  Rect box;
  for (int i = 0; i < 256; ++i)
    if (indices[i]) box.Add(boxes_[i]);
  return box;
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

// The canvas is known once the first picture is.
void GifRecorder::ChooseSize() {
  const CanvasSize canvas = ChooseCanvas(first_width_, first_height_);
  canvas_width_ = canvas.width;
  canvas_height_ = canvas.height;
}

// `table`, the first image's colours, becomes the file's own.
void GifRecorder::WriteHeader(const std::array<uint32_t, 256>* table, int table_size) {
  header_written_ = true;
  ColorMapObject* map = nullptr;
  if (table) {
    global_table_.assign(table->begin(), table->begin() + table_size);
    map = MakeMap(global_table_.data(), table_size);
  }
  if (EGifPutScreenDesc(gif_, canvas_width_, canvas_height_, 8, 0, map) != GIF_OK) Fail();
  GifFreeMapObject(map);
}

void GifRecorder::WritePending(int delay) {
  pending_ = false;
  if (canvas_width_ == 0) ChooseSize();
  if (!gif_) return;
  const bool whole = pending_whole_ || !written_valid_ || written_.width != latest_.width ||
                     written_.height != latest_.height || written_.text != latest_.text;
  const int first = std::min(delay, kLongestDelay);
  if (whole)
    WriteWhole(first);
  else if (pending_moved_)
    WriteChange(first);
  else
    WriteRecolouring(first);
  written_valid_ = true;
  for (int rest = delay - first; rest > 0 && gif_; rest -= kLongestDelay)
    WriteHold(std::min(rest, kLongestDelay));
}

// After a change of mode the whole canvas is drawn: the mode's picture and black about it.
void GifRecorder::WriteWhole(int delay) {
  IndexSet used;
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
  if (!header_written_) WriteHeader(&table, table_size);
  Image image;
  if (LayOut({0, 0, latest_.width, latest_.height}, border, image)) {
    image.code = coder_.Start([layout = image.layout, pixels = latest_.pixels,
                               table_size](LzwEncoder& encoder) {
      std::vector<uint8_t> canvas;
      Lay(layout, pixels, canvas);
      return CodedImage{table_size, -1, encoder.Compress(canvas.data(), canvas.size(), CodeSize(table_size))};
    });
    WriteImage(image, table, delay);
  } else {
    WriteHold(delay);
  }
  written_ = latest_;
  recolouring_.valid = false;
}

// Pixels of the rectangle that show what they showed before become transparent, when an index is free
// for that: runs of them cost the coder next to nothing. The rectangle's pixels then and now are
// taken along, and the image is made and coded on a coding thread.
void GifRecorder::WriteChange(int delay) {
  const Rect r = pending_rect_;
  const auto width = static_cast<std::size_t>(r.x2 - r.x1);
  std::array<uint8_t, 256> recoloured = {};
  for (int i = 0; i < 256; ++i) recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  std::vector<uint8_t> now(width * (r.y2 - r.y1)), before(now.size());
  for (int y = r.y1; y < r.y2; ++y) {
    const std::size_t at = static_cast<std::size_t>(y) * latest_.width + r.x1;
    std::copy_n(latest_.pixels.begin() + static_cast<std::ptrdiff_t>(at), width,
                now.begin() + (y - r.y1) * width);
    std::copy_n(written_.pixels.begin() + static_cast<std::ptrdiff_t>(at), width,
                before.begin() + (y - r.y1) * width);
    std::copy_n(latest_.pixels.begin() + static_cast<std::ptrdiff_t>(at), width,
                written_.pixels.begin() + static_cast<std::ptrdiff_t>(at));
  }
  Image image;
  if (LayOut(r, -1, image)) {
    image.code = coder_.Start([layout = image.layout, values = std::move(now), before = std::move(before),
                               recoloured](LzwEncoder& encoder) mutable {
      return CodeChange(layout, values, before, recoloured, encoder);
    });
    WriteImage(image, latest_.rgb, delay);
  } else {
    WriteHold(delay);
  }
  written_.rgb = latest_.rgb;
  recolouring_.valid = false;
}

CodedImage GifRecorder::CodeChange(const Layout& layout, std::vector<uint8_t>& values,
                                   const std::vector<uint8_t>& before,
                                   const std::array<uint8_t, 256>& recoloured, LzwEncoder& encoder) {
  const std::size_t count = values.size();
  std::vector<uint8_t> same(count);
  uint8_t* const out = values.data();
  const uint8_t* const then = before.data();
  uint8_t* const unchanged = same.data();
  // Four tables of what each index shows (1: a changed pixel, 2: an unchanged one), so that a run of
  // one index does not wait on its own last store.
  std::array<std::array<uint8_t, 256>, 4> shows = {};
  uint8_t any_same = 0;
  std::size_t i = 0;
  for (; i + 4 <= count; i += 4)
    for (std::size_t k = 0; k < 4; ++k) {
      const uint8_t index = out[i + k];
      const uint8_t kept = (index == then[i + k]) & (recoloured[index] ^ 1);
      unchanged[i + k] = kept;
      any_same |= kept;
      shows[k][index] |= static_cast<uint8_t>(1 << kept);
    }
  for (; i < count; ++i) {
    const uint8_t index = out[i];
    const uint8_t kept = (index == then[i]) & (recoloured[index] ^ 1);
    unchanged[i] = kept;
    any_same |= kept;
    shows[0][index] |= static_cast<uint8_t>(1 << kept);
  }
  std::array<uint8_t, 256> used = {};     // shown by a changed pixel
  std::array<uint8_t, 256> present = {};  // shown by an unchanged one
  for (int v = 0; v < 256; ++v) {
    const int all = shows[0][v] | shows[1][v] | shows[2][v] | shows[3][v];
    used[v] = all & 1;
    present[v] = static_cast<uint8_t>(all >> 1);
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
  if (transparent < 0) {
    table_size = 1 << BitsFor(highest(used, present) + 1);
    std::vector<uint8_t> canvas;
    Lay(layout, values, canvas);
    return {table_size, -1, encoder.Compress(canvas.data(), canvas.size(), CodeSize(table_size))};
  }
  // An unchanged pixel may also be coded as the index it shows, when the table holds that index.
  std::vector<uint8_t> choices(count);
  uint8_t* const choice = choices.data();
  const auto clear = static_cast<uint8_t>(transparent);
  for (std::size_t p = 0; p < count; ++p) {
    const uint8_t index = out[p];
    choice[p] = unchanged[p] && index >= table_size ? clear : index;
    out[p] = unchanged[p] ? clear : index;
  }
  return CodeEither(layout, values, choices, table_size, transparent, encoder);
}

// The image with its unchanged pixels transparent, or drawn in the indices they show where the table
// holds them: the one of fewer runs along its lines is coded first, with the other's pixels as the
// choices the coder may take (where unchanged pixels are all of one background, drawing them makes
// the picture itself, which codes better than its change in holes of transparency).
CodedImage GifRecorder::CodeEither(const Layout& layout, const std::vector<uint8_t>& transparent_values,
                                   const std::vector<uint8_t>& drawn_values, int table_size, int transparent,
                                   LzwEncoder& encoder) {
  const auto runs = [](const std::vector<uint8_t>& values) {
    const uint8_t* const value = values.data();
    std::size_t count = 0;
    for (std::size_t i = 1; i < values.size(); ++i) count += value[i] != value[i - 1];
    return count;
  };
  const bool draw = runs(drawn_values) < runs(transparent_values);
  std::vector<uint8_t> canvas, others;
  Lay(layout, draw ? drawn_values : transparent_values, canvas);
  Lay(layout, draw ? transparent_values : drawn_values, others);
  return {table_size, transparent,
          encoder.Compress(canvas.data(), canvas.size(), CodeSize(table_size), others.data())};
}

// Only colours changed (a fade, a palette command): the pixels of the recoloured indices are sent
// again as they are, with the new colours as the frame's table, and the others are transparent. The
// steps of a fade that recolour the same indices send the same pixels, whose code is made once.
void GifRecorder::WriteRecolouring(int delay) {
  IndexSet recoloured;
  for (int i = 0; i < 256; ++i) recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  const Rect rect = BoxOf(recoloured);
  IndexSet sent;
  for (int i = 0; i < 256; ++i) sent[i] = recoloured[i] && !boxes_[i].Empty();
  if (!recolouring_.valid || recolouring_.rect != rect || recolouring_.sent != sent) {
    recolouring_.rect = rect;
    recolouring_.sent = sent;
    recolouring_.valid = LayOut(rect, -1, recolouring_.image);
    const auto width = static_cast<std::size_t>(rect.x2 - rect.x1);
    std::vector<uint8_t> pixels(width * std::max(0, rect.y2 - rect.y1));
    for (int y = rect.y1; y < rect.y2; ++y)
      std::copy_n(latest_.pixels.begin() + static_cast<std::ptrdiff_t>(y * latest_.width + rect.x1), width,
                  pixels.begin() + (y - rect.y1) * width);
    if (recolouring_.valid)
      recolouring_.image.code =
          coder_.Start([layout = recolouring_.image.layout, pixels = std::move(pixels), sent](
                           LzwEncoder& encoder) { return CodeRecolouring(layout, pixels, sent, encoder); });
  }
  if (recolouring_.valid)
    WriteImage(recolouring_.image, latest_.rgb, delay);
  else
    WriteHold(delay);
  written_.rgb = latest_.rgb;
}

CodedImage GifRecorder::CodeRecolouring(const Layout& layout, const std::vector<uint8_t>& pixels,
                                        const IndexSet& sent, LzwEncoder& encoder) {
  int highest = 0;
  for (int i = 0; i < 256; ++i)
    if (sent[i]) highest = i;
  int table_size = 1 << BitsFor(highest + 1);
  int transparent = -1;
  for (int i = 0; i < table_size && transparent < 0; ++i)
    if (!sent[i]) transparent = i;
  if (transparent < 0 && table_size < 256) transparent = table_size, table_size *= 2;
  // With every index sent, none is left to be transparent: the pixels are all sent.
  if (transparent < 0) {
    std::vector<uint8_t> canvas;
    Lay(layout, pixels, canvas);
    return {256, -1, encoder.Compress(canvas.data(), canvas.size(), CodeSize(256))};
  }
  std::vector<uint8_t> values(pixels.size()), choices(pixels.size());
  for (std::size_t i = 0; i < pixels.size(); ++i) {
    const uint8_t index = pixels[i];
    values[i] = sent[index] ? index : static_cast<uint8_t>(transparent);
    choices[i] = sent[index] || index < table_size ? index : static_cast<uint8_t>(transparent);
  }
  return CodeEither(layout, values, choices, table_size, transparent, encoder);
}

// Where the rectangle lands on the canvas at the mode's scale; with a border index the image covers
// the whole canvas and the border fills what the mode leaves of it. False when nothing of the
// rectangle lies on the canvas.
bool GifRecorder::LayOut(const Rect& rect, int border, Image& image) const {
  const CanvasPlace place = PlaceOnCanvas(canvas_width_, canvas_height_, latest_.width, latest_.height);
  int left = place.left + rect.x1 * place.scale_x, top = place.top + rect.y1 * place.scale_y;
  int right = place.left + rect.x2 * place.scale_x, bottom = place.top + rect.y2 * place.scale_y;
  if (border >= 0) left = 0, top = 0, right = canvas_width_, bottom = canvas_height_;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, canvas_width_), bottom = std::min(bottom, canvas_height_);
  if (left >= right || top >= bottom) return false;
  image.left = left, image.top = top, image.width = right - left, image.height = bottom - top;
  Layout& layout = image.layout;
  layout.rows.clear();
  layout.columns.clear();
  layout.rect_width = rect.x2 - rect.x1;
  layout.border = static_cast<uint8_t>(std::max(border, 0));
  // Which value of the rectangle each canvas column and line shows; -1 for the border.
  for (int cx = left; cx < right; ++cx) {
    const int offset = cx - place.left;
    const int x = offset >= 0 ? offset / place.scale_x - rect.x1 : -1;
    layout.columns.push_back(offset >= 0 && x >= 0 && x < layout.rect_width ? x : -1);
  }
  for (int cy = top; cy < bottom; ++cy) {
    const int offset = cy - place.top;
    const int y = offset >= 0 ? offset / place.scale_y - rect.y1 : -1;
    layout.rows.push_back(offset >= 0 && y >= 0 && y < rect.y2 - rect.y1 ? y : -1);
  }
  return true;
}

// The rectangle's values (row by row) laid onto the image's part of the canvas.
void GifRecorder::Lay(const Layout& layout, const std::vector<uint8_t>& from, std::vector<uint8_t>& to) {
  const std::size_t line_size = layout.columns.size();
  to.resize(line_size * layout.rows.size());
  const bool direct = std::find(layout.columns.begin(), layout.columns.end(), -1) == layout.columns.end() &&
                      layout.columns.back() - layout.columns.front() + 1 == static_cast<int>(line_size);
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    uint8_t* out = to.data() + line * line_size;
    const int y = layout.rows[line];
    if (line > 0 && y >= 0 && y == layout.rows[line - 1]) {
      std::memcpy(out, out - line_size, line_size);  // a repeat of the line above at this scale
    } else if (y < 0) {
      std::fill_n(out, line_size, layout.border);
    } else if (direct) {
      std::copy_n(from.begin() + static_cast<std::ptrdiff_t>(y * layout.rect_width + layout.columns[0]),
                  line_size, out);
    } else {
      for (std::size_t i = 0; i < line_size; ++i) {
        const int x = layout.columns[i];
        out[i] = x >= 0 ? from[static_cast<std::size_t>(y) * layout.rect_width + x] : layout.border;
      }
    }
  }
}

// The images wait, in order, for their codes; at most a few are waiting at a time.
void GifRecorder::WriteImage(const Image& image, const std::array<uint32_t, 256>& table, int delay) {
  outputs_.push_back({.hold = false, .image = image, .table = table, .delay = delay});
  Drain(kWaitingImages);
}

void GifRecorder::WriteHold(int delay) {
  outputs_.push_back({.hold = true, .image = {}, .table = {}, .delay = delay});
  Drain(kWaitingImages);
}

// Writes what is ready at the front, and whatever is needed to leave at most `waiting` behind.
void GifRecorder::Drain(std::size_t waiting) {
  while (!outputs_.empty() && gif_) {
    const Output& front = outputs_.front();
    const bool ready =
        front.hold || front.image.code.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    if (!ready && outputs_.size() <= waiting) return;
    Emit(front);
    outputs_.pop_front();
  }
  if (!gif_) outputs_.clear();
}

void GifRecorder::Emit(const Output& output) {
  if (output.hold) {
    // A picture shown longer than one delay can say is held by transparent frames of one pixel.
    const GifColorType colours[2] = {};
    ColorMapObject* map = GifMakeMapObject(2, colours);
    WriteControl(output.delay, 0);
    GifPixelType pixel = 0;
    const bool ok = map && gif_ && EGifPutImageDesc(gif_, 0, 0, 1, 1, false, map) == GIF_OK &&
                    EGifPutLine(gif_, &pixel, 1) == GIF_OK;
    GifFreeMapObject(map);
    if (!ok) Fail();
    return;
  }
  const Image& image = output.image;
  const CodedImage& coded = image.code.get();
  const auto size = static_cast<std::size_t>(coded.table_size);
  // giflib gives an image the code size of the table it is shown in: the file's table serves an image
  // whose table is as long as it and holds the same colours.
  const bool global = size == global_table_.size() &&
                      std::equal(global_table_.begin(), global_table_.end(), output.table.begin());
  ColorMapObject* map = global ? nullptr : MakeMap(output.table.data(), coded.table_size);
  WriteControl(output.delay, coded.transparent);
  // giflib keeps a copy of the last image's own table and, given none, forgets it without freeing it.
  if (global && gif_ && gif_->Image.ColorMap) {
    GifFreeMapObject(gif_->Image.ColorMap);
    gif_->Image.ColorMap = nullptr;
  }
  bool ok = (global || map) && gif_ &&
            EGifPutImageDesc(gif_, image.left, image.top, image.width, image.height, false, map) == GIF_OK;
  GifFreeMapObject(map);
  // giflib has written the minimum code size; the coded blocks follow, then the empty block.
  const std::vector<uint8_t>& code = coded.code;
  for (std::size_t at = 0; ok && at < code.size(); at += code[at] + 1u)
    ok = EGifPutCodeNext(gif_, code.data() + at) == GIF_OK;
  if (!ok || EGifPutCodeNext(gif_, nullptr) != GIF_OK) Fail();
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
