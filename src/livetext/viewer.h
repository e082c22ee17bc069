// The state of the open viewer, shared by the viewer, its search and its printing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>

#include "host/file_read.h"
#include "livetext/text_window.h"

namespace kelpy {

// The Live Text file, read a window at a time.
class LiveTextFile final : public TextFileReader {
 public:
  explicit LiveTextFile(host::FileReader file) : file_(std::move(file)) {}
  int64_t Size() override;
  int32_t ReadAt(int64_t offset, uint8_t* into, int32_t count) override;
  void Close();

 private:
  host::FileReader file_;
};

struct LiveTextState {
  int16_t X1 = 0, Y1 = 0, X2 = 0, Y2 = 0;
  std::string FileName;  // at most 255 characters
  uint8_t Speed = 0;
  bool ShowHints = false;
  uint8_t Background = 0;
  bool Closed = false;
  TextWindowState Window;
};

void DrawPage(LiveTextState& v, std::string_view highlight);
void ShowLiveTextHint(const LiveTextState& v);
// The window's refills as the viewer makes them: keys typed while the disk was read are dropped.
void RefillForwardAt(LiveTextState& v, int32_t threshold);
void RefillBackwardAt(LiveTextState& v, int32_t threshold);

std::string AskSearchText(const LiveTextState& v);
void SearchLiveText(LiveTextState& v, std::string_view text);
void PrintLiveText(LiveTextState& v);

}  // namespace kelpy
