#include "host/gif_recorder.h"

#include <algorithm>
#include <cstring>

#include "host/state.h"

namespace kelpy::host::detail {

namespace {

// Browsers play a delay below 2 centiseconds as 10, so a picture shown for less than that is folded
// into the one after it.
constexpr int kShortestFrame = 2;
constexpr int kLongestDelay = 65535;  // centiseconds: the most a frame's 16-bit delay can say
constexpr int kMsPerCenti = 10;
// The most the images waiting to be coded and written may hold before the player's thread waits.
constexpr std::size_t kHeldBytes = std::size_t{8} << 20;
constexpr int kRowBlock = 16;

constexpr uint32_t kBlack = 0;

// The first place in [from, to) where the rows differ, and one past the last; the rows differ there.
int FirstDifference(const uint8_t* a, const uint8_t* b, int from) {
  while (a[from] == b[from]) ++from;
  return from;
}
int EndOfDifference(const uint8_t* a, const uint8_t* b, int to) {
  while (a[to - 1] == b[to - 1]) --to;
  return to;
}

// The rectangle's rows, one after another, in a buffer of the pool.
PixelBuffer CopyRect(BufferPool& pool, const uint8_t* pixels, int pitch, int x1, int y1, int x2, int y2) {
  const auto width = static_cast<std::size_t>(x2 - x1);
  PixelBuffer copy = pool.Take(width * static_cast<std::size_t>(std::max(0, y2 - y1)));
  for (int y = y1; y < y2; ++y)
    std::memcpy(copy.data() + (y - y1) * width, pixels + static_cast<std::ptrdiff_t>(y) * pitch + x1, width);
  return copy;
}

}  // namespace

bool GifRecorder::Picture::SameShape(const Frame& frame) const {
  return width == frame.width && height == frame.height && text == frame.text_mode;
}

bool GifRecorder::Open(const std::string& path) {
  path_ = path;
  open_ = file_.Open(path);
  return open_;
}

int GifRecorder::Centis(uint32_t ms) const {
  return static_cast<int>((ms - origin_ + kMsPerCenti / 2) / kMsPerCenti);
}

// A pixel has changed when its index has, or the colour its index shows.
void GifRecorder::Show(const Frame& frame, uint32_t now) {
  if (!open_) return;
  if (output_.Failed()) {
    Fail();
    return;
  }
  if (!frame.text_mode && first_width_ == 0) {
    first_width_ = frame.width;
    first_height_ = frame.height;
  }
  const bool whole = !seen_ || !latest_.SameShape(frame);
  if (!seen_) origin_ = now;
  seen_ = true;
  ModeRect rect{0, 0, frame.width, frame.height};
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
  if (!open_) return;
  if (pending_) WritePending(Centis(now) - Centis(pending_start_));
  if (canvas_width_ == 0) ChooseSize();
  if (!header_written_) WriteHeader({}, 0);
  if (!output_.Finish()) ReportFailure("cannot write the recording " + path_);
  open_ = false;
}

// The rows above and below the change are passed over in blocks, one compare for many rows.
ModeRect GifRecorder::IndexChanges(const Frame& frame) const {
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
  // Only the columns outside those already found can widen the rectangle; the top row differs.
  int left = frame.width, right = 0;
  for (int y = top; y < bottom; ++y) {
    const uint8_t* a = now + y * width;
    const uint8_t* b = before + y * width;
    if (left > 0 && std::memcmp(a, b, static_cast<std::size_t>(left)) != 0) left = FirstDifference(a, b, 0);
    if (right < frame.width &&
        std::memcmp(a + right, b + right, static_cast<std::size_t>(frame.width - right)) != 0)
      right = EndOfDifference(a, b, frame.width);
  }
  return {left, top, right, bottom};
}

// Where the pixels of `indices` lie in latest_; the box of each index is found once for each picture.
ModeRect GifRecorder::BoxOf(const IndexSet& indices) {
  if (!boxes_valid_) {
    boxes_.fill(ModeRect{});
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
  ModeRect box;
  for (int i = 0; i < 256; ++i)
    if (indices[i]) box.Add(boxes_[i]);
  return box;
}

void GifRecorder::Keep(const Frame& frame, const ModeRect& rect, bool whole) {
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
void GifRecorder::WriteHeader(const ColourTable& table, int table_size) {
  header_written_ = true;
  output_.Header(canvas_width_, canvas_height_, table, table_size);
}

void GifRecorder::WritePending(int delay) {
  pending_ = false;
  if (canvas_width_ == 0) ChooseSize();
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
  for (int rest = delay - first; rest > 0; rest -= kLongestDelay) WriteHold(std::min(rest, kLongestDelay));
}

// After a change of mode the canvas shows the mode's picture and the border about it. The first image
// draws the whole canvas; a later one only the part that differs from what the canvas showed, with what
// it showed left transparent where an index is free.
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
  if (border < 0) border = FreeIndex(table_size, [&](int i) { return used[i]; });
  if (border < 0) border = 0;  // all 256 colours in use and none black: the border shows colour 0
  ColourTable table = latest_.rgb;
  if (!used[border]) table[border] = kBlack;
  if (header_written_) {
    WriteCanvasChange(table, border, delay);
  } else {
    WriteHeader(table, table_size);
    Image image;
    LayOut(latest_.width, latest_.height, {0, 0, latest_.width, latest_.height}, border, image);
    WriteCoded(
        table, delay, latest_.pixels.size(),
        [image, pixels = latest_.pixels, table_size](CoderScratch& scratch) {
          return GifOutput::Made{image.place, CodeWhole(image.layout, pixels.data(), table_size, scratch)};
        });
    written_.pixels = latest_.pixels;
  }
  written_.width = latest_.width;
  written_.height = latest_.height;
  written_.text = latest_.text;
  written_.rgb = latest_.rgb;
  border_rgb_ = table[border];
  recolouring_.valid = false;
}

// The canvas as it was (written_ about the border) and as `now` about `border` draws it, compared pixel
// by pixel on a coding thread, and the box where they differ sent as a change of the canvas: a hold
// when there is none.
void GifRecorder::WriteCanvasChange(const ColourTable& table, int border, int delay) {
  Picture then = std::move(written_);
  written_.pixels = latest_.pixels;
  WriteCoded(table, delay, 2 * latest_.pixels.size(),
             [this, then = std::move(then), then_border = border_rgb_, now = latest_, table,
              border](CoderScratch& scratch) mutable {
               ModeRect box;
               ChangePixels change = CanvasChange(then, then_border, now, table, border, box);
               if (box.Empty()) return GifOutput::Made{.place = {}, .coded = {}, .hold = true};
               Layout layout;
               LayOutAsIs(box.x2 - box.x1, box.y2 - box.y1, layout);
               return GifOutput::Made{{box.x1, box.y1, box.x2 - box.x1, box.y2 - box.y1},
                                      CodeAndGiveBack(layout, change, scratch)};
             });
}

// A pixel of the picture stays when its index and colour do; one of the border when its colour does,
// whatever index drew it (the border's index is the recording's own), so a border pixel that comes
// into the picture is sent. What a pixel showed is given as its index now when it stays, and as another
// index when it does not.
ChangePixels GifRecorder::CanvasChange(const Picture& then, uint32_t then_border, const Picture& now,
                                       const ColourTable& table, int border, ModeRect& box) {
  Image now_image, then_image;
  LayOut(now.width, now.height, {0, 0, now.width, now.height}, border, now_image);
  LayOut(then.width, then.height, {0, 0, then.width, then.height}, 0, then_image);
  std::vector<uint8_t> now_canvas, then_canvas;
  const uint8_t* const is_at = Lay(now_image.layout, now.pixels.data(), now_canvas);
  const uint8_t* const was_at = Lay(then_image.layout, then.pixels.data(), then_canvas);
  const auto in_border = [](const Layout& layout, int x, int y) {
    return layout.rows[y] < 0 || layout.columns[x] < 0;
  };
  std::vector<uint8_t> differs(static_cast<std::size_t>(canvas_width_) * canvas_height_);
  box = {};
  for (int y = 0; y < canvas_height_; ++y) {
    const std::size_t row = static_cast<std::size_t>(y) * canvas_width_;
    int left = canvas_width_, right = 0;
    for (int x = 0; x < canvas_width_; ++x) {
      const uint8_t was = was_at[row + x], is = is_at[row + x];
      const bool was_border = in_border(then_image.layout, x, y);
      const uint32_t shown = was_border ? then_border : then.rgb[was];
      const bool stays = in_border(now_image.layout, x, y) ? shown == table[is]
                                                           : !was_border && was == is && shown == table[is];
      differs[row + x] = !stays;
      if (!stays) left = std::min(left, x), right = x + 1;
    }
    if (left < right) box.Add({left, y, right, y + 1});
  }
  ChangePixels change;
  if (box.Empty()) return change;
  change.now = CopyRect(pool_, is_at, canvas_width_, box.x1, box.y1, box.x2, box.y2);
  change.differs = pool_.Take(DifferBytes(change.now.size()));
  std::fill(change.differs.begin(), change.differs.end(), 0);
  std::size_t i = 0;
  for (int y = box.y1; y < box.y2; ++y)
    for (int x = box.x1; x < box.x2; ++x, ++i)
      change.differs[i / 8] = static_cast<uint8_t>(
          change.differs[i / 8] | differs[static_cast<std::size_t>(y) * canvas_width_ + x] << (i % 8));
  return change;
}

// Pixels of the rectangle that show what they showed before become transparent, when an index is free
// for that: runs of them cost the coder next to nothing. The job lays the image out: a rectangle that
// lies off the canvas is a hold.
void GifRecorder::WriteChange(int delay) {
  const ModeRect r = pending_rect_;
  ChangePixels change;
  for (int i = 0; i < 256; ++i) change.recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  TakeChange(r, change);
  const std::size_t held = change.now.size() + change.differs.size();
  WriteCoded(latest_.rgb, delay, held,
             [this, change = std::move(change), r, width = latest_.width,
              height = latest_.height](CoderScratch& scratch) mutable {
               Image image;
               if (!LayOut(width, height, r, -1, image)) {
                 pool_.Give(std::move(change.now));
                 pool_.Give(std::move(change.differs));
                 return GifOutput::Made{.place = {}, .coded = {}, .hold = true};
               }
               return GifOutput::Made{image.place, CodeAndGiveBack(image.layout, change, scratch)};
             });
  written_.rgb = latest_.rgb;
  recolouring_.valid = false;
}

// What the rectangle shows now, from latest_, and where that differs from written_, which then shows it
// as it is now. Done here rather than on the coding threads, which would have to take it one image
// after another: the rows are in this thread's cache, latest_'s just written.
void GifRecorder::TakeChange(const ModeRect& rect, ChangePixels& change) {
  const auto width = static_cast<std::size_t>(rect.x2 - rect.x1);
  const auto rows = static_cast<std::size_t>(rect.y2 - rect.y1);
  change.now = pool_.Take(width * rows);
  change.differs = pool_.Take(DifferBytes(width * rows));
  const std::size_t from = static_cast<std::size_t>(rect.y1) * latest_.width + rect.x1;
  Scans().take(latest_.pixels.data() + from, written_.pixels.data() + from,
               static_cast<std::size_t>(latest_.width), width, rows, change.now.data(),
               change.differs.data());
}

// The change's buffers go back to the pool once it is coded.
CodedImage GifRecorder::CodeAndGiveBack(const Layout& layout, ChangePixels& change, CoderScratch& scratch) {
  CodedImage coded = CodeChange(layout, change, scratch);
  pool_.Give(std::move(change.now));
  pool_.Give(std::move(change.differs));
  return coded;
}

// Only colours changed (a fade, a palette command): the pixels of the recoloured indices are sent
// again as they are, with the new colours as the frame's table, and the others are transparent. The
// steps of a fade that recolour the same indices send the same pixels, whose code is made once.
void GifRecorder::WriteRecolouring(int delay) {
  IndexSet recoloured;
  for (int i = 0; i < 256; ++i) recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  const ModeRect rect = BoxOf(recoloured);
  IndexSet sent;
  for (int i = 0; i < 256; ++i) sent[i] = recoloured[i] && !boxes_[i].Empty();
  if (recolouring_.valid && recolouring_.rect == rect && recolouring_.sent == sent) {
    output_.Image(latest_.rgb, delay, recolouring_.code, 0);
  } else {
    recolouring_.rect = rect;
    recolouring_.sent = sent;
    recolouring_.valid = LayOut(latest_.width, latest_.height, rect, -1, recolouring_.image);
    if (recolouring_.valid) {
      PixelBuffer pixels =
          CopyRect(pool_, latest_.pixels.data(), latest_.width, rect.x1, rect.y1, rect.x2, rect.y2);
      const std::size_t held = pixels.size();
      recolouring_.code = WriteCoded(latest_.rgb, delay, held,
                                     [this, image = recolouring_.image, pixels = std::move(pixels),
                                      sent](CoderScratch& scratch) mutable {
                                       CodedImage coded =
                                           CodeRecolouring(image.layout, pixels, sent, scratch);
                                       pool_.Give(std::move(pixels));
                                       return GifOutput::Made{image.place, std::move(coded)};
                                     });
    } else {
      WriteHold(delay);
    }
  }
  written_.rgb = latest_.rgb;
}

// On the recording's canvas.
bool GifRecorder::LayOut(int width, int height, const ModeRect& rect, int border, Image& image) const {
  return detail::LayOut(canvas_width_, canvas_height_, width, height, rect, border, image.place,
                        image.layout);
}

// The image goes into the file once `make(scratch)` has made its code on a coding thread; the
// player's thread goes on unless the images waiting hold too much.
template <typename Make>
std::shared_ptr<GifOutput::Code> GifRecorder::WriteCoded(const ColourTable& table, int delay,
                                                         std::size_t held, Make make) {
  auto code = std::make_shared<GifOutput::Code>();
  output_.Image(table, delay, code, held);
  coder_.Start([code, make = std::move(make), output = &output_](CoderScratch& scratch) mutable {
    output->Deliver(code, make(scratch));
  });
  output_.Bound(kHeldBytes);
  return code;
}

void GifRecorder::WriteHold(int delay) {
  output_.Hold(delay);
}

// Said once; what is still queued is dropped with the recorder.
void GifRecorder::Fail() {
  ReportFailure("cannot write the recording " + path_);
  open_ = false;
}

}  // namespace kelpy::host::detail
