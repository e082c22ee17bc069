#include "host/gif_recorder.h"

#include <algorithm>
#include <cstring>
#include <numeric>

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

// The first place in [from, to) where the rows differ, and one past the last; the rows differ there.
int FirstDifference(const uint8_t* a, const uint8_t* b, int from) {
  while (a[from] == b[from]) ++from;
  return from;
}
int EndOfDifference(const uint8_t* a, const uint8_t* b, int to) {
  while (a[to - 1] == b[to - 1]) --to;
  return to;
}

constexpr uint64_t kOnes = 0x0101010101010101ull;

uint64_t Load8(const uint8_t* at) {
  uint64_t word;
  std::memcpy(&word, at, sizeof word);
  return word;
}

bool HasZeroByte(uint64_t word) {
  return ((word - kOnes) & ~word & kOnes << 7) != 0;
}

// seen[index] is set when a changed pixel shows the index, seen[256 + index] when an unchanged one does.
// Eight pixels of one index, all changed or all unchanged, are marked at once: a change is mostly
// runs of a background.
void MarkShown(const uint8_t* now, const uint8_t* before, std::size_t count,
               const std::array<uint8_t, 256>& recoloured, std::array<uint8_t, 512>& seen) {
  const auto mark = [&](std::size_t i) {
    const uint8_t index = now[i];
    const int kept = (index == before[i]) & (recoloured[index] ^ 1);
    seen[static_cast<std::size_t>(kept << 8 | index)] = 1;
  };
  std::size_t i = 0;
  for (; i + 8 <= count; i += 8) {
    const uint64_t values = Load8(now + i);
    const uint64_t differ = values ^ Load8(before + i);
    const uint8_t first = now[i];
    if (values == first * kOnes && (differ == 0 || !HasZeroByte(differ))) {
      mark(i);
      continue;
    }
    for (std::size_t k = 0; k < 8; ++k) mark(i + k);
  }
  for (; i < count; ++i) mark(i);
}

// How many times a value differs from the one before it, eight at a time: each byte of the difference
// of two words one value apart that is not zero is one.
std::size_t Runs(const uint8_t* values, std::size_t count) {
  constexpr uint64_t kLow7 = kOnes * 0x7F;
  std::size_t runs = 0, i = 1;
  for (; i + 8 <= count; i += 8) {
    const uint64_t differ = Load8(values + i) ^ Load8(values + i - 1);
    const uint64_t nonzero = (((differ & kLow7) + kLow7) | differ) >> 7 & kOnes;
    runs += static_cast<std::size_t>(nonzero * kOnes >> 56);
  }
  for (; i < count; ++i) runs += values[i] != values[i - 1];
  return runs;
}

