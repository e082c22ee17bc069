#include "livetext/text_window.h"

#include <algorithm>
#include <cstring>

#include "common/scramble.h"

namespace kelpy {

namespace {

constexpr uint8_t kLF = 10;
constexpr uint8_t kSpace = ' ';
constexpr uint8_t kFirstShown = 32;
constexpr auto kMarkerBytes = static_cast<int64_t>(kScrambleMarkerSize);

// The last index a scan may look at.
int32_t ScanEnd(const TextWindowState& w) {
  return w.WindowEnd == kWindowOpen ? w.LastLoaded : w.WindowEnd;
}

// Outside the loaded bytes the window reads as spaces, so no scan can run off it.
uint8_t At(const TextWindowState& w, int32_t i) {
  return i >= 0 && i <= w.LastLoaded ? w.TextWindow[static_cast<std::size_t>(i)] : kSpace;
}

bool IsLF(const TextWindowState& w, int32_t i) {
  return At(w, i) == kLF;
}

int32_t ReadInto(TextWindowState& w, int32_t index, int64_t offset, int32_t count) {
  if (!w.File || count <= 0) return 0;
  const int32_t got = w.File->ReadAt(offset, w.TextWindow.data() + index, count);
  return std::clamp(got, 0, count);
}

void FillSpaces(TextWindowState& w, int32_t from, int32_t count) {
  std::memset(w.TextWindow.data() + from, kSpace, static_cast<std::size_t>(count));
}

int64_t FileSize(const TextWindowState& w) {
  return w.File ? std::max<int64_t>(w.File->Size(), 0) : 0;
}

// The top of the last full page: the start of the VisibleLines-th line counted back from the end of
// the text, the LF that ends the text ending its last line.
int32_t LastPageTop(const TextWindowState& w) {
  if (w.WindowEnd < 0 || w.VisibleLines < 1) return 0;
  int32_t end = IsLF(w, w.WindowEnd) ? w.WindowEnd : w.WindowEnd + 1;  // the last line's end
  int32_t start = 0;
  for (int32_t k = 1;; ++k) {
    start = end;
    while (start > 0 && !IsLF(w, start - 1)) --start;
    if (k == w.VisibleLines || start == 0) break;
    end = start - 1;
  }
  return start > 0 ? start - 1 : 0;
}

uint8_t ShownByte(const TextWindowState& w, int32_t p, bool& shown) {
  uint8_t byte = At(w, p);
  if (w.Scrambled) {
    byte = UnscrambleChar(byte);
    shown = w.WindowBase + p >= kMarkerBytes && byte >= kFirstShown;
  } else {
    shown = byte >= kFirstShown;
  }
  return byte;
}

}  // namespace

void LoadFromStart(TextWindowState& w) {
  w.MoreAfter = true;
  w.WindowBase = 0;
  w.WindowEnd = kWindowOpen;
  w.LastLoaded = kWindowSize - 1;
  FillSpaces(w, 0, kWindowSize);
  const int32_t count = ReadInto(w, 0, 0, kWindowSize);
  if (count < kWindowSize) {
    w.MoreAfter = false;
    w.WindowEnd = count - 1;
  }
  w.TopPos = 0;
}

void LoadTail(TextWindowState& w) {
  const int64_t size = FileSize(w);
  w.WindowBase = size > kWindowSize - 1 ? size - kWindowSize : 0;
  w.LastLoaded = kWindowSize - 1;
  FillSpaces(w, 0, kWindowSize);
  w.WindowEnd = ReadInto(w, 0, w.WindowBase, kWindowSize) - 1;
  w.MoreAfter = false;
  w.TopPos = std::max(w.WindowEnd - (IsLF(w, w.WindowEnd) ? 1 : 0), 0);
}

// The byte at index 8998 is read again, so the window goes on covering 8999 bytes of the file.
bool RefillForward(TextWindowState& w) {
  if (!w.MoreAfter) return false;
  const int64_t left = FileSize(w) - w.WindowBase - (kWindowSize - 2);
  if (left < 1) {
    // The file shrank under the viewer: its end is where the loaded bytes end.
    w.MoreAfter = false;
    w.WindowEnd = std::min<int64_t>(w.LastLoaded, FileSize(w) - w.WindowBase - 1);
    return false;
  }
  const auto n = static_cast<int32_t>(std::min<int64_t>(left, kRefillStep));
  std::memmove(w.TextWindow.data(), w.TextWindow.data() + (n - 1), static_cast<std::size_t>(kWindowSize - n));
  FillSpaces(w, kWindowSize - 1 - n, n + 1);
  w.LastLoaded = kWindowSize - 2;
  ReadInto(w, kWindowSize - 1 - n, w.WindowBase + (kWindowSize - 2), n);
  if (n < kRefillStep) {
    w.MoreAfter = false;
    w.WindowEnd = kWindowSize - 2;
  }
  w.WindowBase += n - 1;
  w.TopPos = std::max(w.TopPos - (n - 1), 0);
  return true;
}

bool RefillBackward(TextWindowState& w) {
  if (w.WindowBase < 1) return false;
  const auto n = static_cast<int32_t>(std::min<int64_t>(kRefillStep, w.WindowBase));
  w.MoreAfter = true;
  w.WindowEnd = kWindowOpen;
  std::memmove(w.TextWindow.data() + n, w.TextWindow.data(), static_cast<std::size_t>(kWindowSize - n));
  FillSpaces(w, 0, n);
  w.WindowBase -= n;
  w.LastLoaded = kWindowSize - 1;
  ReadInto(w, 0, w.WindowBase, n);
  w.TopPos += n;
  return true;
}

void LineDown(TextWindowState& w) {
  const int32_t end = ScanEnd(w);
  if (IsLF(w, w.TopPos) && w.TopPos < end) ++w.TopPos;
  while (w.TopPos < end && !IsLF(w, w.TopPos)) ++w.TopPos;
}

void LineUp(TextWindowState& w) {
  if (w.TopPos < 1) return;
  if (--w.TopPos < 1) return;
  if (At(w, w.TopPos) == '\r' && --w.TopPos < 1) return;
  if (IsLF(w, w.TopPos) && --w.TopPos < 1) return;
  do {
    --w.TopPos;
  } while (w.TopPos >= 1 && !IsLF(w, w.TopPos));
}

// A window of fewer than two lines still moves a line at a time.
void PageDown(TextWindowState& w) {
  if (w.VisibleLines < 2) {
    LineDown(w);
    return;
  }
  const int32_t end = ScanEnd(w);
  for (int32_t k = 1; k < w.VisibleLines; ++k) {
    while (w.TopPos <= end && !IsLF(w, w.TopPos)) ++w.TopPos;
    if (w.TopPos < end) ++w.TopPos;
  }
  // Landed on the LF of an empty line: the LF before it designates that line.
  if (IsLF(w, w.TopPos) && IsLF(w, w.TopPos - 1)) --w.TopPos;
}

namespace {

// A line-up that stops at the window's first byte while text lies before the window may stand inside
// a line: the text before it is brought in and the step is made again, so the top is a line's start.
bool LineUpWithRefill(TextWindowState& w) {
  bool refilled = false;
  int32_t from = w.TopPos;
  LineUp(w);
  while (w.TopPos < 1 && w.WindowBase > 0 && from + kRefillStep < kWindowSize) {
    w.TopPos = from;
    refilled = RefillBackward(w);
    from = w.TopPos;
    LineUp(w);
  }
  return refilled;
}

}  // namespace

bool PageUp(TextWindowState& w) {
  const int32_t steps = std::max(w.VisibleLines - 1, 1);
  bool refilled = false;
  for (int32_t k = 0; k < steps; ++k) refilled = LineUpWithRefill(w) || refilled;
  return refilled;
}

void FitPage(TextWindowState& w) {
  w.ReachedEnd = false;
  const int32_t end = ScanEnd(w);
  int32_t p = w.TopPos + (IsLF(w, w.TopPos) ? 1 : 0);
  for (int32_t row = 0; row < w.VisibleLines; ++row) {
    while (p < end && !IsLF(w, p)) ++p;
    ++p;
  }
  if (w.WindowEnd == kWindowOpen) return;
  if (p >= w.WindowEnd) w.ReachedEnd = true;
  if (p > w.WindowEnd) w.TopPos = LastPageTop(w);
}

PageText AssemblePage(TextWindowState& w) {
  FitPage(w);
  const int32_t end = ScanEnd(w);
  PageText page;
  page.rows.reserve(static_cast<std::size_t>(std::max(w.VisibleLines, 0)));
  int32_t p = w.TopPos + (IsLF(w, w.TopPos) ? 1 : 0);
  for (int32_t row = 0; row < w.VisibleLines; ++row) {
    std::string line;
    for (; p <= end && !IsLF(w, p); ++p) {
      bool shown = false;
      const uint8_t c = ShownByte(w, p, shown);
      if (shown && line.size() < kLiveTextLineMax) line.push_back(static_cast<char>(c));
    }
    if (p < end) ++p;
    page.rows.push_back(std::move(line));
  }
  page.after = p;
  return page;
}

// The last byte of the text counts; in an open window the last loaded byte is left for the refill,
// which reads it again.
std::string TakeSearchLine(TextWindowState& w) {
  const int32_t last = w.WindowEnd == kWindowOpen ? w.LastLoaded - 1 : w.WindowEnd;
  while (w.TopPos <= last && IsLF(w, w.TopPos)) ++w.TopPos;
  std::string line;
  for (; w.TopPos <= last && !IsLF(w, w.TopPos); ++w.TopPos) {
    if (w.Scrambled && w.WindowBase + w.TopPos < kMarkerBytes) continue;
    if (line.size() >= kLiveTextLineMax) continue;
    const uint8_t byte = At(w, w.TopPos);
    line.push_back(static_cast<char>(w.Scrambled ? UnscrambleChar(byte) : byte));
  }
  return line;
}

}  // namespace kelpy
