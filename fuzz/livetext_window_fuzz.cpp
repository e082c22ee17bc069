// Moves the Live Text window over a text made of the fuzz bytes: the first bytes choose the number of
// rows, the scrambled flag, whether the text is repeated to span several windows, and a sequence of
// moves; the rest is the text. Every page must stay inside the window and keep its rows' limits.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "livetext/text_window.h"

namespace {

class BytesFile final : public kelpy::TextFileReader {
 public:
  explicit BytesFile(std::string bytes) : bytes_(std::move(bytes)) {}
  int64_t Size() override { return static_cast<int64_t>(bytes_.size()); }
  int32_t ReadAt(int64_t offset, uint8_t* into, int32_t count) override {
    if (count > kelpy::kWindowSize) std::abort();
    if (offset < 0 || offset >= Size()) return 0;
    const auto n = static_cast<int32_t>(std::min<int64_t>(count, Size() - offset));
    std::copy_n(bytes_.data() + offset, n, into);
    return n;
  }

 private:
  std::string bytes_;
};

constexpr std::size_t kHeader = 3;
constexpr std::size_t kLongText = 40000;

void Check(bool condition) {
  if (!condition) std::abort();
}

void Move(kelpy::TextWindowState& w, uint8_t move) {
  using namespace kelpy;
  switch (move % 6) {
    case 0:
      LoadFromStart(w);
      break;
    case 1:
      LoadTail(w);
      break;
    case 2:
      LineDown(w);
      if (w.TopPos > kRefillForwardAt) RefillForward(w);
      break;
    case 3:
      if (w.TopPos > 1) LineUp(w);
      if (w.TopPos < kRefillBackwardAt) RefillBackward(w);
      break;
    case 4:
      PageDown(w);
      if (w.TopPos > kRefillForwardAt) RefillForward(w);
      break;
    default:
      PageUp(w);
      if (w.TopPos < kRefillBackwardAt) RefillBackward(w);
      break;
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < kHeader) return 0;
  const int32_t rows = data[0] + ((data[1] & 4) ? 256 : 0);
  const bool scrambled = data[1] & 1;
  const bool repeated = data[1] & 2;
  const std::size_t moves = std::min<std::size_t>(data[2], size - kHeader);
  const uint8_t* move = data + kHeader;
  std::string text(reinterpret_cast<const char*>(move + moves), size - kHeader - moves);
  if (repeated && !text.empty())
    while (text.size() < kLongText) text += text;
  BytesFile file(text);
  auto w = std::make_unique<kelpy::TextWindowState>();
  w->File = &file;
  w->VisibleLines = rows;
  w->Scrambled = scrambled;
  kelpy::LoadFromStart(*w);
  for (std::size_t i = 0; i <= moves; ++i) {
    if (i < moves) Move(*w, move[i]);
    const kelpy::PageText page = kelpy::AssemblePage(*w);
    Check(static_cast<int32_t>(page.rows.size()) == rows);
    for (const std::string& row : page.rows) Check(row.size() <= kelpy::kLiveTextLineMax);
    Check(w->TopPos >= 0 && w->TopPos <= kelpy::kWindowSize);
    Check(w->WindowBase >= 0 && w->WindowBase <= std::max<int64_t>(file.Size() - 1, 0));
    std::string line = kelpy::TakeSearchLine(*w);
    Check(line.size() <= kelpy::kLiveTextLineMax);
  }
  return 0;
}