// The rectangle's rows, one after another, in `copy`, a buffer of the pool.
std::vector<uint8_t> CopyRect(std::vector<uint8_t> copy, const uint8_t* pixels, int pitch, int x1, int y1,
                              int x2, int y2) {
  copy.clear();
  copy.reserve(static_cast<std::size_t>(x2 - x1) * std::max(0, y2 - y1));
  for (int y = y1; y < y2; ++y) {
    const uint8_t* row = pixels + static_cast<std::ptrdiff_t>(y) * pitch;
    copy.insert(copy.end(), row + x1, row + x2);
  }
  return copy;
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
  if (!open_) return;
  if (pending_) WritePending(Centis(now) - Centis(pending_start_));
  if (canvas_width_ == 0) ChooseSize();
  if (!header_written_) WriteHeader({}, 0);
  if (!output_.Finish()) ReportFailure("cannot write the recording " + path_);
  open_ = false;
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
  for (int i = 0; i < table_size && border < 0; ++i)
    if (!used[i]) border = i;
  if (border < 0 && table_size < 256) border = table_size, table_size *= 2;
  if (border < 0) border = 0;  // all 256 colours in use and none black: the border shows colour 0
  ColourTable table = latest_.rgb;
  if (!used[border]) table[border] = kBlack;
  const uint64_t turn = turns_.Next();
  if (header_written_) {
    WriteCanvasChange(table, border, delay, turn);
  } else {
    WriteHeader(table, table_size);
    Image image;
    LayOut(latest_.width, latest_.height, {0, 0, latest_.width, latest_.height}, border, image);
    WriteCoded(table, delay, latest_.pixels.size(),
               [this, turn, image, pixels = latest_.pixels, table_size](CoderScratch& scratch) {
                 turns_.Wait(turn);
                 written_.pixels = pixels;
                 turns_.Pass();
                 const uint8_t* canvas = Lay(image.layout, pixels.data(), scratch.laid_values);
                 const std::size_t count = image.layout.columns.size() * image.layout.rows.size();
                 return GifOutput::Made{
                     image.place,
                     {table_size, -1, scratch.encoder.Compress(canvas, count, CodeSize(table_size))}};
               });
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
// when there is none. `then` is written_ without its pixels, which the job takes in its turn.
void GifRecorder::WriteCanvasChange(const ColourTable& table, int border, int delay, uint64_t turn) {
  Picture then{.width = written_.width,
               .height = written_.height,
               .text = written_.text,
               .pixels = {},
               .rgb = written_.rgb};
  WriteCoded(table, delay, 2 * latest_.pixels.size(),
             [this, turn, then = std::move(then), then_border = border_rgb_, now = latest_, table,
              border](CoderScratch& scratch) mutable {
               turns_.Wait(turn);
               then.pixels = written_.pixels;
               written_.pixels = now.pixels;
               turns_.Pass();
               Rect box;
               Change change = CanvasChange(then, then_border, now, table, border, box);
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
GifRecorder::Change GifRecorder::CanvasChange(const Picture& then, uint32_t then_border, const Picture& now,
                                              const ColourTable& table, int border, Rect& box) {
  Image now_image, then_image;
  LayOut(now.width, now.height, {0, 0, now.width, now.height}, border, now_image);
  LayOut(then.width, then.height, {0, 0, then.width, then.height}, 0, then_image);
  std::vector<uint8_t> now_canvas, then_canvas;
  const uint8_t* const is_at = Lay(now_image.layout, now.pixels.data(), now_canvas);
  const uint8_t* const was_at = Lay(then_image.layout, then.pixels.data(), then_canvas);
  const auto in_border = [](const Layout& layout, int x, int y) {
    return layout.rows[y] < 0 || layout.columns[x] < 0;
  };
  std::vector<uint8_t> before(static_cast<std::size_t>(canvas_width_) * canvas_height_);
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
      before[row + x] = stays ? is : static_cast<uint8_t>(is ^ 1);
      if (!stays) left = std::min(left, x), right = x + 1;
    }
    if (left < right) box.Add({left, y, right, y + 1});
  }
  Change change;
  if (box.Empty()) return change;
  change.now = CopyRect(pool_.Take(), is_at, canvas_width_, box.x1, box.y1, box.x2, box.y2);
  change.before = CopyRect(pool_.Take(), before.data(), canvas_width_, box.x1, box.y1, box.x2, box.y2);
  return change;
}

// Pixels of the rectangle that show what they showed before become transparent, when an index is free
// for that: runs of them cost the coder next to nothing. Only the rectangle's pixels now are copied on
// the player's thread; the job takes what they were from written_, and updates it, in its turn, and
// lays the image out: a rectangle that lies off the canvas is a hold.
void GifRecorder::WriteChange(int delay) {
  const Rect r = pending_rect_;
  Change change;
  for (int i = 0; i < 256; ++i) change.recoloured[i] = latest_.rgb[i] != written_.rgb[i];
  change.now = CopyRect(pool_.Take(), latest_.pixels.data(), latest_.width, r.x1, r.y1, r.x2, r.y2);
  const std::size_t held = 2 * change.now.size();
  WriteCoded(latest_.rgb, delay, held,
             [this, change = std::move(change), r, turn = turns_.Next(), width = latest_.width,
              height = latest_.height](CoderScratch& scratch) mutable {
               TakeBefore(turn, r, width, change);
               Image image;
               if (!LayOut(width, height, r, -1, image)) {
                 pool_.Give(std::move(change.now));
                 pool_.Give(std::move(change.before));
                 return GifOutput::Made{.place = {}, .coded = {}, .hold = true};
               }
               return GifOutput::Made{image.place, CodeAndGiveBack(image.layout, change, scratch)};
             });
  written_.rgb = latest_.rgb;
  recolouring_.valid = false;
}

// What the rectangle showed before, from written_, which then shows it as it is now.
void GifRecorder::TakeBefore(uint64_t turn, const Rect& rect, int width, Change& change) {
  // The buffer is made ready before the turn, which the next jobs wait for, so that it is two copies.
  change.before = pool_.Take();
  change.before.resize(change.now.size());
  turns_.Wait(turn);
  const auto rect_width = static_cast<std::size_t>(rect.x2 - rect.x1);
  for (int y = rect.y1; y < rect.y2; ++y) {
    uint8_t* const shown = written_.pixels.data() + static_cast<std::ptrdiff_t>(y) * width + rect.x1;
    const std::size_t at = static_cast<std::size_t>(y - rect.y1) * rect_width;
    std::memcpy(change.before.data() + at, shown, rect_width);
    std::memcpy(shown, change.now.data() + at, rect_width);
  }
  turns_.Pass();
}

// The change's buffers go back to the pool once it is coded.
CodedImage GifRecorder::CodeAndGiveBack(const Layout& layout, Change& change, CoderScratch& scratch) {
  CodedImage coded = CodeChange(layout, change, scratch);
  pool_.Give(std::move(change.now));
  pool_.Give(std::move(change.before));
  return coded;
}

CodedImage GifRecorder::CodeChange(const Layout& layout, const Change& change, CoderScratch& scratch) {
  const std::size_t count = change.now.size();
  const uint8_t* const now = change.now.data();
  const uint8_t* const then = change.before.data();
  std::array<uint8_t, 512> seen = {};
  MarkShown(now, then, count, change.recoloured, seen);
  const uint8_t* const used = seen.data();           // shown by a changed pixel
  const uint8_t* const present = seen.data() + 256;  // shown by an unchanged one
  const bool any_same = std::find(present, present + 256, 1) != present + 256;
  const auto highest = [](const uint8_t* set, const uint8_t* more) {
    int top = 0;
    for (int i = 0; i < 256; ++i)
      if (set[i] || (more && more[i])) top = i;
    return top;
  };
  int table_size = 1 << BitsFor(highest(used, nullptr) + 1);
  int transparent = -1;
  if (any_same) {
    for (int i = 0; i < table_size && transparent < 0; ++i)
      if (!used[i]) transparent = i;
    if (transparent < 0 && table_size < 256) transparent = table_size, table_size *= 2;
  }
  if (transparent < 0) {
    table_size = 1 << BitsFor(highest(used, present) + 1);
    const uint8_t* canvas = Lay(layout, now, scratch.laid_values);
    return {
        table_size, -1,
        scratch.encoder.Compress(canvas, layout.columns.size() * layout.rows.size(), CodeSize(table_size))};
  }
  // An unchanged pixel is transparent, or may be coded as the index it shows when the table holds it.
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  uint8_t* const clear_or = scratch.values.data();
  uint8_t* const drawn_or = scratch.others.data();
  const auto clear = static_cast<uint8_t>(transparent);
  const auto last = static_cast<uint8_t>(table_size - 1);  // compared as bytes, so the loop stays narrow
  const auto split = [&](auto kept) {
    for (std::size_t p = 0; p < count; ++p) {
      const uint8_t index = now[p];
      const bool unchanged = kept(index, then[p]);
      clear_or[p] = unchanged ? clear : index;
      drawn_or[p] = unchanged && index > last ? clear : index;
    }
  };
  if (std::find(change.recoloured.begin(), change.recoloured.end(), 1) == change.recoloured.end())
    split([](uint8_t index, uint8_t before) { return index == before; });
  else
    split([&](uint8_t index, uint8_t before) { return index == before && !change.recoloured[index]; });
  return CodeEither(layout, count, table_size, transparent, scratch);
}

// The image with its unchanged pixels transparent (scratch.values), or drawn in the indices they show
// where the table holds them (scratch.others): the one of fewer runs along its lines is coded first,
// with the other's pixels as the choices the coder may take (where unchanged pixels are all of one
// background, drawing them makes the picture itself, which codes better than its change in holes of
// transparency).
CodedImage GifRecorder::CodeEither(const Layout& layout, std::size_t count, int table_size, int transparent,
                                   CoderScratch& scratch) {
  const uint8_t* transparent_values = scratch.values.data();
  const uint8_t* drawn_values = scratch.others.data();
  const bool draw = Runs(drawn_values, count) < Runs(transparent_values, count);
  const uint8_t* first = Lay(layout, draw ? drawn_values : transparent_values, scratch.laid_values);
  const uint8_t* second = Lay(layout, draw ? transparent_values : drawn_values, scratch.laid_others);
  return {table_size, transparent,
          scratch.encoder.Compress(first, layout.columns.size() * layout.rows.size(), CodeSize(table_size),
                                   second)};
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
  if (recolouring_.valid && recolouring_.rect == rect && recolouring_.sent == sent) {
    output_.Image(latest_.rgb, delay, recolouring_.code, 0);
  } else {
    recolouring_.rect = rect;
    recolouring_.sent = sent;
    recolouring_.valid = LayOut(latest_.width, latest_.height, rect, -1, recolouring_.image);
    if (recolouring_.valid) {
      std::vector<uint8_t> pixels =
          CopyRect(pool_.Take(), latest_.pixels.data(), latest_.width, rect.x1, rect.y1, rect.x2, rect.y2);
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

CodedImage GifRecorder::CodeRecolouring(const Layout& layout, const std::vector<uint8_t>& pixels,
                                        const IndexSet& sent, CoderScratch& scratch) {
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
    const uint8_t* canvas = Lay(layout, pixels.data(), scratch.laid_values);
    return {256, -1,
            scratch.encoder.Compress(canvas, layout.columns.size() * layout.rows.size(), CodeSize(256))};
  }
  const std::size_t count = pixels.size();
  if (scratch.values.size() < count) scratch.values.resize(count), scratch.others.resize(count);
  for (std::size_t i = 0; i < count; ++i) {
    const uint8_t index = pixels[i];
    scratch.values[i] = sent[index] ? index : static_cast<uint8_t>(transparent);
    scratch.others[i] = sent[index] || index < table_size ? index : static_cast<uint8_t>(transparent);
  }
  return CodeEither(layout, count, table_size, transparent, scratch);
}

// Where the rectangle lands on the canvas at the mode's scale; with a border index the image covers
// the whole canvas and the border fills what the mode leaves of it. False when nothing of the
// rectangle lies on the canvas.
bool GifRecorder::LayOut(int width, int height, const Rect& rect, int border, Image& image) const {
  const CanvasPlace place = PlaceOnCanvas(canvas_width_, canvas_height_, width, height);
  int left = place.left + rect.x1 * place.scale_x, top = place.top + rect.y1 * place.scale_y;
  int right = place.left + rect.x2 * place.scale_x, bottom = place.top + rect.y2 * place.scale_y;
  if (border >= 0) left = 0, top = 0, right = canvas_width_, bottom = canvas_height_;
  left = std::max(left, 0), top = std::max(top, 0);
  right = std::min(right, canvas_width_), bottom = std::min(bottom, canvas_height_);
  if (left >= right || top >= bottom) return false;
  image.place = {left, top, right - left, bottom - top};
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
  const std::vector<int>& columns = layout.columns;
  const auto line_size = static_cast<int>(columns.size());
  layout.lead = static_cast<int>(std::find_if(columns.begin(), columns.end(), [](int x) { return x >= 0; }) -
                                 columns.begin());
  layout.span = 0;
  while (layout.lead + layout.span < line_size && columns[layout.lead + layout.span] >= 0) ++layout.span;
  layout.first = layout.span > 0 ? columns[layout.lead] : 0;
  layout.repeat = place.scale_x;
  for (int k = 0; k < line_size; ++k) {
    const bool inside = k >= layout.lead && k < layout.lead + layout.span;
    if (inside ? columns[k] != layout.first + (k - layout.lead) / layout.repeat : columns[k] >= 0)
      layout.repeat = 0;
  }
  const auto counting = [](const std::vector<int>& values) {
    for (std::size_t i = 0; i < values.size(); ++i)
      if (values[i] != static_cast<int>(i)) return false;
    return true;
  };
  layout.identity = layout.repeat == 1 && layout.lead == 0 && layout.first == 0 && layout.span == line_size &&
                    line_size == layout.rect_width &&
                    static_cast<int>(layout.rows.size()) == rect.y2 - rect.y1 && counting(layout.rows);
  return true;
}

// An image that is its rectangle, already on the canvas.
void GifRecorder::LayOutAsIs(int width, int height, Layout& layout) {
  layout.columns.resize(static_cast<std::size_t>(width));
  layout.rows.resize(static_cast<std::size_t>(height));
  std::iota(layout.columns.begin(), layout.columns.end(), 0);
  std::iota(layout.rows.begin(), layout.rows.end(), 0);
  layout.rect_width = width;
  layout.lead = layout.first = 0;
  layout.span = width;
  layout.repeat = 1;
  layout.identity = true;
}

// One line of the canvas from the rectangle's row, at a layout whose columns repeat each value alike.
void GifRecorder::LayLine(const Layout& layout, const uint8_t* from, uint8_t* out) {
  const auto span = static_cast<std::size_t>(layout.span);
  std::fill_n(out, layout.lead, layout.border);
  uint8_t* middle = out + layout.lead;
  if (layout.repeat == 1) {
    std::copy_n(from, span, middle);
  } else if (layout.repeat == 2) {
    for (std::size_t k = 0; k < span / 2; ++k) middle[2 * k] = middle[2 * k + 1] = from[k];
    if (span % 2) middle[span - 1] = from[span / 2];
  } else {
    for (std::size_t k = 0; k < span; ++k) middle[k] = from[k / static_cast<std::size_t>(layout.repeat)];
  }
  std::fill(middle + span, out + layout.columns.size(), layout.border);
}

// The rectangle's values (row by row) laid onto the image's part of the canvas: `from` itself when the
// image is the rectangle, else `to`, which only grows.
const uint8_t* GifRecorder::Lay(const Layout& layout, const uint8_t* from, std::vector<uint8_t>& to) {
  if (layout.identity) return from;
  const std::size_t line_size = layout.columns.size();
  if (to.size() < line_size * layout.rows.size()) to.resize(line_size * layout.rows.size());
  for (std::size_t line = 0; line < layout.rows.size(); ++line) {
    uint8_t* out = to.data() + line * line_size;
    const int y = layout.rows[line];
    if (line > 0 && y >= 0 && y == layout.rows[line - 1]) {
      std::memcpy(out, out - line_size, line_size);  // a repeat of the line above at this scale
    } else if (y < 0) {
      std::fill_n(out, line_size, layout.border);
    } else if (layout.repeat > 0) {
      LayLine(layout, from + static_cast<std::ptrdiff_t>(y) * layout.rect_width + layout.first, out);
    } else {
      const uint8_t* row = from + static_cast<std::ptrdiff_t>(y) * layout.rect_width;
      for (std::size_t i = 0; i < line_size; ++i) {
        const int x = layout.columns[i];
        out[i] = x >= 0 ? row[x] : layout.border;
      }
    }
  }
  return to.data();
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
